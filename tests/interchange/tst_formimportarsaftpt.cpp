// The SAF-T invoicing import window offscreen: a file read through the dialog fills the four lists
// with their footers and colours and the text and tree views; Integrate is offered only over the
// lists of one file that passed the company check, and asks before posting totals that disagree.
#include "core/data/dmfixture.h"
#include "interchange/saftfaturacao/formimportarsaftpt.h"
#include "interchange/saftfaturacao/saftgrelhas.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/notesmemo.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace saftfaturacao;

namespace {

QString fixture() { return testsupport::fixturesDir() + QStringLiteral("/interchange/saft-faturacao.xml"); }

QByteArray lerFixture()
{
    QFile f(fixture());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString escrever(const QTemporaryDir &pasta, const QString &nome, const QByteArray &bytes)
{
    QFile f(pasta.filePath(nome));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return f.fileName();
}

// The window over the sample company, whose tax number is the fixture's unless told otherwise.
struct Cenario {
    AmbienteDM amb;
    bool aberta = AbrirFirmaExemplo(amb, true);
    TFormImportarSaftPT janela;
    explicit Cenario(const QString &contrib = QStringLiteral("999 999 990"))
    {
        NomearFirma(QString(), contrib);
        janela.FormShow();
    }
    // "Ler e processar" with the dialog answering `caminho` (empty: cancelled), boxes with OK.
    void ler(const QString &caminho)
    {
        modalseam::reset();
        modalseam::scriptAnswer(caminho);
        modalseam::scriptAnswer(int(mrOk));
        janela.btnLer->click();
    }
    QStringList caixas() const
    {
        QStringList r;
        for (const auto &a : modalseam::asked())
            if (a.question.kind != QLatin1String("FileOpen"))
                r << a.question.text;
        return r;
    }
};

} // namespace

class TstFormImportarSaftPT : public QObject {
    Q_OBJECT
private slots:
    void leMostraListasCoresERodapes();
    void arvoreETextos();
    void firmaRecusadaDialogoCanceladoIntegrarDesligado();
    void integrarVerificaAFirmaDeNovo();
    void ficheiroRecusadoNaoDeixaListas();
    void totaisQueNaoConferemPerguntam();
    void textoCortadoAos4MB();
    void integraComAsContasDaPagina();
};

void TstFormImportarSaftPT::leMostraListasCoresERodapes()
{
    Cenario c;
    QVERIFY(c.aberta);
    QVERIFY(!c.janela.btnIntegrar->isEnabled());
    QVERIFY(!c.janela.btnVerClientes->isEnabled());
    QCOMPARE(c.janela.LabelFicheiro->text(), QStringLiteral("  Ficheiro SAFT-PT: (nenhum)"));
    c.ler(fixture());
    QVERIFY2(c.caixas().isEmpty(), qPrintable(c.caixas().join(QLatin1Char('\n'))));
    QVERIFY(c.janela.btnIntegrar->isEnabled());
    QVERIFY(c.janela.btnVerClientes->isEnabled());
    QCOMPARE(c.janela.LabelFicheiro->text(), QStringLiteral("  Ficheiro SAFT-PT: ") + QFileInfo(fixture()).absoluteFilePath());
    QCOMPARE(c.janela.EditNIF->text(), QStringLiteral("999999990"));
    QCOMPARE(c.janela.EditFirma->text(), QStringLiteral("Empresa de Demonstração, Lda"));
    QCOMPARE(c.janela.EditDataInicio->text(), QStringLiteral("2019-01-01"));
    QVERIFY(c.janela.LabelTotaisControlo->text().isEmpty());

    QCOMPARE(c.janela.GridClientes->footerText(3), QStringLiteral("8 Clientes"));
    QCOMPARE(c.janela.GridProdutos->footerText(3), QStringLiteral("2 Produtos"));
    QCOMPARE(c.janela.GridDocumentos->footerText(coluna::InvoiceNo), QStringLiteral("15 Documentos"));
    QCOMPARE(c.janela.GridPagamentos->footerText(coluna::PaymentRefNo), QStringLiteral("4 Recibos"));
    // every document, annulled and other years too
    QCOMPARE(c.janela.GridDocumentos->footerSum(coluna::NetTotal), *Montante::parse(QStringLiteral("1730")));
    QCOMPARE(c.janela.GridDocumentos->footerText(coluna::NetTotal), QStringLiteral("1 730,00"));
    QCOMPARE(c.janela.GridPagamentos->footerSum(coluna::PagamentoGrossTotal), *Montante::parse(QStringLiteral("832")));

    // the cells as shown: normalised customer numbers, buckets to the cent, colours of the marks
    QAbstractItemModel *docs = c.janela.GridDocumentos->model();
    auto celula = [](QAbstractItemModel *m, int r, int col, int papel = Qt::DisplayRole) { return m->data(m->index(r, col), papel); };
    QCOMPARE(celula(docs, 1, coluna::PrimeiroBalde + incISE_S).toString(), QStringLiteral("50,00"));
    QCOMPARE(celula(docs, 2, coluna::CustomerID).toString(), QStringLiteral("0"));
    QCOMPARE(celula(docs, 9, coluna::CustomerID).toString(), QStringLiteral("999999990"));
    QCOMPARE(celula(docs, 8, coluna::InvoiceStatus, Qt::BackgroundRole).value<QColor>(), CorTotalVarias);
    QCOMPARE(celula(docs, 8, coluna::NetTotal, Qt::BackgroundRole).value<QColor>(), CorAnulado);
    QVERIFY(!celula(docs, 0, coluna::NetTotal, Qt::BackgroundRole).isValid());
    QVERIFY(c.janela.GridDocumentos->view()->isColumnHidden(coluna::ATCUD));
    QAbstractItemModel *pags = c.janela.GridPagamentos->model();
    QCOMPARE(celula(pags, 2, coluna::PaymentType, Qt::BackgroundRole).value<QColor>(), CorTotalVarias);
    QCOMPARE(celula(pags, 1, coluna::PaymentStatus, Qt::BackgroundRole).value<QColor>(), CorTotalVarias);
    QCOMPARE(celula(pags, 0, coluna::PaymentStatus, Qt::BackgroundRole), QVariant());

    c.janela.btnVerDocumentos->click();
    QCOMPARE(c.janela.Paginas->currentIndex(), int(TFormImportarSaftPT::PagMovimentos));
    QCOMPARE(c.janela.PaginasListas->currentWidget(), c.janela.GridDocumentos);

    const QString saida = qEnvironmentVariable("CALVINOR_TEST_OUT");
    if (!saida.isEmpty()) {
        QDir().mkpath(saida + QStringLiteral("/tst_formimportarsaftpt"));
        for (int p : {0, 2}) {
            c.janela.Paginas->setCurrentIndex(p);
            c.janela.grab().save(saida + QStringLiteral("/tst_formimportarsaftpt/pagina%1.png").arg(p));
        }
    }
}

void TstFormImportarSaftPT::arvoreETextos()
{
    Cenario c;
    c.ler(fixture());
    QVERIFY(c.janela.MmoSource->toPlainText().startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>")));
    QVERIFY(c.janela.MmoSource->toPlainText().contains(QStringLiteral("Construções Ávila, Lda")));
    QVERIFY(c.janela.MmoContents->toPlainText().startsWith(QStringLiteral("<AuditFile>")));
    QVERIFY(!c.janela.MmoContents->toPlainText().contains(QStringLiteral("xmlns")));
    QCOMPARE(c.janela.PaginasFicheiro->count(), 2);
    QVERIFY(!c.janela.PaginaArvore->isVisibleTo(&c.janela));   // not loose over the window's top

    c.janela.btnVerArvore->click();
    QCOMPARE(c.janela.PaginasFicheiro->count(), 3);
    QCOMPARE(c.janela.PaginasFicheiro->currentWidget(), c.janela.PaginaArvore);
    QTreeWidget *t = c.janela.TrvDoc;
    QCOMPARE(t->topLevelItemCount(), 2);
    QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("<?xml?>"));
    QTreeWidgetItem *raiz = t->topLevelItem(1);
    QCOMPARE(raiz->text(0), QStringLiteral("AuditFile"));
    t->setCurrentItem(raiz);   // its namespace is an attribute
    QCOMPARE(c.janela.ListaAtributos->count(), 1);
    QCOMPARE(c.janela.ListaAtributos->item(0)->text(), QStringLiteral("xmlns \"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\""));
    QTreeWidgetItem *header = raiz->child(0);
    QCOMPARE(header->text(0), QStringLiteral("Header"));
    QTreeWidgetItem *nome = nullptr;
    for (int i = 0; i < header->childCount(); ++i)
        if (header->child(i)->text(0) == QLatin1String("CompanyName"))
            nome = header->child(i)->child(0);
    QVERIFY(nome);
    t->setCurrentItem(nome);
    QCOMPARE(c.janela.MmoTextContent->toPlainText(), QStringLiteral("Empresa de Demonstração, Lda"));
    QCOMPARE(c.janela.ListaAtributos->count(), 0);
    t->setCurrentItem(header);   // no object: both cleared
    QVERIFY(c.janela.MmoTextContent->toPlainText().isEmpty());

    // hiding the window takes the tree away
    c.janela.FormClose();
    QCOMPARE(c.janela.PaginasFicheiro->count(), 2);
    QCOMPARE(t->topLevelItemCount(), 0);
}

void TstFormImportarSaftPT::firmaRecusadaDialogoCanceladoIntegrarDesligado()
{
    Cenario c(QStringLiteral("500100144"));
    c.ler(fixture());
    QCOMPARE(c.caixas(), QStringList{QStringLiteral("Este ficheiro SAFT não é da firma corrente.\r\n\r\n"
                                                    "Não pode integrar este ficheiro nesta firma.")});
    // the file is shown in full all the same
    QCOMPARE(c.janela.GridDocumentos->model()->rowCount(), 15);
    QVERIFY(!c.janela.btnIntegrar->isEnabled());
    // a dialog cancelled now leaves it off
    c.ler(QString());
    QVERIFY(!c.janela.btnIntegrar->isEnabled());
    QCOMPARE(c.janela.GridDocumentos->model()->rowCount(), 15);
    // and a press that gets through asks nothing and writes nothing
    modalseam::reset();
    modalseam::scriptAnswer(int(mrOk));
    c.janela.SpinEditNint->setValue(70001);
    QVERIFY(!c.janela.btnIntegrarClick());
    QCOMPARE(c.caixas().size(), 1);
    QVERIFY(c.caixas().first().startsWith(QStringLiteral("Este ficheiro SAFT não é da firma corrente.")));
    QVERIFY(!c.janela.btnIntegrar->isEnabled());

    // a dropped file of this company is read in full and checked the same way
    NomearFirma(QString(), QStringLiteral("999999990"));
    modalseam::reset();
    QVERIFY(c.janela.LerFicheiro(fixture()));
    QVERIFY(c.janela.btnIntegrar->isEnabled());
}

void TstFormImportarSaftPT::integrarVerificaAFirmaDeNovo()
{
    Cenario c;
    c.ler(fixture());
    QVERIFY(c.janela.btnIntegrar->isEnabled());
    c.janela.SpinEditNint->setValue(70001);
    // another company opened meanwhile
    NomearFirma(QString(), QStringLiteral("501442600"));
    modalseam::reset();
    modalseam::scriptAnswer(int(mrOk));
    QVERIFY(!c.janela.btnIntegrarClick());
    QVERIFY(c.caixas().first().startsWith(QStringLiteral("Este ficheiro SAFT não é da firma corrente.")));
    QVERIFY(!c.janela.btnIntegrar->isEnabled());
}

void TstFormImportarSaftPT::ficheiroRecusadoNaoDeixaListas()
{
    Cenario c;
    c.ler(fixture());
    QCOMPARE(c.janela.GridDocumentos->model()->rowCount(), 15);
    QTemporaryDir pasta;
    QByteArray mau = lerFixture();
    mau.replace("<GrossTotal>12.30</GrossTotal>", "<GrossTotal>12,30</GrossTotal>");
    const QString caminho = escrever(pasta, QStringLiteral("mau.xml"), mau);
    c.ler(caminho);
    QCOMPARE(c.caixas().size(), 1);
    QVERIFY2(c.caixas().first().contains(QStringLiteral("\"12,30\" de GrossTotal no documento FR A/1")), qPrintable(c.caixas().first()));
    QVERIFY(c.janela.MemoNotas->lines().first().contains(QStringLiteral("FR A/1")));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(c.janela.Modelo(i)->rowCount(), 0);
    QVERIFY(!c.janela.btnIntegrar->isEnabled());
    QVERIFY(!c.janela.Listas());
}

void TstFormImportarSaftPT::totaisQueNaoConferemPerguntam()
{
    Cenario c;
    QTemporaryDir pasta;
    QByteArray bytes = lerFixture();
    bytes.replace("<TotalCredit>1570.00</TotalCredit>", "<TotalCredit>1570.01</TotalCredit>");
    c.ler(escrever(pasta, QStringLiteral("totais.xml"), bytes));
    QVERIFY(c.janela.btnIntegrar->isEnabled());
    QVERIFY(c.janela.LabelTotaisControlo->text().contains(QStringLiteral("TotalCredit 1.570,01, soma das linhas 1.570,00")));
    QVERIFY(c.janela.MemoNotas->lines().join(QLatin1Char('\n')).contains(QStringLiteral("SalesInvoices: TotalCredit")));
    c.janela.SpinEditNint->setValue(70001);
    modalseam::reset();
    modalseam::scriptAnswer(int(mrNo));
    QVERIFY(!c.janela.btnIntegrarClick());
    QCOMPARE(c.caixas(), QStringList{QStringLiteral("Os totais de controlo do ficheiro não conferem. Integrar mesmo assim?")});
    QCOMPARE(modalseam::asked().first().answer.toInt(), int(mrNo));
}

void TstFormImportarSaftPT::textoCortadoAos4MB()
{
    Cenario c;
    QTemporaryDir pasta;
    QByteArray bytes = lerFixture();
    bytes.insert(bytes.indexOf("<AuditFile"), "<!--" + QByteArray(5 * 1024 * 1024, 'x') + "-->\r\n");
    c.ler(escrever(pasta, QStringLiteral("grande.xml"), bytes));
    QVERIFY(c.janela.btnIntegrar->isEnabled());
    QVERIFY(c.janela.MmoSource->toPlainText().endsWith(QStringLiteral("mostram-se só os primeiros 4 MB]")));
    QVERIFY(c.janela.MmoSource->toPlainText().size() < 4 * 1024 * 1024 + 100);
    // the lists are whole
    QCOMPARE(c.janela.GridPagamentos->model()->rowCount(), 4);
}

void TstFormImportarSaftPT::integraComAsContasDaPagina()
{
    Cenario c;
    c.ler(fixture());
    QVERIFY(c.janela.btnIntegrar->isEnabled());
    auto linhas = [] { return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64(); };
    const qint64 antes = linhas();
    // the first number is asked for first
    modalseam::reset();
    modalseam::scriptAnswer(int(mrOk));
    QVERIFY(!c.janela.btnIntegrarClick());
    QVERIFY(c.caixas().first().startsWith(QStringLiteral("Por favor introduza o número interno")));
    QCOMPARE(linhas(), antes);

    c.janela.SpinEditNint->setValue(70001);
    modalseam::reset();
    modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
        return q.text.contains(QStringLiteral("não são de")) ? mrYes : mrNo;
    });
    QVERIFY(c.janela.btnIntegrarClick());
    QVERIFY(linhas() > antes);
    QCOMPARE(c.janela.Paginas->currentIndex(), int(TFormImportarSaftPT::PagIntegrar));
    QCOMPARE(c.janela.ProgressBarIntegrar->value(), c.janela.ProgressBarIntegrar->maximum());
    // posted once: a new reading is needed, and then the repeat is asked about (No)
    QVERIFY(!c.janela.btnIntegrar->isEnabled());
    const qint64 depois = linhas();
    modalseam::setResponder({});
    c.ler(fixture());
    QVERIFY(c.janela.btnIntegrar->isEnabled());
    c.janela.SpinEditNint->setValue(80001);
    modalseam::reset();
    modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return mrNo; });
    QVERIFY(!c.janela.btnIntegrarClick());
    QCOMPARE(linhas(), depois);
    modalseam::reset();
}

QTEST_MAIN(TstFormImportarSaftPT)
#include "tst_formimportarsaftpt.moc"
