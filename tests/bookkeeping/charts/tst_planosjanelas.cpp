// The charts page and its windows over a copy of the sample company, with every question answered
// through the modal seam: the editors' refusals and focus, the delete dialogue, the balance
// evolution window, and the chart printing from its options to the rendered page.
#include "bookkeeping/charts/formmapaplanos.h"
#include "bookkeeping/charts/formplanoanainserir.h"
#include "bookkeeping/charts/formplanocusinserir.h"
#include "bookkeeping/charts/formplanogerinserir.h"
#include "bookkeeping/charts/formplanossaldosevo.h"
#include "bookkeeping/charts/tframeplanos.h"
#include "platform/sys/modalseam.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/mostrarjanela.h"
#include "bookkeeping/tables/taxonomias.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "platform/db/db.h"
#include "platform/report/preparedreport.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datalookupcombo.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/radiomenu.h"
#include "reports/kit/kitfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Fifteen nines: the upper account code a print request is expected to carry when the range's end
// box is left empty, as in the first row of pedidoMapaPlanos_data.
const QString Nove15 = QStringLiteral("999999999999999");

// The texts of the questions asked so far, of one kind ("MsgDlg", "FormAvisoRed"...).
QStringList perguntas(const QString &tipo)
{
    // Questions are kept in the order they were asked, so a test can compare the whole list at
    // once; an empty list means nothing of that kind was asked since the last respostas call.
    QStringList r;
    for (const auto &a : modalseam::asked())
        if (a.question.kind == tipo)
            r << a.question.text;
    return r;
}

// A chart print's SQL file opened with its parameters.
void abrirPedido(TQuery &q, const TPedidoListagem &p, const QString &pasta)
{
    // The SQL text is read from the kit's copy folder under the request's file name, and every
    // parameter of the request is set before open(), so the query runs with that request's range,
    // kinds and order.
    CarregarSQLListagem(q, QDir(pasta).filePath(p.ficheiroSQL));
    for (const auto &[n, v] : p.parametros)
        q.setParam(n, v);
    q.open();
}

} // namespace

// Each test slot gets a fresh kit environment, a fresh owner for the windows and a preview hook
// that records instead of showing; every question is answered by respostas, so no test ever waits
// on a dialogue.
class TstPlanosJanelas : public QObject {
    Q_OBJECT
    // Owns the windows as the main window does: made on first use, the picker beside the editors.
    std::unique_ptr<QWidget> dono_;
    template <class T>
    T &janela()
    {
        // The windows belong to dono_, which init makes anew and cleanup resets, so no window
        // outlives the test that asked for it.
        return Janelas::De(dono_.get()).Obter<T>();
    }

    // Made per test in init; its pasta is the company copy the SQL files are read from, and
    // ficheiro() gives the path of a file in it to delete.
    std::unique_ptr<AmbienteKit> amb_;
    // Every prepared report handed to the preview hook, in order, so a count of 1 or 2 says how
    // many prints reached the screen.
    QList<report::PreparedReport> mostrados_;
    // The name=value pairs of the last shown report's variables only, since the hook clears the
    // list on each preview.
    QStringList variaveis_;

