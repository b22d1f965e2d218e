// The program-tables page and its editors offscreen, over copies of the common database and the
// sample company, with the modal questions answered through the seam.
#include "bookkeeping/journal/mostrarjanela.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/tables/listastabelas.h"
#include "bookkeeping/tables/tformtabdiainserir.h"
#include "bookkeeping/tables/tformtablanautogrupo.h"
#include "bookkeeping/tables/tformtablanautolinha.h"
#include "bookkeeping/tables/tformtabmovinserir.h"
#include "bookkeeping/tables/tframetabelas.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/data/dmfixture.h"
#include "core/mainwindow/tform1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/moneyedit.h"
#include "platform/ui/radiomenu.h"
#include "platform/report/reportexport.h"
#include "reports/kit/contextomapas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Collects the text of each "MsgDlg" question the seam recorded, in the order asked. Editor forms,
// the account picker and delete confirmations are other kinds and are left out. init resets the
// seam, so the list covers only the current test function unless a test resets it again.
QStringList mensagens()
{
    QStringList m;
    for (const auto &a : modalseam::asked())
        if (a.question.kind == "MsgDlg")
            m << a.question.text;
    return m;
}

// Reads one value from the common database and narrows the 64-bit result to int. Besides counts,
// it also reads a plain column value, as with AT_SoFirmaX of group 301.
int contar(const QString &sql, const DbValues &p = {})
{
    return int(DM->DatabaseComum.selectValue(sql, p).toInt64());
}

} // namespace

// One main window and one tables page are built in initTestCase and kept for every test function.
// Rows that a test inserts stay in the databases for the tests that run after it, as type 93 from
// listas and group 77 from imprimirTabelas do.
class TstFrameTabelas : public QObject {
    Q_OBJECT

