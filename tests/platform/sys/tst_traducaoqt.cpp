// Qt's own dialogs in European Portuguese: the catalogue in translations/ is whole and consistent, the
// start-up installs it, and the dialogs and menus a user opens read in Portuguese.
#include "platform/sys/dialogosficheiro.h"
#include "platform/sys/traducaoqt.h"
#include "support/testsupport.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One entry of the .ts catalogue: its context name, source text, disambiguation comment,
// translated text and the translation element's type attribute, which catalogoCompleto treats as
// untranslated whenever it is non-empty.
struct Mensagem {
    QString contexto, origem, comentario, traducao, tipo;
};

// Streams the XML catalogue and returns one Mensagem per translation element, in file order. If
// the file cannot be opened it returns an empty list; on a parse error it returns the entries read
// so far. In both cases it sets erro, and it leaves erro untouched on success, so the caller
// passes an empty string and checks it afterwards.
QList<Mensagem> lerCatalogo(QString *erro)
{
    QList<Mensagem> r;
    // The path is built at compile time from CALV_SOURCE_DIR, so the check reads the catalogue in
    // the source tree.
    QFile f(QStringLiteral(CALV_SOURCE_DIR "/translations/qt_pt_PT.ts"));
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = f.errorString();
        return r;
    }
    QXmlStreamReader x(&f);
    // contexto carries over from the last name element, so each message takes the name of the
    // context element that precedes it.
    QString contexto;
    // m is reset at each message start and filled by source and comment; a copy is appended only
    // when the translation element is reached, so a message without one adds nothing.
    Mensagem m;
    while (!x.atEnd()) {
        // Only start elements are handled; readElementText consumes the element's text and its end
        // tag, so the loop resumes after the element.
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"name")
            contexto = x.readElementText();
        else if (x.name() == u"message")
            m = Mensagem{contexto, {}, {}, {}, {}};
        else if (x.name() == u"source")
            m.origem = x.readElementText();
        else if (x.name() == u"comment")
            m.comentario = x.readElementText();
        else if (x.name() == u"translation") {
            // The type attribute is read before readElementText, because that call moves the
            // reader to the end tag, where the attributes are no longer available.
            m.tipo = x.attributes().value(QLatin1String("type")).toString();
            m.traducao = x.readElementText();
            // Appending here relies on translation coming after source and comment inside a
            // message, as in the .ts format.
            r.append(m);
        }
    }
    // A malformed file still yields the partial list; the error string is what makes the caller
    // fail.
    if (x.hasError())
        *erro = x.errorString();
    return r;
}

// "&&" is a literal ampersand, not a mnemonic.
bool temMnemonica(const QString &s)
{
    // Each real mnemonic is an ampersand followed by something other than an ampersand or a space;
    // escaped pairs are then discounted. For example, in "A&&B" the pattern matches once (the
    // second ampersand before B) and "&&" occurs once, so 1 > 1 gives false.
    return s.count(QRegularExpression(QStringLiteral("&[^&\\s]"))) > s.count(QStringLiteral("&&"));
}

QStringList marcadores(const QString &s)
{
    QStringList r;
    // Only a percent sign followed by one digit is taken, so "%10" yields "%1".
    for (const auto &m : QRegularExpression(QStringLiteral("%\\d")).globalMatch(s))
        r << m.captured();
    // Sorting makes the order of the markers irrelevant: "%1 of %2" and "%2 de %1" give equal
    // lists.
    r.sort();
    return r;
}

// Returns the texts of a menu's plain commands, in menu order.
QStringList textosDoMenu(QMenu *menu)
{
    QStringList r;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && !a->menu())
            r << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    return r;
}

} // namespace