    // Empties the record of asked questions and answers each one by its kind: MsgDlg with msgDlg,
    // FormAvisoRed with aviso, FormApagarItem with apagar; any other kind gets nullopt and is left
    // to the seam. Calling it again mid-test, as contribuinteInvalido does after init, also
    // forgets what init's setup asked.
    void respostas(int msgDlg, int aviso = mrOk, int apagar = mrYes)
    {
        modalseam::reset();
        modalseam::setShowUnattended(true);
        modalseam::setResponder([=](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "MsgDlg")
                return msgDlg;
            if (q.kind == "FormAvisoRed")
                return aviso;
            if (q.kind == "FormApagarItem")
                return apagar;
            return std::nullopt;
        });
    }

    // An editor shown as the page shows it: the cursor already in insert or edit state.
    void mostrarEditor(TFormPlanoInserir *e, const std::function<void()> &accao)
    {
        // The accao runs while the editor is shown; anything the test needs from the shown window,
        // such as focus or table state, has to be read inside it.
        mostrar(*e, accao);
        // A refused save, a No answer or a plain look leaves the page's table in insert or edit;
        // it is cancelled so the next steps and the next test start from Browse.
        if (e->Cursor()->state() != TDataSetState::Browse)
            e->Cursor()->cancel();
    }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteKit>();
        QVERIFY(amb_->abriu);
        // Opens the common tables on the current company session; the test stops here if they
        // cannot be opened.
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        NomearFirma(QStringLiteral("Empresa de Exemplo, Lda."), QString());
        dono_ = std::make_unique<QWidget>();
        mostrados_.clear();
        // Prints end here instead of in a viewer: the prepared report is kept and the report's
        // variables written out as name=value, the value as its stored text, quotes included.
        VisorMapas.preview = [this](report::Report &r, const report::PreparedReport &p, const TOpcoesVisor &) {
            mostrados_ << p;
            variaveis_.clear();
            for (const auto &e : r.variables.entries())
                variaveis_ << e.name + QLatin1Char('=') + e.value.toString();
        };
        // By default every message box is answered Ok, every warning Ok and every delete
        // confirmation Yes.
        respostas(mrOk);
    }
    void cleanup()
    {
        // The windows go first, then the registry entries, which in some tests capture the
        // finished test's locals by reference and must not be reached by a later one, then the
        // unattended switch, then the environment.
        dono_.reset();
        Registo().Limpar();
        modalseam::setShowUnattended(false);
        amb_.reset();
    }

    // A reflection that is missing or not a movement account stops the save with its message, on
    // the field at fault; the row stays in insert.
    void reflexaoRecusada_data()
    {
        QTest::addColumn<QString>("ana");
        QTest::addColumn<QString>("cus");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // Each row faults one field: the third gives 911 so that only the cost centre is at fault,
        // and the fourth leaves the analytic reflection empty, which the row expects to pass
        // without a message.
        QTest::newRow("analitica em falta") << "9999" << "" << "A conta Analítica não existe (Conta 9999)" << "EditAna";
        QTest::newRow("analitica de razao") << "91" << "" << "A conta Analítica não é de movimento (Conta 91)" << "EditAna";
        QTest::newRow("centro em falta") << "911" << "0999" << "O Centro de Custo não existe (Conta 0999)" << "EditCus";
        QTest::newRow("centro de razao") << "" << "01" << "O Centro de Custo não é de movimento (Conta 01)" << "EditCus";
    }
    void reflexaoRecusada()
    {
        QFETCH(QString, ana);
        QFETCH(QString, cus);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // The page's table is put in insert with movement type before the editor is shown, as
        // mostrarEditor expects.
        TFormPlanoGerInserir *e = &janela<TFormPlanoGerInserir>();
        DM->tbPlaGer->insert();
        DM->tbPlaGer->fieldByName("PlaTip").setAsString("M");
        QString focado;
        bool aberto = false;
        TDataSetState estado = TDataSetState::Browse;
        mostrarEditor(e, [&] {
            escreverTexto(e->EditConta, "6987");
            escreverTexto(e->EditDescritivo, "Teste");
            escreverTexto(e->EditAna, ana);
            escreverTexto(e->EditCus, cus);
            // 6987 and Teste are valid, so the only fault the save meets is the reflection of the
            // row.
            e->btnGravarClick();
            // Read inside the accao because mostrarEditor cancels the insert once it returns.
            focado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            aberto = e->isVisible();
            // Still Insert here, before the cancel, proves the refusal did not post or cancel the
            // row.
            estado = DM->tbPlaGer->state();
        });
        // Exactly one message: the save stops at the first fault and asks nothing else.
        QCOMPARE(perguntas("MsgDlg"), QStringList{mensagem});
        QCOMPARE(focado, foco);
        QVERIFY(aberto);
        QCOMPARE(estado, TDataSetState::Insert);
        // The selection table has no 6987, so nothing reached the database.
        QVERIFY(!DM->tbSelPlaGer->findKey(DbValue(QString("6987"))));
    }

    // An invalid Portuguese tax number: Yes keeps it and saves, No goes back to it unsaved.
    void contribuinteInvalido_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("gravada");
        QTest::newRow("sim") << int(mrYes) << true;
        QTest::newRow("nao") << int(mrNo) << false;
    }
    void contribuinteInvalido()
    {
        QFETCH(int, resposta);
        QFETCH(bool, gravada);
        // The tax number question is a MsgDlg, so the row's Yes or No is its answer; warnings and
        // deletes keep their defaults.
        respostas(resposta);
        TFormPlanoGerInserir *e = &janela<TFormPlanoGerInserir>();
        DM->tbPlaGer->insert();
        DM->tbPlaGer->fieldByName("PlaTip").setAsString("M");
        QString focado;
        mostrarEditor(e, [&] {
            escreverTexto(e->EditConta, "21199");
            escreverTexto(e->EditDescritivo, "Cliente novo");
            // The row's expectations treat 123456780 as invalid for Portugal.
            escreverTexto(e->EditContrib, "123456780");
            e->EditDescritivo->setFocus(); // leaving the tax number gives the country
            // Lets the focus change be handled, so the exit from the tax box runs before the save
            // and fills the country.
            QCoreApplication::processEvents();
            e->btnGravarClick();
            focado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        const QStringList p = perguntas("MsgDlg");
        // One question only: the save asks about the tax number once and nothing more, with either
        // answer.
        QCOMPARE(p.size(), 1);
        QVERIFY(p.first().startsWith("Esse Número de Contribuinte é inválido para Portugal."));
        // The first question of any kind is the tax number one, so no warning came before it.
        QCOMPARE(modalseam::asked().first().question.caption, QStringLiteral("Contribuinte inválido"));
        // findKey also moves tbSelPlaGer onto the new row, which the field checks below read.
        QCOMPARE(DM->tbSelPlaGer->findKey(DbValue(QString("21199"))), gravada);
        if (gravada) {
            // PT was filled when the focus left the tax box, not typed by the test.
            QCOMPARE(DM->tbSelPlaGer->fieldByName("PlaPais").asString(), QStringLiteral("PT"));
            QCOMPARE(DM->tbSelPlaGer->fieldByName("PlaContrib").asString(), QStringLiteral("123456780"));
        } else {
            // On No the row is not saved and the cursor goes back to the tax number to be
            // corrected.
            QCOMPARE(focado, QStringLiteral("EditContrib"));
        }
    }

    // A wrong code, then the pointer on "&Sair" and a click: closed, no structure message.
    void sairDepoisDeCodigoErrado()
    {
        TFormPlanoGerInserir *e = &janela<TFormPlanoGerInserir>();
        DM->tbPlaGer->insert();
        DM->tbPlaGer->fieldByName("PlaTip").setAsString("M");
        bool aberto = true;
        mostrarEditor(e, [&] {
            // A general account starting with 0 is refused by the code check, as
            // codigoErradoSeguraFoco shows.
            escreverTexto(e->EditConta, "0123");
            QEvent entrar(QEvent::Enter);
            // The pointer enters &Sair before the focus leaves the code box; the test expects
            // that, with the pointer there, leaving the code box asks nothing.
            QCoreApplication::sendEvent(e->btnSair, &entrar);
            // Moving the focus off EditConta is what would otherwise run the code check.
            e->btnSair->setFocus();
            QCoreApplication::processEvents();
            QTest::mouseClick(e->btnSair, Qt::LeftButton);
            QCoreApplication::processEvents();
            aberto = e->isVisible();
        });
        QVERIFY(!aberto);
        // No message at all, neither the code check nor any structure message, before the window
        // closed.
        QVERIFY(perguntas("MsgDlg").isEmpty());
        QCOMPARE(DM->tbPlaGer->state(), TDataSetState::Browse);
    }

    // Leaving the code box elsewhere runs the check and keeps the focus on the code.
    void codigoErradoSeguraFoco()
    {
        // Same wrong code as above, but here the focus goes to a field rather than to &Sair.
        TFormPlanoGerInserir *e = &janela<TFormPlanoGerInserir>();
        DM->tbPlaGer->insert();
        DM->tbPlaGer->fieldByName("PlaTip").setAsString("M");
        QString focado;
        mostrarEditor(e, [&] {
            escreverTexto(e->EditConta, "0123");
            e->EditDescritivo->setFocus();
            QCoreApplication::processEvents();
            // Read while the editor is up; the check must have put the focus back on EditConta.
            focado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        // The general chart accepts no code beginning with 0 or 9, the digits the other charts'
        // codes begin with in these tests.
        QCOMPARE(perguntas("MsgDlg"),
                 QStringList{"As contas da Contabilidade Geral não podem começar por \"0\" ou \"9\""});
        QCOMPARE(focado, QStringLiteral("EditConta"));
    }

    // The editor's save from the window: ancestors proposed, typed, created with the account.
    void gravarComAcumuladoras()
    {
        TFormPlanoCusInserir *e = &janela<TFormPlanoCusInserir>();
        DM->tbPlaCus->insert();
        DM->tbPlaCus->fieldByName("CusTip").setAsString("M");
        QString razao, intermedia;
        bool razaoActiva = false;
        mostrarEditor(e, [&] {
            // From 0771 the editor proposes its ancestors when the focus leaves the box: ledger 07
            // from the first two characters, intermediate 077 from the first three.
            escreverTexto(e->EditConta, "0771");
            e->EditDescritivo->setFocus();
            QCoreApplication::processEvents();
            razao = e->EditRazaoCodigo->text();
            intermedia = e->EditIntermediaCodigo->text();
            // The ledger description box is enabled, so a description for a new ledger 07 is asked
            // for.
            razaoActiva = e->EditRazaoDescricao->isEnabled();
            escreverTexto(e->EditDescritivo, "Loja do Porto");
            e->btnGravarClick(); // ledger description missing
            escreverTexto(e->EditRazaoDescricao, "Lojas");
            // The second save passes: only one message in all, from the first save.
            e->btnGravarClick();
        });
        QCOMPARE(razao, QStringLiteral("07"));
        QCOMPARE(intermedia, QStringLiteral("077"));
        QVERIFY(razaoActiva);
        QCOMPARE(perguntas("MsgDlg"), QStringList{"Preencha a descrição da nova conta de Razão"});
        // Ledger 07 is created with type R, while 077 is not saved as an account at all.
        QVERIFY(DM->tbSelPlaCus->findKey(DbValue(QString("07"))));
        QCOMPARE(DM->tbSelPlaCus->fieldByName("CusTip").asString(), QStringLiteral("R"));
        QVERIFY(!DM->tbSelPlaCus->findKey(DbValue(QString("077"))));
        // After the save the page's cursor stands on the new account 0771.
        QCOMPARE(DM->tbPlaCus->fieldByName("CusCon").asString(), QStringLiteral("0771"));
    }

    // The picker creates an account on the spot through the editor: the picker's caption, the
    // reflections hidden, the code handed in saved, and the picker then stands on it.
    void contaNovaDoSeleccionador()
    {
        TFormLancamentosSelConta *sel = &janela<TFormLancamentosSelConta>();
        TFormPlanoAnaInserir *e = &janela<TFormPlanoAnaInserir>();
        QString titulo;
        bool reflexoes = true;
        // Opening "FormPlanoAnaInserir" through the registry now shows the editor and acts in it
        // while it is up; the test's locals are captured by reference, which cleanup's Limpar
        // drops.
        Registo().RegistarJanela("FormPlanoAnaInserir", [&](QWidget *) {
            return mostrar(*e, [&] {
                titulo = e->windowTitle();
                reflexoes = e->GroupReflexoes->isVisible();
                // No code is typed: the editor gets 9199 from the picker's search text.
                escreverTexto(e->EditDescritivo, "Secção nova");
                e->btnGravarClick();
            });
        });
        EscolhaConta escolha;
        // EscolherConta opens the picker on the analytic page with 9199 as its text; while it is
        // up, NovaConta opens the registered editor and btnSeleccionarClick picks the account just
        // made.
        mostrarPor(*sel, [&] { escolha = EscolherConta(dono_.get(), {.pagina = TFormLancamentosSelConta::PagAnalitico, .texto = "9199"}); },
                   [&] {
                       sel->NovaConta(TFormLancamentosSelConta::PagAnalitico);
                       sel->btnSeleccionarClick();
                   });
        QCOMPARE(escolha.codigo, QStringLiteral("9199"));
        // The editor's title when called from the picker, leading space included.
        QCOMPARE(titulo, QStringLiteral(" Nova conta ..."));
        QVERIFY(!reflexoes);
        QVERIFY(DM->tbSelPlaAna->findKey(DbValue(QString("9199"))));
        // Made as a movement account with the description typed in the editor.
        QCOMPARE(DM->tbSelPlaAna->fieldByName("AnaTip").asString(), QStringLiteral("M"));
        QCOMPARE(DM->tbSelPlaAna->fieldByName("AnaDes").asString(), QStringLiteral("Secção nova"));
    }

    // A new general account, from the picker or from the charts page, shows and keeps the taxonomy
    // that the assignment of the whole chart gives it afterwards; a taxonomy the user chose is kept
    // through a change of code.
    void taxonomiaDaContaNova_data()
    {
        QTest::addColumn<bool>("doSeleccionador");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("outraConta");   // typed over the first before saving
        QTest::addColumn<int>("escolhida");        // 0: left as proposed
        // In the picker rows the code comes from the picker's text and no other code is typed over
        // it.
        QTest::newRow("cliente pelo seleccionador") << true << "2118801" << "" << 0;
        QTest::newRow("fornecedor pelo seleccionador") << true << "2218802" << "" << 0;
        // The code is typed, left, then replaced with 62267 and left again, so the proposal has to
        // follow the second code.
        QTest::newRow("gasto pela pagina, codigo mudado") << false << "2118803" << "62267" << 0;
        // The user picks the taxonomy with data 1 before changing the code; the change must not
        // replace that choice.
        QTest::newRow("escolhida pelo utilizador") << false << "2218804" << "62267" << 1;
    }
    void taxonomiaDaContaNova()
    {
        QFETCH(bool, doSeleccionador);
        QFETCH(QString, conta);
        QFETCH(QString, outraConta);
        QFETCH(int, escolhida);
        TFormPlanoGerInserir *e = &janela<TFormPlanoGerInserir>();
        QVariant mostrada;
        const auto editar = [&] {
            // From the picker the code is already in the box, so only the page's path types it.
            if (!doSeleccionador)
                escreverTexto(e->EditConta, conta);
            e->EditDescritivo->setFocus();
            QCoreApplication::processEvents();
            if (escolhida)
                e->EditTaxonomia->setCurrentIndex(e->EditTaxonomia->findData(escolhida));
            if (!outraConta.isEmpty()) {
                escreverTexto(e->EditConta, outraConta);
                e->EditDescritivo->setFocus();
                QCoreApplication::processEvents();
            }
            // Read after the last code change, just before saving: what the user sees when the
            // account is saved.
            mostrada = e->EditTaxonomia->currentData();
            escreverTexto(e->EditDescritivo, "Conta nova");
            e->btnGravarClick();
        };
        if (doSeleccionador) {
            TFormLancamentosSelConta *sel = &janela<TFormLancamentosSelConta>();
            // The picker path opens the editor through the registry, where it runs the same editar
            // steps.
            Registo().RegistarJanela("FormPlanoGerInserir", [&](QWidget *) { return mostrar(*e, editar); });
            mostrarPor(*sel, [&] { EscolherConta(dono_.get(), {.texto = conta}); }, [&] {
                sel->NovaConta(TFormLancamentosSelConta::PagGeral);
                sel->btnSeleccionarClick();
            });
        } else {
            DM->tbPlaGer->insert();
            DM->tbPlaGer->fieldByName("PlaTip").setAsString("M");
            mostrarEditor(e, editar);
        }
        // The code saved is the second one when a row types one over the first.
        const QString gravada = outraConta.isEmpty() ? conta : outraConta;
        // No message at all; if any, their texts are printed with the failure.
        QVERIFY2(perguntas("MsgDlg").isEmpty(), qPrintable(perguntas("MsgDlg").join('\n')));
        TDatabase &db = DM->DatabaseFirma;
        const auto taxonomia = [&db, &gravada] {
            // Gives type and code joined by a colon, M:1 for the row where the user chose 1.
            return db.selectValue("SELECT PlaTaxoType || ':' || PlaTaxoCode FROM PLA_GER WHERE PlaCon = ?", {gravada}).toString();
        };
        const QString depoisDeGravar = taxonomia();
        // The taxonomy shown at save time is the one stored.
        QCOMPARE(mostrada.toString(), depoisDeGravar.section(':', 1));
        if (escolhida) {
            QCOMPARE(depoisDeGravar, QStringLiteral("M:%1").arg(escolhida));
            return;
        }
        // A proposal was stored even where the user chose nothing.
        QVERIFY2(!depoisDeGravar.section(':', 1).isEmpty(), qPrintable(depoisDeGravar));
        // Assigning taxonomies to the whole general chart afterwards must give the new account the
        // same one its save stored.
        taxonomias::Atribuir(db, QStringLiteral("M"));
        QCOMPARE(depoisDeGravar, taxonomia());
    }

    // Deleting: a class is refused; a ledger with totals shows both warnings, then the confirmation.
    void apagar_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<bool>("confirmacao");
        // A class cannot be deleted: one MsgDlg, no warning, no confirmation, and the account
        // stays.
        QTest::newRow("classe") << "2" << QStringList{} << false;
        // A ledger with values gets both warnings, then the confirmation, answered Yes by default,
        // and is deleted; an intermediate only gets the movements warning.
        QTest::newRow("razao com valores") << "21" << QStringList{"A conta é de Razão", "A conta já tem Movimentos"} << true;
        QTest::newRow("intermedia com valores") << "211" << QStringList{"A conta já tem Movimentos"} << true;
    }
    void apagar()
    {
        QFETCH(QString, conta);
        QFETCH(QStringList, avisos);
        QFETCH(bool, confirmacao);
        TFramePlanos frame;
        // ApagarConta acts on the page's current row, so the cursor is moved onto the account
        // first.
        QVERIFY(DM->tbPlaGer->findKey(DbValue(conta)));
        frame.ApagarConta(1);
        QStringList titulos;
        // Warnings are told apart by their captions, not their texts.
        for (const auto &a : modalseam::asked())
            if (a.question.kind == "FormAvisoRed")
                titulos << a.question.caption;
        QCOMPARE(titulos, avisos);
        QCOMPARE(perguntas("FormApagarItem").size(), confirmacao ? 1 : 0);
        // The account is gone exactly when the confirmation was asked and answered Yes.
        QCOMPARE(DM->tbSelPlaGer->findKey(DbValue(conta)), !confirmacao);
        if (!confirmacao)
            QCOMPARE(perguntas("MsgDlg"), QStringList{"Não pode apagar contas deste tipo"});
    }

    // Ordering by description moves the cursor's index and the grid's column for typing; entering
    // the page puts the code order back.
    void ordenarPorDescricao()
    {
        TFramePlanos frame;
        frame.resize(900, 500);
        // The page is prepared as when it is shown before the window is exposed.
        frame.PaginaMostrada();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Item 1 of the general order group orders by description.
        frame.RadioGroupGerClick(1);
        QCOMPARE(DM->tbPlaGer->indexName(), QStringLiteral("ixPlaDes"));
        const TDataSetModel *m = frame.grelhaGeral->dataSetModel();
        // The grid's current column moves to the description, the column the new order searches
        // by.
        QCOMPARE(frame.grelhaGeral->view()->currentIndex().column(), m->columnOfField("PlaDes"));
        DM->tbPlaGer->first();
        const QString primeira = DM->tbPlaGer->fieldByName("PlaDes").asString();
        DM->tbPlaGer->next();
        // Only the first two rows are compared, case-folded, so an upper-case word does not sort
        // before a lower-case one.
        QVERIFY(primeira.toCaseFolded() <= DM->tbPlaGer->fieldByName("PlaDes").asString().toCaseFolded());
        // Entering the page puts the code index back, checks the code radio and returns the grid
        // to the code column.
        frame.TabControlPlanosEnter();
        QCOMPARE(DM->tbPlaGer->indexName(), QStringLiteral("ixPlaCon"));
        QVERIFY(frame.RadioGroupGerConta->isChecked());
        QCOMPARE(frame.grelhaGeral->view()->currentIndex().column(), m->columnOfField("PlaCon"));
    }

    // The total columns take the place of the reflections and back.
    void mostrarValores()
    {
        TFramePlanos frame;
        frame.PaginaMostrada();
        TDataSetModel *m = frame.grelhaGeral->dataSetModel();
        QVERIFY(m);
        // Four flags, one per column, 1 when the model has it: 1100 means both reflections shown
        // and both totals hidden.
        const auto visiveis = [m] {
            return QStringList{QString::number(m->columnOfField("PlaAna") >= 0), QString::number(m->columnOfField("PlaCus") >= 0),
                               QString::number(m->columnOfField("TotalDebitos") >= 0),
                               QString::number(m->columnOfField("TotalCreditos") >= 0)}
                .join("");
        };
        QCOMPARE(visiveis(), QStringLiteral("1100"));
        // Each click swaps the reflections for the totals; a second click restores them.
        frame.CheckBoxMostrarValoresGeral->click();
        QCOMPARE(visiveis(), QStringLiteral("0011"));
        frame.CheckBoxMostrarValoresGeral->click();
        QCOMPARE(visiveis(), QStringLiteral("1100"));
        // Footer 2 counts every row in PLA_GER, as N Contas.
        QCOMPARE(frame.grelhaGeral->footerText(2),
                 QStringLiteral("%1 Contas").arg(DM->DatabaseFirma.selectValue("SELECT COUNT(*) FROM PLA_GER").toInt64()));
    }

    // Amounts are given in units, where 5000 is the row's half unit: below that in size they are
    // drawn light grey, from +5000 in the colour given, from -5000 in red. For example 4999 and
    // -4999 are both grey, -5000 is red.
    void coresDosTotais_data()
    {
        QTest::addColumn<qint64>("unidades");
        QTest::addColumn<QString>("cor");
        QTest::newRow("positivo") << qint64(12345678) << "#000000";
        QTest::newRow("zero") << qint64(0) << "#e0e0e0";
        QTest::newRow("menos de meia unidade") << qint64(4999) << "#e0e0e0";
        QTest::newRow("meia unidade") << qint64(5000) << "#000000";
        QTest::newRow("negativo pequeno") << qint64(-4999) << "#e0e0e0";
        QTest::newRow("negativo") << qint64(-5000) << "#c00000";
    }
    void coresDosTotais()
    {
        QFETCH(qint64, unidades);
        QFETCH(QString, cor);
        // Black is passed as the colour given, so positive rows expect #000000.
        QCOMPARE(TFramePlanos::CorTotal(Montante::fromUnidades(unidades), Qt::black).name(), cor);
    }

    // The balance evolution of an account of the sample company: rows of periods 0 to 14, footers
    // equal to its totals over those periods, navigator moving the page's cursor.
    void saldosEvolutivos()
    {
        TFormPlanosSaldosEvo janela;
        // Chart 1 is the general chart here, as the print title Saldos Evolutivos - Plano Geral
        // shows.
        janela.Plano = 1;
        QVERIFY(DM->tbPlaGer->findKey(DbValue(QString("21"))));
        Montante deb, cre;
        // Sums periods 0 to 14 of the current account straight from the page's table, debits with
        // true and credits with false, to compare with the window's footers.
        for (int p = 0; p < 15; ++p) {
            deb += DM->tbPlaGer->fieldByName(nomeSlot(Plano::Geral, true, p)).asCurrency();
            cre += DM->tbPlaGer->fieldByName(nomeSlot(Plano::Geral, false, p)).asCurrency();
        }
        // A nonzero debit total makes the footer comparison mean something.
        QVERIFY(!deb.isZero());
        janela.CalcularSaldosEvolutivos();
        QCOMPARE(janela.Conta, QStringLiteral("21"));
        QVERIFY(!janela.btnDiario->isEnabled());
        // One row per period, 0 to 14.
        QCOMPARE(janela.tbSaldosEvolutivos->recordCount(), 15);
        QCOMPARE(janela.grelhaSaldos->footerSum(1), deb);
        QCOMPARE(janela.grelhaSaldos->footerSum(2), cre);
        QCOMPARE(janela.grelhaSaldos->footerText(0), QStringLiteral("Total"));
        // The footer's debit total is drawn green, its credit total maroon.
        janela.resize(640, 500);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const QImage img = janela.grelhaSaldos->grab().toImage();
        QTableView *v = janela.grelhaSaldos->view();
        // Scans the bottom 24 pixel rows across the column's width for dark pixels whose red and
        // green differ by more than 40, keeping the last one found. Footer green (0,128,0) has
        // lightness 64 and passes; black text fails the difference test and is ignored.
        const auto tinta = [&](int coluna) {
            // The column's position is in the view's viewport, so it is mapped into grelhaSaldos,
            // whose image is scanned.
            const int x0 = v->mapTo(janela.grelhaSaldos, QPoint(v->columnViewportPosition(coluna), 0)).x();
            QColor achada;
            for (int y = img.height() - 24; y < img.height(); ++y)
                for (int x = x0; x < x0 + v->columnWidth(coluna); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.lightness() < 140 && (c.green() > c.red() + 40 || c.red() > c.green() + 40))
                        achada = c;
                }
            return achada;
        };
        QVERIFY(tinta(1).green() > tinta(1).red());
        QVERIFY(tinta(2).red() > tinta(2).green());
        janela.hide();
        // The window follows the page's cursor: moving it and recalculating gives the next
        // account.
        DM->tbPlaGer->next();
        janela.CalcularSaldosEvolutivos();
        QCOMPARE(janela.Conta, DM->tbPlaGer->fieldByName("PlaCon").asString());
        QVERIFY(janela.LabelConta->text().startsWith("Conta " + janela.Conta + " :   "));

        // The print reaches the preview hook, which records the report and its variables.
        janela.btnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        // Variable values are stored as quoted text, hence the quotes inside.
        QVERIFY(variaveis_.contains("Titulo='Saldos Evolutivos - Plano Geral'"));
        QStringList textos;
        for (const auto &i : mostrados_.last().pages.front().items)
            textos << i.text;
        // Abe and Enc are among the first page's texts.
        QVERIFY(textos.contains("Abe"));
        QVERIFY(textos.contains("Enc"));
    }

    // Two report windows printing in turn, each in a report of its own: the balance window's rows
    // never reach the chart listing, and the listing leaves the balance window's report as it was.
    void cadaJanelaComOSeuMapa()
    {
        TFormPlanosSaldosEvo saldos;
        saldos.Plano = 1;
        QVERIFY(DM->tbPlaGer->findKey(DbValue(QString("21"))));
        saldos.CalcularSaldosEvolutivos();
        // No report exists until the window first prints.
        QVERIFY(!saldos.MapaImpresso()); // made when the window first prints
        saldos.btnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        const ImpressaoMapa *mapaSaldos = saldos.MapaImpresso();
        QVERIFY(mapaSaldos);
        // The balance window's report has its own dataset for the period rows.
        QVERIFY(mapaSaldos->relatorio.datasets.indexOf("frxSaldosEvolutivos") >= 0);

        TFormMapaPlanos *planos = &janela<TFormMapaPlanos>();
        planos->FormShow();
        planos->EditIni->setText("21");
        planos->EditFim->setText("2119");
        planos->BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 2);
        const ImpressaoMapa *mapaPlanos = planos->MapaImpresso();
        // The chart listing prints through a report object of its own, not the balance window's.
        QVERIFY(mapaPlanos && mapaPlanos != mapaSaldos);
        QCOMPARE(mapaPlanos->relatorio.datasets.indexOf("frxSaldosEvolutivos"), -1);
        QVERIFY(!mapaPlanos->relatorio.variables.contains("Titulo"));
        // The listing's print left the balance report's title, variables and prepared page as they
        // were.
        QCOMPARE(mapaSaldos->relatorio.variables.value("Titulo").toString(), QStringLiteral("'Saldos Evolutivos - Plano Geral'"));
        QVERIFY(!mapaSaldos->relatorio.variables.contains("Nivel do Plano"));
        QVERIFY(mapaSaldos->preparado.pageTexts(0).contains("Abe"));
    }

    // The print request: files by chart, empty range fields and the order box.
    void pedidoMapaPlanos_data()
    {
        QTest::addColumn<int>("plano");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("alfabetica");
        // Each row's result joins the SQL file name, the range start and end, the kinds and the
        // order with a bar.
        QTest::addColumn<QString>("esperado"); // sql | I | F | TIPOS | ORDEM
        // Empty range boxes become 0 and fifteen nines; level 3 gives kinds 4 and the alphabetical
        // box order 3.
        QTest::newRow("vazios e alfabetica") << 0 << 3 << "" << "" << true << "MapaPlanoGeral.sql|0|" + Nove15 + "|4|3";
        QTest::newRow("razao por conta") << 1 << 0 << "91" << "92" << false << "MapaPlanoAnalitico.sql|91|92|1|2";
        // Kinds is the level plus one and the order is 2 by code or 3 alphabetical, as the three
        // rows show.
        QTest::newRow("custos intermedio") << 2 << 1 << "" << "02" << false << "MapaPlanoCustos.sql|0|02|2|2";
    }
    void pedidoMapaPlanos()
    {
        QFETCH(int, plano);
        QFETCH(int, nivel);
        QFETCH(QString, ini);
        QFETCH(QString, fim);
        QFETCH(bool, alfabetica);
        QFETCH(QString, esperado);
        TFormMapaPlanos *j = &janela<TFormMapaPlanos>();
        j->FormShow();
        j->RadioGroupPlano->setItemIndex(plano);
        j->RadioGroupNivel->setItemIndex(nivel);
        j->EditIni->setText(ini);
        j->EditFim->setText(fim);
        j->CheckBoxOrdem->setChecked(alfabetica);
        // The request is built from the window's options alone, without printing.
        const TPedidoListagem p = PedidoMapaPlanos(j->Opcoes());
        const QString obtido = QStringList{QFileInfo(p.ficheiroSQL).fileName(), p.parametro("Par_CONTA_I").toString(),
                                           p.parametro("Par_CONTA_F").toString(),
                                           QString::number(p.parametro("Par_TIPOS").toInt64()),
                                           QString::number(p.parametro("Par_ORDEM").toInt64())}
                                   .join('|');
        QCOMPARE(obtido, esperado);
        QCOMPARE(p.variavel("Nivel do Plano").toInt(), nivel + 1);
        QCOMPARE(p.variavel("Ordem do Plano").toInt(), alfabetica ? 3 : 2);
        // The template shares its base name with the SQL file, MapaPlanoGeral with MapaPlanoGeral.
        QCOMPARE(QFileInfo(p.modelo).completeBaseName(), QFileInfo(p.ficheiroSQL).completeBaseName());
    }

    // Every SQL file at every level and order on the sample company: only the kinds of the level,
    // inside the range, in the order asked, and every account at level 4.
    void ficheirosSQL()
    {
        static const char *prefixos[] = {"Pla", "Ana", "Cus"};
        static const char *tabelas[] = {"PLA_GER", "PLA_ANA", "PLA_CUS"};
        for (int plano = 0; plano < 3; ++plano)
            for (int nivel = 0; nivel < 4; ++nivel)
                for (bool alfabetica : {false, true}) {
                    const QString pre = QLatin1String(prefixos[plano]);
                    TOpcoesMapaPlanos o;
                    o.plano = plano;
                    o.nivel = nivel;
                    o.alfabetica = alfabetica;
                    const TPedidoListagem p = PedidoMapaPlanos(o);
                    TQuery q(&DM->DatabaseFirma);
                    abrirPedido(q, p, amb_->pasta.path());
                    int linhas = 0;
                    QString anterior;
                    for (q.first(); !q.eof(); q.next(), ++linhas) {
                        const QString tipo = q.fieldByName(pre + "Tip").asString();
                        const QString con = q.fieldByName(pre + "Con").asString();
                        // Level 3 admits every account; classes and ledgers are admitted at any
                        // level; intermediates only at level 2, or at level 1 when their code has
                        // three characters, so a four-character intermediate is refused at level
                        // 1.
                        const bool admitido = nivel == 3 || tipo == "C" || tipo == "R"
                            || (tipo == "I" && (nivel == 2 || (nivel == 1 && con.size() == 3)));
                        QVERIFY2(admitido, qPrintable(QStringLiteral("%1 %2 nível %3").arg(tipo, con).arg(nivel)));
                        const QString chave = alfabetica ? q.fieldByName(pre + "Des").asString().toCaseFolded() + '\x01' + con : con;
                        // In code order the codes must rise strictly, which also rules out a
                        // repeated row.
                        if (!alfabetica)
                            QVERIFY2(anterior < chave, qPrintable(anterior + " / " + chave));
                        anterior = chave;
                    }
                    // Every chart, level and order gives at least one row on the sample company.
                    QVERIFY(linhas > 0);
                    // At level 3 the listing holds every account of the chart.
                    if (nivel == 3)
                        QCOMPARE(qint64(linhas),
                                 DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabelas[plano])).toInt64());
                }
    }

    // Alphabetical order: case does not part equal words, and the code settles ties.
    void ordemAlfabetica()
    {
        // Three accounts share one word in different cases and a fourth comes first
        // alphabetically, all inside the range below.
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_CUS (CusTip, CusCon, CusDes) VALUES ('M', '0992', 'zeta'), "
                                  "('M', '0991', 'Zeta'), ('M', '0993', 'ZETA'), ('M', '0990', 'Alfa')");
        TOpcoesMapaPlanos o;
        o.plano = 2;
        // As text, 0990 to 0993 fall between 099 and 0999.
        o.contaIni = "099";
        o.contaFim = "0999";
        o.alfabetica = true;
        const TPedidoListagem p = PedidoMapaPlanos(o);
        TQuery q(&DM->DatabaseFirma);
        abrirPedido(q, p, amb_->pasta.path());
        QStringList codigos;
        for (q.first(); !q.eof(); q.next())
            codigos << q.fieldByName("CusCon").asString();
        // Alfa first; the three zetas, equal regardless of case, follow their codes 0991, 0992,
        // 0993 whatever their case.
        QCOMPARE(codigos, (QStringList{"0990", "0991", "0992", "0993"}));
    }

    // The chart printed through the window: the page lists the accounts of the range.
    void imprimirPlano()
    {
        TFormMapaPlanos *j = &janela<TFormMapaPlanos>();
        j->FormShow();
        j->RadioGroupPlano->setItemIndex(0);
        // Level 3 prints every kind of account in the range; the report variables show it as level
        // 4, with order 2 by code.
        j->RadioGroupNivel->setItemIndex(3);
        j->EditIni->setText("21");
        j->EditFim->setText("2119");
        j->BtnImprimirClick();
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY(variaveis_.contains("Nivel do Plano=4"));
        QVERIFY(variaveis_.contains("Ordem do Plano=2"));
        QStringList textos;
        for (const auto &pg : mostrados_.last().pages)
            for (const auto &i : pg.items)
                textos << i.text;
        // Accounts from 21 up to 2119, ledger through movement, are on the printed pages.
        for (const char *c : {"21", "211", "2111", "21111", "2112"})
            QVERIFY2(textos.contains(QLatin1String(c)), c);
        QVERIFY(textos.contains("Clientes c/c"));
        // 22 lies past 2119 and is not printed.
        QVERIFY(!textos.contains("22"));
    }

    // A missing SQL file or template: the file is named and no report is shown, not even the rows
    // the window's query held from an earlier print.
    void ficheiroEmFalta_data()
    {
        QTest::addColumn<QString>("ficheiro");
        QTest::newRow("SQL") << "System/SQL/MapaPlanoAnalitico.sql";
        QTest::newRow("modelo") << "System/Reports/MapaPlanoAnalitico.fr3";
    }
    void ficheiroEmFalta()
    {
        QFETCH(QString, ficheiro);
        // Deletes the file from the company copy; the check fails if it was not there.
        QVERIFY(QFile::remove(amb_->ficheiro(ficheiro)));
        TFormMapaPlanos *j = &janela<TFormMapaPlanos>();
        // Fills the window's query with a row from elsewhere, which must not be shown when the
        // print fails.
        j->Linhas().setSQL("SELECT 'outro mapa' AS AnaCon");
        j->Linhas().open();
        j->FormShow();
        // Chart 1 of the window is the analytic chart, whose files the rows delete.
        j->RadioGroupPlano->setItemIndex(1);
        j->BtnImprimirClick();
        QVERIFY(mostrados_.isEmpty());
        const QStringList p = perguntas("MsgDlg");
        QCOMPARE(p.size(), 1);
        // One message, naming the missing file.
        QVERIFY(p.first().contains(QFileInfo(ficheiro).fileName()));
    }

    // The page as a user sees it, written for a look when a folder is named.
    void aspecto()
    {
        TFramePlanos frame;
        frame.resize(1100, 600);
        frame.PaginaMostrada();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Images are written only when this variable names a folder; otherwise only the page's own
        // grab is checked.
        const QString pasta = qEnvironmentVariable("CALVINOR_TEST_OUT");
        const QImage img = frame.grab().toImage();
        QVERIFY(!img.isNull());
        if (!pasta.isEmpty()) {
            QDir().mkpath(pasta + "/tst_planosjanelas");
            img.save(pasta + "/tst_planosjanelas/planos.png");
            janela<TFormPlanoGerInserir>().grab().save(pasta + "/tst_planosjanelas/editor_geral.png");
            janela<TFormMapaPlanos>().grab().save(pasta + "/tst_planosjanelas/imprimir.png");
            TFormPlanosSaldosEvo saldos;
            saldos.Plano = 1;
            DM->tbPlaGer->findKey(DbValue(QString("21")));
            saldos.CalcularSaldosEvolutivos();
            saldos.grab().save(pasta + "/tst_planosjanelas/saldos.png");
            TFormPlanoGerInserir *e = &janela<TFormPlanoGerInserir>();
            DM->tbPlaGer->insert();
            DM->tbPlaGer->fieldByName("PlaTip").setAsString("M");
            mostrarEditor(e, [&] {
                escreverTexto(e->EditConta, "7211");
                // Proposes the ancestors at once, without leaving the code box, so the picture
                // shows them.
                e->PrepararAcumuladoras();
                e->grab().save(pasta + "/tst_planosjanelas/editor_nova.png");
            });
        }
    }
};

// Makes the test program's main for this class; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TstPlanosJanelas)
#include "tst_planosjanelas.moc"