    // The main window's window, as the page opens it.
    template <class T>
    static T &janela()
    {
        // Returns a reference to the same instance the page shows, so a test can read a dialog's
        // widgets both while it is open and after it closes.
        return Janelas::De(JanelaPrincipal()).Obter<T>();
    }
    // Reset last in cleanupTestCase, after the window and APP are deleted, so neither outlives the
    // data module.
    std::unique_ptr<AmbienteDM> amb_;
    // Receives the PNG grabs and the exported PDFs; its validity is checked at the end of
    // initTestCase.
    testsupport::TestOutputFolder saida_;
    // Owned by the main window, which returns it from FrameTabelas(); it is never deleted here.
    TFrameTabelas *f_ = nullptr;

private slots:
    void initTestCase()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        // With the registry emptied, the only frame factory is this page's, built with the main
        // window as both parent and owner window.
        Registo().Limpar();
        Registo().RegistarFrame("FrameTabelas", [](QWidget *pai, TForm1 &janela) { return new TFrameTabelas(pai, &janela); });
        APP = new TAPP();
        // The new window is not kept in a variable; every later use reaches it through
        // JanelaPrincipal().
        new TForm1();
        JanelaPrincipal()->ConstruirMenus();   // as the login leaves it
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        // Company 7 and year 2019 are the session's values; grupoDeOutraFirma relies on company 7
        // being open.
        JanelaPrincipal()->Sessao().Lembrar(7, 2019);
        // The cast checks that the frame the window hands back is really the page registered
        // above.
        f_ = dynamic_cast<TFrameTabelas *>(JanelaPrincipal()->FrameTabelas());
        QVERIFY(f_);
        // Sized and shown so that later grabs have real geometry. Selecting the tables group must
        // land on the tables page.
        JanelaPrincipal()->resize(1200, 760);
        JanelaPrincipal()->show();
        JanelaPrincipal()->MAIN_DockPanel->show();
        JanelaPrincipal()->MAIN_OutlookSelect(TForm1::GrupoTabelas);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagTabelas));
        QVERIFY(saida_.isValid());
    }
    void cleanupTestCase()
    {
        // The window goes before APP, and the database environment goes after both.
        delete JanelaPrincipal();
        delete APP;
        APP = nullptr;
        amb_.reset();
    }
    void init()
    {
        // Every test starts with an empty record of questions. The default responder answers each
        // message box with OK and leaves every other kind of question to the seam.
        modalseam::reset();
        modalseam::setShowUnattended(true);
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "MsgDlg")
                return int(mrOk);
            return std::nullopt;
        });
    }

    // Each tab drawn as a user sees it (left in the output folder).
    void desenho_data()
    {
        // Tabs are numbered from 1, and the page's tab widget index is one less, as the tabText
        // check below uses.
        QTest::addColumn<int>("tab");
        QTest::newRow("movimentos") << 1;
        QTest::newRow("diarios") << 2;
        QTest::newRow("automaticos") << 3;
        QTest::newRow("iva") << 4;
        QTest::newRow("taxonomias") << 9;
    }
    void desenho()
    {
        QFETCH(int, tab);
        f_->SetTab(tab);
        f_->TabControlTabelasEnter();
        // Lets pending layout and paint events run before the grab, so the picture shows the
        // entered tab.
        QCoreApplication::processEvents();
        const QImage img = JanelaPrincipal()->grab().toImage();
        // The file name comes from the data tag, for example "tabelas_diarios.png".
        QVERIFY(img.save(saida_.filePath(QStringLiteral("tabelas_%1.png").arg(QTest::currentDataTag()))));
        // The page's own tabs and nothing of the models' pages.
        QCOMPARE(f_->TabControlTabelas->tabText(tab - 1).isEmpty(), false);
        // After EsconderModelos, the tabs at AbaM1 and AbaM2 (again one less as indices) must not
        // be visible.
        f_->EsconderModelos();
        QVERIFY(!f_->TabControlTabelas->isTabVisible(TFrameTabelas::AbaM1 - 1));
        QVERIFY(!f_->TabControlTabelas->isTabVisible(TFrameTabelas::AbaM2 - 1));
    }

    // Each editor drawn as it opens for a new row.
    void desenhoEditores_data()
    {
        // In a tag, the tens digit is the tab and the units digit the action. For example, 22
        // gives tab 2 and, through the array below, the journal editor at index 1. Across the
        // tests, 1 edits, 2 inserts and 3 deletes, while 42 and 43 act on the line grid of tab 3.
        QTest::addColumn<int>("tag");
        QTest::newRow("tipo") << 12;
        QTest::newRow("diario") << 22;
        QTest::newRow("grupo") << 32;
    }
    void desenhoEditores()
    {
        QFETCH(int, tag);
        f_->SetTab(tag / 10);
        f_->TabControlTabelasEnter();
        // The order of the array matches tabs 1 to 3, so tag / 10 - 1 picks the editor for that
        // tab.
        QDialog *editores[] = {&janela<TFormTabMovInserir>(), &janela<TFormTabDiaInserir>(), &janela<TFormTabLanAutoGrupo>()};
        QDialog &d = *editores[tag / 10 - 1];
        // The first callable opens the dialog through the page; the second runs while the dialog
        // is on screen and grabs it.
        mostrarPor(d, [this, tag] { f_->TabelaInsert(tag); }, [&] {
            QVERIFY(d.grab().toImage().save(saida_.filePath(QStringLiteral("editor_%1.png").arg(QTest::currentDataTag()))));
        });
    }

    // The lists show the tables; the entry types' rate column shows percentages and nothing for 0.
    void listas()
    {
        f_->SetTab(1);
        f_->TabControlTabelasEnter();
        // The grids must hold exactly the rows of their tables: Tab_Lanca for entry types and
        // Tab_Diarios for journals.
        QCOMPARE(f_->grelhaTiposMovimento->model()->rowCount(), contar("SELECT count(*) FROM Tab_Lanca"));
        f_->SetTab(2);
        f_->TabControlTabelasEnter();
        QCOMPARE(f_->grelhaDiarios->model()->rowCount(), contar("SELECT count(*) FROM Tab_Diarios"));
        // Written straight to the database. Entering tab 1 again must show it, with rate 23 shown
        // as "23%" and LanAuto 1 shown as "Auto".
        DM->DatabaseComum.execSQL("INSERT INTO Tab_Lanca (LanCodigo, LanDescri, LanAuto, LanPerIva1) VALUES (93, 'Com taxa', 1, 23)");
        f_->SetTab(1);
        f_->TabControlTabelasEnter();
        TDataSetModel *m = f_->grelhaTiposMovimento->dataSetModel();
        // locate moves the dataset's cursor, and the model's current row follows it. That is why
        // the row is read back from the model.
        QVERIFY(f_->Listas()->TiposMovimento()->locate("LanCodigo", {93}));
        const int linha = m->currentRow();
        const int taxa = m->columnOfField("LanPerIva1");
        QCOMPARE(m->index(linha, taxa).data().toString(), "23%");
        QCOMPARE(m->index(linha, m->columnOfField("LanAuto")).data().toString(), "Auto");
        // Type 1 of the sample tables has to show an empty rate cell and "Normal".
        QVERIFY(f_->Listas()->TiposMovimento()->locate("LanCodigo", {1}));
        QCOMPARE(m->index(m->currentRow(), taxa).data().toString(), "");
        QCOMPARE(m->index(m->currentRow(), m->columnOfField("LanAuto")).data().toString(), "Normal");
    }

    // "Imprimir" of the entry types, the journals and the automated groups prints its table, the
    // groups with their lines; the map query is back on the company-year file afterwards.
    void imprimirTabelas_data()
    {
        // Here the tag's hundreds digit is the tab, so 101 is found on tab 1 through
        // ControloDoTag.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("sql");
        // The first two rows expect the description of the highest code. The third expects a
        // line's description, which proves the groups print with their lines.
        QTest::newRow("tipos") << 101 << "SELECT LanDescri FROM Tab_Lanca ORDER BY LanCodigo DESC LIMIT 1";
        QTest::newRow("diarios") << 201 << "SELECT DiaDes FROM Tab_Diarios ORDER BY DiaCod DESC LIMIT 1";
        QTest::newRow("automaticos") << 301 << "SELECT AD_Descricao FROM Tab_AutoDet WHERE AD_Codigo = 77";
    }
    void imprimirTabelas()
    {
        QFETCH(int, tag);
        QFETCH(QString, sql);
        // The function runs once per data row and the databases persist, so group 77 and its line
        // are inserted only while missing.
        if (!contar("SELECT count(*) FROM Tab_AutoTit WHERE AT_Codigo = 77"))
            DM->DatabaseComum.execSQL(QStringLiteral(
                "INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao) VALUES (77, 'Renda do armazém');"
                "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) "
                "VALUES (77, '6261', '12', 'Renda mensal do armazém', 5000000)"));
        const QString esperado = DM->DatabaseComum.selectValue(sql).toString();
        QVERIFY(!esperado.isEmpty());
        QList<report::PreparedReport> mostrados;
        // The preview hook collects the prepared report instead of opening a viewer. Repor's
        // destructor clears the hook when the function returns, including an early return from a
        // failed QVERIFY.
        VisorMapas.preview = [&mostrados](report::Report &, const report::PreparedReport &r, const TOpcoesVisor &) {
            mostrados << r;
        };
        struct Repor {
            ~Repor() { VisorMapas = {}; }
        } repor;
        f_->SetTab(tag / 100);
        auto *b = qobject_cast<QPushButton *>(f_->ControloDoTag(tag));
        QVERIFY(b);
        QCOMPARE(b->text(), QStringLiteral("Imprimir"));
        b->click();
        // Printing must raise no message box; if it does, the failure shows the messages.
        QVERIFY2(mensagens().isEmpty(), qPrintable(mensagens().join('\n')));
        QCOMPARE(mostrados.size(), 1);
        QStringList textos;
        // Gathers the text items of every page of the single report.
        for (const auto &pagina : mostrados.first().pages)
            for (const auto &item : pagina.items)
                if (item.kind == report::PageItem::Kind::Text)
                    textos << item.text;
        QVERIFY2(textos.contains(esperado), qPrintable(textos.join('|')));
        // After printing, the map query must be closed and bound to DatabaseFirma again.
        QVERIFY(!DM->QueryMapas->active() && DM->QueryMapas->database() == &DM->DatabaseFirma);
        QString erro;
        // The captured report is exported as "imprimir_<tag>.pdf"; erro receives the reason when
        // the export fails.
        QVERIFY2(report::exportReport(mostrados.first(), report::ExportFormat::Pdf,
                                      saida_.filePath(QStringLiteral("imprimir_%1.pdf").arg(QTest::currentDataTag())), {}, &erro),
                 qPrintable(erro));
    }

    // Journal 0 beeps and saves nothing; a code in use is refused with the message; a new one
    // is saved and the editor closes.
    void diarioInserir()
    {
        f_->SetTab(2);
        f_->TabControlTabelasEnter();
        const int antes = contar("SELECT count(*) FROM Tab_Diarios");
        bool aberta = false;
        mostrarPor(janela<TFormTabDiaInserir>(), [this] { f_->TabelaInsert(22); }, [&] {
            TFormTabDiaInserir *d = &janela<TFormTabDiaInserir>();
            // Tag 22 opens the editor for a new row, so Inserir is set.
            QVERIFY(d->Inserir);
            d->EditDescritivo->setText("Diário novo");
            // Saving with no code entered gives no message, saves nothing and puts the focus on
            // the code box.
            d->btnGravar->click();
            QVERIFY(mensagens().isEmpty());
            QCOMPARE(QApplication::focusWidget(), d->EditCodigo);
            // Code 10 is expected to be taken, so the duplicate message comes and the editor stays
            // visible.
            d->EditCodigo->setValue(10);
            d->btnGravar->click();
            QCOMPARE(mensagens(), QStringList{"Já existe um registo com esse código."});
            QVERIFY(d->isVisible());
        }, &aberta);
        QVERIFY(aberta);
        // Inserir must be false once the dialog has closed.
        QVERIFY(!janela<TFormTabDiaInserir>().Inserir);   // cleared at the close
        QCOMPARE(contar("SELECT count(*) FROM Tab_Diarios"), antes);
        mostrarPor(janela<TFormTabDiaInserir>(), [this] { f_->TabelaInsert(22); }, [&] {
            // Code 55 is free, so saving closes the editor (aberta false) and adds exactly one
            // row.
            janela<TFormTabDiaInserir>().EditCodigo->setValue(55);
            janela<TFormTabDiaInserir>().EditDescritivo->setText("Diário novo");
            janela<TFormTabDiaInserir>().btnGravar->click();
        }, &aberta);
        QVERIFY(!aberta);
        QCOMPARE(contar("SELECT count(*) FROM Tab_Diarios"), antes + 1);
        // The list follows and stands on the new journal.
        QCOMPARE(f_->Listas()->Diarios()->fieldByName("DiaCod").asInteger(), 55);
    }

    // Unticking "Lançamento automático" on an automatic type clears its counterpart set 1.
    void tipoDesligarAutomatico()
    {
        // An automatic type with counterpart set 1 filled in: account, rate 23, VAT account and
        // the LanIva50 flag.
        DM->DatabaseComum.execSQL("INSERT INTO Tab_Lanca (LanCodigo, LanDescri, LanComent, LanAuto, LanConta1, LanPerIva1, "
                                  "LanContaIva1, LanIva50) VALUES (94, 'Automático', 'Automático', 1, '2112', 23, '2112', 1)");
        f_->SetTab(1);
        f_->TabControlTabelasEnter();
        QVERIFY(f_->Listas()->TiposMovimento()->locate("LanCodigo", {94}));
        // Tag 11 edits the row under DM->tbTabLan, so the cursor must already stand on 94.
        QCOMPARE(DM->tbTabLan->fieldByName("LanCodigo").asInteger(), 94);
        // aberta starts as true, so the later false can only come from mostrarPor.
        bool aberta = true;
        mostrarPor(janela<TFormTabMovInserir>(), [this] { f_->TabelaInsert(11); }, [&] {
            TFormTabMovInserir *d = &janela<TFormTabMovInserir>();
            QVERIFY(!d->Inserir);
            QCOMPARE(d->EditConta[0]->text(), "2112");
            QVERIFY(d->GroupContrapartida->isEnabled());
            // Unticking disables the counterpart group and empties the account box at once, before
            // any save.
            d->CheckBoxAuto->click();
            QVERIFY(!d->GroupContrapartida->isEnabled());
            QVERIFY(d->EditConta[0]->text().isEmpty());
            d->btnGravar->click();
        }, &aberta);
        QVERIFY(!aberta);
        // Reads one column of type 94 as text, so numbers come back as "0" and empty accounts as
        // "".
        const auto v = [](const char *c) {
            return DM->DatabaseComum.selectValue(QStringLiteral("SELECT %1 FROM Tab_Lanca WHERE LanCodigo = 94").arg(c)).toString();
        };
        QCOMPARE(v("LanAuto"), "0");
        QCOMPARE(v("LanConta1"), "");
        QCOMPARE(v("LanPerIva1"), "0");
        QCOMPARE(v("LanContaIva1"), "");
        QCOMPARE(v("LanIva50"), "0");
    }

    // A counterpart that is not a movement account keeps the editor open on its box.
    void tipoContaRecusada()
    {
        f_->SetTab(1);
        bool aberta = false;
        // Tag 12 opens the editor for new type 95. Ticking automatic enables counterpart 2111,
        // which must be refused with the message and the focus on that box.
        mostrarPor(janela<TFormTabMovInserir>(), [this] { f_->TabelaInsert(12); }, [&] {
            TFormTabMovInserir *d = &janela<TFormTabMovInserir>();
            d->EditCodigo->setValue(95);
            d->EditDescri->setText("Com contrapartida");
            d->CheckBoxAuto->click();
            d->EditConta[0]->setText("2111");
            d->btnGravar->click();
            QCOMPARE(mensagens(), QStringList{"A conta \"2111\" não existe ou não é de movimento."});
            QCOMPARE(QApplication::focusWidget(), d->EditConta[0]);
        }, &aberta);
        QVERIFY(aberta);
        // Nothing was saved, since the editor stayed open and no row with code 95 exists.
        QCOMPARE(contar("SELECT count(*) FROM Tab_Lanca WHERE LanCodigo = 95"), 0);
    }

    // Enter in the entry-type editor: a code in use is told at once and keeps the focus; the
    // document text fills an empty selection text; an account that is not a movement account
    // opens the picker on its text (general page, without "new account").
    void tipoTeclas()
    {
        f_->SetTab(1);
        f_->TabControlTabelasEnter();
        bool novaContaActiva = false;
        // For the account picker, the responder notes whether "new account" was enabled while it
        // was open, then cancels. Message boxes get OK.
        modalseam::setResponder([&novaContaActiva](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "FormLancamentosSelConta") {
                novaContaActiva = janela<TFormLancamentosSelConta>().btnNovaContaGer->isEnabled();
                return int(mrCancel);
            }
            if (q.kind == "MsgDlg")
                return int(mrOk);
            return std::nullopt;
        });
        // The focus is set first so the Return key reaches the box whose Enter handling is being
        // tested.
        const auto enter = [](QWidget *w) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
        };
        mostrarPor(janela<TFormTabMovInserir>(), [this] { f_->TabelaInsert(12); }, [&] {
            TFormTabMovInserir *d = &janela<TFormTabMovInserir>();
            // Code 20 is in use: one message, and the focus stays on the code box.
            d->EditCodigo->setValue(20);
            enter(d->EditCodigo);
            QCOMPARE(mensagens(), QStringList{"Já existe um registo com esse código."});
            QCOMPARE(QApplication::focusWidget(), d->EditCodigo);
            // Code 96 is free: no second message, and the focus moves on.
            d->EditCodigo->setValue(96);
            enter(d->EditCodigo);
            QCOMPARE(mensagens().size(), 1);
            QVERIFY(QApplication::focusWidget() != d->EditCodigo);

            d->EditDescri->setText("Recebimento");
            // Enter in the description copies it into an empty comment; on the second Enter the
            // comment already has text and is kept.
            enter(d->EditDescri);
            QCOMPARE(d->EditComent->text(), "Recebimento");
            d->EditComent->setText("Outro texto");
            enter(d->EditDescri);
            QCOMPARE(d->EditComent->text(), "Outro texto");

            d->CheckBoxAuto->click();
            // 211 is not a movement account, so the picker opens on that text. 2112 is one, so no
            // picker opens for the VAT account.
            d->EditConta[0]->setText("211");
            enter(d->EditConta[0]);
            d->EditContaIva[0]->setText("2112");
            enter(d->EditContaIva[0]);
        });
        QStringList pedidas;
        for (const auto &a : modalseam::asked())
            if (a.question.kind == "FormLancamentosSelConta") {
                pedidas << a.question.text;
                // Every picker request must ask for page 1 in its details.
                QCOMPARE(a.question.details.value("pagina").toInt(), 1);
            }
        QCOMPARE(pedidas, QStringList{"211"});   // a movement account opens nothing
        QVERIFY(!novaContaActiva);
        // Once the picker has closed, its "new account" button is enabled again.
        QVERIFY(janela<TFormLancamentosSelConta>().btnNovaContaGer->isEnabled());
    }

    // A new line belongs to the group the list stands on; "Saldar a conta origem" turns the
    // accounts into origin and destination and leaves the amount to the posting.
    void linhaInserir()
    {
        // Group 303 has no lines yet and no company binding (AT_SoFirmaX 0).
        DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (303, 'Com linhas', 0)");
        f_->SetTab(3);
        f_->TabControlTabelasEnter();
        QVERIFY(f_->Listas()->Grupos()->locate("AT_Codigo", {303}));
        bool aberta = true;
        // Tag 42 inserts a line into the group the list stands on, and the label shows that
        // group's code.
        mostrarPor(janela<TFormTabLanAutoLinha>(), [this] { f_->TabelaInsert(42); }, [&] {
            TFormTabLanAutoLinha *d = &janela<TFormTabLanAutoLinha>();
            QVERIFY(d->LabelGrupo->text().startsWith("303"));
            QCOMPARE(d->LabelContaD->text(), "Conta a Débito");
            QVERIFY(d->EditValor->isEnabled());
            // Ticking "Saldar" relabels the two accounts and disables the amount box.
            d->CheckBoxSaldar->click();
            QCOMPARE(d->LabelContaD->text(), "Conta Origem");
            QCOMPARE(d->LabelContaC->text(), "Conta Destino");
            QVERIFY(!d->EditValor->isEnabled());
            d->EditDescricao->setText("Saldar caixa");
            d->EditContaD->setText("111");
            d->EditContaC->setText("2112");
            d->btnGravar->click();
        }, &aberta);
        QVERIFY(!aberta);
        // One concatenated value checks description, both accounts and AD_Saldar = 1 at once.
        QCOMPARE(DM->DatabaseComum
                     .selectValue("SELECT AD_Descricao || '/' || AD_ContaD || '/' || AD_ContaC || '/' || AD_Saldar "
                                  "FROM Tab_AutoDet WHERE AD_Codigo = 303")
                     .toString(),
                 "Saldar caixa/111/2112/1");
        // The line grid follows the group and now shows its single line.
        QCOMPARE(f_->grelhaLinhasAuto->model()->rowCount(), 1);
    }

    // A group of company 3, amended while company 7 is open, keeps its binding.
    void grupoDeOutraFirma()
    {
        // Group 301 is bound to company 3 while company 7 is the session's.
        DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX, AT_OrdemConOri) "
                                  "VALUES (301, 'Da firma 3', 3, 0)");
        f_->SetTab(3);
        f_->TabControlTabelasEnter();
        QVERIFY(f_->Listas()->Grupos()->locate("AT_Codigo", {301}));
        bool aberta = true;
        // Tag 31 edits the current group. The binding box must name company 3, be ticked and be
        // disabled, and the code must be read-only.
        mostrarPor(janela<TFormTabLanAutoGrupo>(), [this] { f_->TabelaInsert(31); }, [&] {
            TFormTabLanAutoGrupo *d = &janela<TFormTabLanAutoGrupo>();
            QCOMPARE(d->CheckBoxSoFirma->text(), "Uso exclusivo da firma 3");
            QVERIFY(d->CheckBoxSoFirma->isChecked());
            QVERIFY(!d->CheckBoxSoFirma->isEnabled());
            QVERIFY(d->EditCodigo->isReadOnly());
            d->EditDescricao->setText("Emendado");
            d->btnGravar->click();
        }, &aberta);
        QVERIFY(!aberta);
        // After saving, the binding is still 3 and the description changed.
        QCOMPARE(contar("SELECT AT_SoFirmaX FROM Tab_AutoTit WHERE AT_Codigo = 301"), 3);
        QCOMPARE(DM->DatabaseComum.selectValue("SELECT AT_Descricao FROM Tab_AutoTit WHERE AT_Codigo = 301").toString(), "Emendado");
    }

    // Of two identical lines of a group, the one the grid stands on is deleted; deleting the
    // group leaves its lines.
    void apagarLinhaIgual()
    {
        // The two lines are identical in every column and differ only by rowid; the first is the
        // lower one.
        DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (302, 'Duas linhas', 0)");
        for (int i = 0; i < 2; ++i)
            DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) "
                                      "VALUES (302, '2112', '2113', 'Igual', 10000)");
        const qint64 primeira = DM->DatabaseComum.selectValue("SELECT min(rowid) FROM Tab_AutoDet WHERE AD_Codigo = 302").toInt64();
        f_->SetTab(3);
        f_->TabControlTabelasEnter();
        QVERIFY(f_->Listas()->Grupos()->locate("AT_Codigo", {302}));
        QCOMPARE(f_->grelhaLinhasAuto->model()->rowCount(), 2);
        // The grid stands on the second line, so deleting must remove that one and keep rowid
        // "primeira".
        QVERIFY(f_->grelhaLinhasAuto->setCurrentRow(1));
        // The safe-delete form gets Yes, and every other question gets OK.
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "FormApagarItemSeguro")
                return int(mrYes);
            return int(mrOk);
        });
        f_->TabelaDelete(43);
        QCOMPARE(contar("SELECT count(*) FROM Tab_AutoDet WHERE AD_Codigo = 302"), 1);
        QCOMPARE(DM->DatabaseComum.selectValue("SELECT rowid FROM Tab_AutoDet WHERE AD_Codigo = 302").toInt64(), primeira);
        // The last question names the group and the description of the line being deleted.
        QCOMPARE(modalseam::asked().last().question.text, "Código 302 : Igual");
        // Deleting group 302 (tag 33) removes its title row, but the line that is left stays in
        // Tab_AutoDet.
        f_->TabelaDelete(33);
        QCOMPARE(contar("SELECT count(*) FROM Tab_AutoTit WHERE AT_Codigo = 302"), 0);
        QCOMPARE(contar("SELECT count(*) FROM Tab_AutoDet WHERE AD_Codigo = 302"), 1);
        // Not confirmed: nothing goes.
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrNo); });
        const int tipos = contar("SELECT count(*) FROM Tab_Lanca");
        f_->SetTab(1);
        f_->TabelaDelete(13);
        QCOMPARE(contar("SELECT count(*) FROM Tab_Lanca"), tipos);
    }

    // The side panel follows the tab shown and runs none of its commands.
    void painelLateral()
    {
        // The spies check that moving the side panel's selection never emits chosen, so no command
        // runs.
        QSignalSpy g1(JanelaPrincipal()->grupoTabelasGenericas, &RadioMenu::chosen);
        QSignalSpy g2(JanelaPrincipal()->grupoTabelasMapasGerais, &RadioMenu::chosen);
        QSignalSpy g3(JanelaPrincipal()->grupoTabelasIES, &RadioMenu::chosen);
        QSignalSpy p3(JanelaPrincipal()->grupoTabelas, &RadioMenu::chosen);
        // With notebook page 1, tab 5 selects item 1 of the general maps menu and clears the
        // generic one (-1).
        JanelaPrincipal()->MAIN_Notebook->setCurrentIndex(1);
        f_->SetTab(5);
        QCOMPARE(JanelaPrincipal()->grupoTabelasMapasGerais->itemIndex(), 1);
        QCOMPARE(JanelaPrincipal()->grupoTabelasGenericas->itemIndex(), -1);
        f_->SetTab(7);
        // Tab 7 on notebook page 1 gives general maps item 4. Tab 8 on IES page 3 gives IES item 3
        // and clears general maps.
        f_->SetPaginaNotebook(TFramePagina::NotebookDemonstracoes, 1);
        QCOMPARE(JanelaPrincipal()->grupoTabelasMapasGerais->itemIndex(), 4);
        f_->SetTab(8);
        f_->SetPaginaNotebook(TFramePagina::NotebookIES, 3);
        QCOMPARE(JanelaPrincipal()->grupoTabelasIES->itemIndex(), 3);
        QCOMPARE(JanelaPrincipal()->grupoTabelasMapasGerais->itemIndex(), -1);
        // Back on notebook page 0, tab 2 selects item 1 in both the tables menu and the generic
        // menu.
        JanelaPrincipal()->MAIN_Notebook->setCurrentIndex(0);
        f_->SetTab(2);
        QCOMPARE(JanelaPrincipal()->grupoTabelas->itemIndex(), 1);
        QCOMPARE(JanelaPrincipal()->grupoTabelasGenericas->itemIndex(), 1);
        QCOMPARE(g1.count() + g2.count() + g3.count() + p3.count(), 0);
    }

    // The taxonomy page shown follows the company's framework.
    void paginaTaxonomias()
    {
        // Each pass reselects company 7 with framework S, then M. The page must show index 1 for S
        // and index 0 for M.
        for (const QString &tipo : {QStringLiteral("S"), QStringLiteral("M")}) {
            SessaoFirma::Firma firma;
            firma.numero = 7;
            firma.tipoTaxonomia = tipo;
            JanelaPrincipal()->Sessao().Seleccionar(firma, 2019, 12);
            f_->SetTab(9);
            f_->TabControlTabelasEnter();
            QCOMPARE(f_->paginasTaxonomias->currentIndex(), tipo == "M" ? 0 : 1);
        }
    }

    // A code typed in the chart grid must be one of the page's table.
    void codigoTaxonomiaEscrito()
    {
        // Only the code column takes typing.
        TDataSetModel *m = f_->grelhaPlanoTaxonomiasM->dataSetModel();
        // Of the five columns, only PlaTaxoCode may carry the editable flag.
        for (const char *campo : {"PlaCon", "PlaDes", "PlaTip", "PlaTaxoType", "PlaTaxoCode"}) {
            const QModelIndex i = m->index(0, m->columnOfField(campo));
            QCOMPARE(bool(m->flags(i) & Qt::ItemIsEditable), QByteArray(campo) == "PlaTaxoCode");
        }
        TTable *p = DM->tbPlaTaxoM;
        // The filter is dropped so that account 2112 can be found whatever the page filters.
        p->setFiltered(false);
        QVERIFY(p->findKey(DbValue(QStringLiteral("2112"))));
        const QString antes = DM->DatabaseFirma.selectValue("SELECT PlaTaxoCode FROM PLA_GER WHERE PlaCon = '2112'").toString();
        // One more than the highest code of Taxonomias_M, so no row of that table has it.
        const int inexistente = int(DM->DatabaseFirma.selectValue("SELECT max(Taxonomia) + 1 FROM Taxonomias_M").toInt64());
        p->edit();
        p->fieldByName("PlaTaxoCode").setAsInteger(inexistente);
        // Posting that code must fail with one message naming the code; cancel then leaves PLA_GER
        // as it was.
        QVERIFY(!f_->grelhaPlanoTaxonomiasM->post());
        QCOMPARE(mensagens().size(), 1);
        QVERIFY(mensagens().first().contains(QString::number(inexistente)));
        p->cancel();
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT PlaTaxoCode FROM PLA_GER WHERE PlaCon = '2112'").toString(), antes);
        // A code of the table is taken, and with it the page's framework.
        DM->DatabaseFirma.execSQL("UPDATE PLA_GER SET PlaTaxoType = 'S' WHERE PlaCon = '2112'");
        p->refresh();
        QVERIFY(p->findKey(DbValue(QStringLiteral("2112"))));
        p->edit();
        p->fieldByName("PlaTaxoCode").setAsInteger(1);
        QVERIFY(f_->grelhaPlanoTaxonomiasM->post());
        // Posting code 1 from the M grid stores "M1": the framework is taken from the page, not
        // kept from the row.
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT PlaTaxoType || PlaTaxoCode FROM PLA_GER WHERE PlaCon = '2112'").toString(), "M1");
    }

    // The assignment asks first; No changes nothing, Yes gives the whole chart the page's framework.
    void atribuirTaxonomias()
    {
        // The whole chart starts in framework M.
        DM->DatabaseFirma.execSQL("UPDATE PLA_GER SET PlaTaxoType = 'M'");
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrNo); });
        // Answered No, there is a single question captioned "Taxonomias", and no account is moved
        // to S.
        f_->btnCalcTaxoS();
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT count(*) FROM PLA_GER WHERE PlaTaxoType = 'S'").toInt64(), 0);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.caption, "Taxonomias");
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrYes); });
        // Answered Yes, every account is in S, and account 11 has Taxonomias_S's code for 11.
        f_->btnCalcTaxoS();
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT count(*) FROM PLA_GER WHERE PlaTaxoType <> 'S'").toInt64(), 0);
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT PlaTaxoCode FROM PLA_GER WHERE PlaCon = '11'").toString(),
                 DM->DatabaseFirma.selectValue("SELECT Taxonomia FROM Taxonomias_S WHERE Conta = '11'").toString());
        QVERIFY(DM->TaxoSync);

        // Stopped on the way: told, and the chart stays in framework S.
        DM->DatabaseFirma.execSQL("CREATE TRIGGER falha BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = '2112' "
                                  "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
        // The seam is reset so the count covers only this run: the question and the failure
        // message.
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrYes); });
        f_->btnCalcTaxoMicro();
        DM->DatabaseFirma.execSQL("DROP TRIGGER falha");
        // After the failure, no account has left framework S, and TaxoSync is still set.
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT count(*) FROM PLA_GER WHERE PlaTaxoType <> 'S'").toInt64(), 0);
        QCOMPARE(mensagens().size(), 2);
        QVERIFY(mensagens().last().startsWith("Os códigos das taxonomias não foram atribuídos"));
        QVERIFY(DM->TaxoSync);
    }
};

// QTEST_MAIN creates the application and runs the private slots in their declared order, with init
// before each.
QTEST_MAIN(TstFrameTabelas)
#include "tst_frametabelas.moc"