// Every slot relies on the catalogue that initTestCase installs for the whole application.
class TstTraducaoQt : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once before the other slots; if it fails, the remaining slots are not run.
    void initTestCase() { QVERIFY(traducaoqt::instalar()); }

    // Every entry translated, with the same placeholders and a mnemonic where Qt has one, in the
    // program's spelling; the compiled catalogue says what the source says.
    void catalogoCompleto()
    {
        QString erro;
        const QList<Mensagem> mensagens = lerCatalogo(&erro);
        // The reader's error string, when there is one, becomes the failure message.
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        // The lower bound makes sure entries were actually read; an empty or wrong file would
        // otherwise leave the loop with nothing to check and pass.
        QVERIFY(mensagens.size() > 300);

        QTranslator compilado;
        // The compiled catalogue is loaded into a translator of its own, so the comparison below
        // does not depend on which translators the application has installed.
        QVERIFY(compilado.load(traducaoqt::catalogo()));
        // Post-reform spellings the program does not use.
        const QRegularExpression grafiaNova(
            QStringLiteral("\\b(selecion\\w*|a[cç][aã]o|dire[cç][aã]o|direcional|corret\\w*|atua(l|is)|fatura\\w*|"
                           "desativ\\w*|arquitetura|controle|arquivo)\\b"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        // All problems are collected and reported in one failure instead of stopping at the first.
        QStringList faltas;
        for (const Mensagem &m : mensagens) {
            const QString onde = m.contexto + QStringLiteral(" / ") + m.origem;
            // A non-empty type attribute counts as untranslated even when there is translated
            // text.
            if (!m.tipo.isEmpty() || m.traducao.trimmed().isEmpty())
                faltas << QStringLiteral("por traduzir: ") + onde;
            // Example: "%1 of %2" translated as "%1 de" fails, because the sorted marker lists
            // differ.
            if (marcadores(m.origem) != marcadores(m.traducao))
                faltas << QStringLiteral("marcadores: ") + onde;
            if (temMnemonica(m.origem) != temMnemonica(m.traducao))
                faltas << QStringLiteral("mnemónica: ") + onde;
            if (grafiaNova.match(m.traducao).hasMatch())
                faltas << QStringLiteral("grafia: ") + m.traducao;
            // The temporaries from toUtf8 live until the end of this statement, so the pointers
            // stay valid for the call; an empty comment goes as nullptr, for messages without a
            // disambiguation.
            const QString lida = compilado.translate(m.contexto.toUtf8().constData(), m.origem.toUtf8().constData(),
                                                     m.comentario.isEmpty() ? nullptr : m.comentario.toUtf8().constData());
            // A mismatch here means the compiled catalogue and the .ts source do not say the same
            // thing.
            if (lida != m.traducao)
                faltas << QStringLiteral("compilado difere: ") + onde;
        }
        // Each fault appears on its own line, prefixed by its kind and followed by context and
        // source text.
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    }

    // One string from each family of dialogs and widgets; each row's context is the Qt class whose
    // translation lookup supplies the text.
    void textosRepresentativos_data()
    {
        QTest::addColumn<QString>("contexto");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cancelar") << "QPlatformTheme" << "Cancel" << "Cancelar";
        QTest::newRow("sim") << "QPlatformTheme" << "&Yes" << "&Sim";
        QTest::newRow("guardar") << "QPlatformTheme" << "Save" << "Guardar";
        QTest::newRow("procurar em") << "QFileDialog" << "Look in:" << "Procurar em:";
        QTest::newRow("nome do ficheiro") << "QFileDialog" << "File &name:" << "&Nome do ficheiro:";
        QTest::newRow("imprimir") << "QPrintDialog" << "Print" << "Imprimir";
        QTest::newRow("origem do papel") << "QPageSetupWidget" << "Paper source:" << "Origem do papel:";
        QTest::newRow("cor") << "QColorDialog" << "Select Color" << "Seleccionar cor";
        QTest::newRow("anular") << "QLineEdit" << "&Undo" << "&Anular";
        QTest::newRow("seleccionar tudo") << "QWidgetTextControl" << "Select All" << "Seleccionar tudo";
    }

    void textosRepresentativos()
    {
        QFETCH(QString, contexto);
        QFETCH(QString, origem);
        QFETCH(QString, esperado);
        // The text is looked up through the application, so the translator installed at start-up
        // answers.
        QCOMPARE(QCoreApplication::translate(contexto.toUtf8().constData(), origem.toUtf8().constData()), esperado);
    }

    void localePortugues()
    {
        QVERIFY(traducaoqt::instalar()); // a second call keeps one translator
        // Only direct children of the application object are counted, so this check relies on
        // instalar giving its translator that object as parent.
        QCOMPARE(QCoreApplication::instance()->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        // A default-constructed QLocale takes the process default, so this shows that pt_PT was
        // made the default.
        const QLocale l;
        QCOMPARE(l.name(), QStringLiteral("pt_PT"));
        // Only the last three characters are compared, so the grouping separator is left out and
        // just the decimal comma and the two decimals are checked.
        QCOMPARE(l.toString(1234.5, 'f', 2).right(3), QStringLiteral(",50"));
        // monthName counts months from 1, so 3 is March, written in lower case.
        QCOMPARE(l.monthName(3), QStringLiteral("março"));
        // Qt can take the layout direction from the installed translations, so a wrong entry in
        // the catalogue would show up here.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    void menusDeTexto()
    {
        // Seven entries, in the order both context menus list them; "Eliminar" and "Seleccionar
        // tudo" carry no mnemonic.
        const QStringList esperado{QStringLiteral("&Anular"), QStringLiteral("&Refazer"), QStringLiteral("Cor&tar"),
                                   QStringLiteral("&Copiar"), QStringLiteral("Co&lar"), QStringLiteral("Eliminar"),
                                   QStringLiteral("Seleccionar tudo")};
        QLineEdit linha(QStringLiteral("texto"));
        // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
        std::unique_ptr<QMenu> menuLinha(linha.createStandardContextMenu());
        QCOMPARE(textosDoMenu(menuLinha.get()), esperado);

        QPlainTextEdit area(QStringLiteral("texto"));
        std::unique_ptr<QMenu> menuArea(area.createStandardContextMenu());
        // This is the same list as for the line edit, although the two menus take their texts from
        // different contexts (QLineEdit and QWidgetTextControl, as in the rows of
        // textosRepresentativos).
        QCOMPARE(textosDoMenu(menuArea.get()), esperado);
    }

    void caixaDeMensagem()
    {
        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("Apagar o documento?"),
                          QMessageBox::Yes | QMessageBox::No);
        // The labels of the standard buttons are checked before the box is shown; the image below
        // is only there to be looked at.
        QCOMPARE(caixa.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
        QCOMPARE(caixa.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
        caixa.show();
        guardarImagem(caixa, QStringLiteral("caixa_mensagem.png"));
    }

    void dialogoDeFicheiro()
    {
        QFileDialog dialogo(nullptr, QStringLiteral("Exportar"), QStringLiteral(CALV_SOURCE_DIR), QStringLiteral("XML (*.xml)"));
        // The widget-based dialog is required: a native one has no child widgets to find or labels
        // for Qt to translate.
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        // Save mode is set before the labels are read, so the accept button reads "&Guardar" and
        // not the open label.
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setViewMode(QFileDialog::Detail);
        QCOMPARE(dialogo.labelText(QFileDialog::LookIn), QStringLiteral("Procurar em:"));
        QCOMPARE(dialogo.labelText(QFileDialog::FileName), QStringLiteral("&Nome do ficheiro:"));
        QCOMPARE(dialogo.labelText(QFileDialog::FileType), QStringLiteral("Ficheiros do tipo:"));
        QCOMPARE(dialogo.labelText(QFileDialog::Accept), QStringLiteral("&Guardar"));
        QCOMPARE(dialogo.labelText(QFileDialog::Reject), QStringLiteral("Cancelar"));

        // "treeView" is the object name of the detail view in Qt's widget-based file dialog.
        auto *vista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(vista);
        QStringList colunas;
        // The headers come from the model, so this checks the translated section names in column
        // order: name, size, type and date.
        for (int c = 0; c < vista->model()->columnCount(); ++c)
            colunas << vista->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(colunas, QStringList({QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Tipo"),
                                       QStringLiteral("Data de modificação")}));
    }

    // The program's file dialog writes sizes and dates in pt-PT, whatever the system's locale.
    void dialogoDoPrograma()
    {
        // The folder and the file in it are removed when the slot ends.
        QTemporaryDir pasta;
        QFile f(pasta.filePath(QStringLiteral("balancete.xml")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 1536 bytes is 1.5 × 1024, expected below as "1,50 KiB", with a decimal comma and a
        // binary unit.
        f.write(QByteArray(1536, 'x'));
        // Flushing first means no buffered bytes are written at close, which could move the
        // modification time set next.
        QVERIFY(f.flush());
        // 5 March 2024 at 14:30 is expected back as "05/03/24 14:30": day first, two-digit year.
        QVERIFY(f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
        f.close();

        QFileDialog dialogo(nullptr, QStringLiteral("Exportar"), pasta.path(), QStringLiteral("XML (*.xml)"));
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setViewMode(QFileDialog::Detail);
        // The checks below show that this call puts TamanhoEData delegates on columns 1 and 3 of
        // the view.
        dialogosficheiro::traduzir(dialogo, dialogosficheiro::Modo::Gravar);
        auto *vista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(vista);
        auto *modelo = qobject_cast<QFileSystemModel *>(vista->model());
        QVERIFY(modelo);
        // The index is expected to be valid at once, before the directory listing that the QTRY
        // below waits for is complete.
        const QModelIndex nome = modelo->index(f.fileName());
        QVERIFY(nome.isValid());
        QVERIFY(dynamic_cast<dialogosficheiro::TamanhoEData *>(vista->itemDelegateForColumn(1)));
        QVERIFY(dynamic_cast<dialogosficheiro::TamanhoEData *>(vista->itemDelegateForColumn(3)));
        // texto works from the model index alone, so size and date can be checked without
        // painting; column 1 is the size and column 3 the modification date.
        QCOMPARE(dialogosficheiro::TamanhoEData::texto(nome.siblingAtColumn(1)), QStringLiteral("1,50 KiB"));
        QCOMPARE(dialogosficheiro::TamanhoEData::texto(nome.siblingAtColumn(3)), QStringLiteral("05/03/24 14:30"));
        // The name column gets no text from texto; only size and date are formatted.
        QVERIFY(dialogosficheiro::TamanhoEData::texto(nome).isEmpty());

        dialogo.show();
        // The file-system model fills in asynchronously; this waits until the single file is
        // listed before any widths are measured.
        QTRY_COMPARE(modelo->rowCount(modelo->index(pasta.path())), 1);
        // Nothing cut: every column shows without scrolling, its title whole, and the places on the
        // left show whole.
        QVERIFY2(vista->header()->length() <= vista->viewport()->width(),
                 qPrintable(QStringLiteral("colunas %1, vista %2").arg(vista->header()->length()).arg(vista->viewport()->width())));
        // Each section must be strictly wider than its title in the header's font, so no title is
        // elided.
        const QFontMetrics fm(vista->header()->font());
        // Columns 1 to 3 are checked; the name column is left out.
        for (int c = 1; c < 4; ++c)
            QVERIFY2(vista->header()->sectionSize(c) > fm.horizontalAdvance(modelo->headerData(c, Qt::Horizontal).toString()),
                     qPrintable(modelo->headerData(c, Qt::Horizontal).toString()));
        // "sidebar" is the object name of the list of places in Qt's widget-based file dialog.
        auto *lugares = dialogo.findChild<QListView *>(QStringLiteral("sidebar"));
        QVERIFY(lugares);
        // A viewport at least as wide as the column's size hint shows the longest place name
        // whole.
        QVERIFY(lugares->viewport()->width() >= lugares->sizeHintForColumn(0));
        guardarImagem(dialogo, QStringLiteral("dialogo_ficheiro.png"));
    }

    void dialogosDeImpressaoEProgresso()
    {
        QPrinter impressora;
        QPrintDialog imprimir(&impressora);
        // The title is checked before the dialog is shown; the image is only there to be looked
        // at.
        QCOMPARE(imprimir.windowTitle(), QStringLiteral("Imprimir"));
        imprimir.show();
        guardarImagem(imprimir, QStringLiteral("dialogo_impressao.png"));

        QProgressDialog progresso;
        // A default progress dialog is expected to hold exactly one button, its cancel button.
        const QList<QPushButton *> botoes = progresso.findChildren<QPushButton *>();
        QCOMPARE(botoes.size(), 1);
        QCOMPARE(botoes.first()->text(), QStringLiteral("Cancelar"));
    }

private:
    // What a user would see, for a look at it.
    void guardarImagem(QWidget &w, const QString &nome)
    {
        // saida_ is checked on each call, so a folder that could not be created fails the slot
        // that grabs.
        QVERIFY(saida_.isValid());
        // Pending layout and paint events are handled before the grab, so the image shows the
        // widget as laid out.
        QCoreApplication::processEvents();
        // A failing QVERIFY here returns only from this helper; the failure is still recorded, and
        // the calling slot carries on.
        QVERIFY(w.grab().save(saida_.filePath(nome)));
    }

    // Built with the test object, so one folder collects the images of every slot in the run.
    testsupport::TestOutputFolder saida_;
};

// QTEST_MAIN sets up the application object that the widgets, dialogs and installed translators
// need.
QTEST_MAIN(TstTraducaoQt)
#include "tst_traducaoqt.moc"
