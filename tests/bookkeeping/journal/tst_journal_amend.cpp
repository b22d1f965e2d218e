// The amend and delete windows offscreen over a copy of the sample company 999/2019 at period 12,
// opened from the journal frame's buttons through the registry, answered through the modal seam.
// After every change the three charts' totals are what a rebuild from the journal gives.
#include "bookkeeping/banks/tframebancos.h"
#include "support/janelaprincipal.h"
#include "core/app/janelas.h"
#include "bookkeeping/journal/janelaprincipalexemplo.h"
#include "bookkeeping/journal/lancamentosapagar.h"
#include "bookkeeping/journal/lancamentosemendar.h"
#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/mostrarjanela.h"
#include "bookkeeping/journal/tframelancamentos.h"
#include "bookkeeping/posting/planos.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/report/reportexport.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "reports/kit/contextomapas.h"
#include "platform/ui/moneyedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

Montante M(const char *texto) { return *Montante::parse(QString::fromLatin1(texto)); }

// apagarLinha relies on a deleted row giving a null value here.
QVariant naLinha(qint64 id, const QString &coluna)
{
    return DM->DatabaseFirma.selectValue("SELECT " + coluna + " FROM PLA_MOV WHERE MovId = ?", {id}).toVariant();
}

// MovId of the line posted to conta in document mes/nint of the firm's file.
qint64 linhaDe(int mes, qint64 nint, const QString &conta)
{
    return DM->DatabaseFirma
        .selectValue("SELECT MovId FROM PLA_MOV WHERE MovMes = ? AND MovNint = ? AND MovCon = ?", {mes, nint, conta})
        .toInt64();
}

// nomeSlot names the chart column for the side and period, e.g. the December debit total of an
// account.
qint64 geral(const QString &conta, int periodo, bool debito)
{
    return DM->DatabaseFirma
        .selectValue(QStringLiteral("SELECT %1 FROM PLA_GER WHERE PlaCon = ?").arg(nomeSlot(Plano::Geral, debito, periodo)),
                     {conta})
        .toInt64();
}

// Every account's 32 totals, of the three charts.
QString totais()
{
    // For each chart, one string of "account:t1,t2,..." in account order, made by turning
    // listaSlots' ", " separators into SQL concatenation. Charts are separated by newlines, so any
    // changed total changes the result.
    QStringList r;
    for (Plano p : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(p);
        r << DM->DatabaseFirma
                 .selectValue(QStringLiteral("SELECT group_concat(%1 || ':' || %2, ' ') FROM (SELECT * FROM %3 ORDER BY %1)")
                                  .arg(QLatin1String(d.campoConta), listaSlots(p).replace(", ", " || ',' || "),
                                       QLatin1String(d.tabela)))
                 .toString();
    }
    return r.join('\n');
}

// The totals as they stand equal a rebuild from the journal.
bool comoAReconstrucao()
{
    // The rebuild writes the totals, so later tests start from rebuilt totals even after a false
    // result.
    const QString antes = totais();
    ReconstrucaoAcumulados(DM->DatabaseFirma, 10).executar();
    return totais() == antes;
}

// "MsgDlg" collects the message boxes; "FormLancamentosSelConta" counts how often the account
// picker opened.
QStringList caixas(const QString &tipo = "MsgDlg")
{
    QStringList r;
    for (const auto &a : modalseam::asked())
        if (a.question.kind == tipo)
            r << a.question.text;
    return r;
}

// "D 850,00 6263 923 013 1": side, value, accounts and the wrong-document mark of each line.
QStringList documento(int mes, qint64 nint)
{
    // simplified() drops the gaps left by an empty analytic account or cost centre, giving "C
    // 800,00 121 1". The integer mark takes a separate arg().
    QStringList r;
    TQuery q(&DM->DatabaseFirma);
    q.setSQL("SELECT MovDeb, MovValor, MovCon, IFNULL(MovAna, ''), IFNULL(MovCus, ''), IFNULL(MovErro, 0) FROM PLA_MOV "
             "WHERE MovMes = :m AND MovNint = :n ORDER BY MovId");
    q.setParam("m", mes);
    q.setParam("n", nint);
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(q.field(0).asInteger() ? "D" : "C", q.field(1).asCurrency().toDisplayString(2), q.field(2).asString(),
                      q.field(3).asString(), q.field(4).asString())
                 .arg(q.field(5).asInteger())
                 .simplified();
    return r;
}

// Group 1 of the common file: the month's closing pairs (origin, destination, settles, without
// reflections, description, value).
void grupoFechoDoMes()
{
    // The 2436/121 pair settles and has 0 in the table; emendasGruposEBancos expects it posted at
    // 1.501,54. It also expects three pairs posted and the 6241/243 pair ignored.
    DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (1, 'Fecho do mês', 0)");
    const QList<QStringList> linhas{{"2436", "121", "S", "N", "Pagamento do IVA", "0"},
                                    {"6261", "2722", "N", "N", "Renda de dezembro", "800.00"},
                                    {"632", "2722", "N", "S", "Acréscimo de férias", "291.67"},
                                    {"6241", "243", "N", "N", "Linha inválida", "100.00"}};
    for (const QStringList &l : linhas)
        DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, AD_NoAuto, "
                                  "AD_Descricao, AD_Valor) VALUES (1, ?, ?, ?, ?, ?, ?)",
                                  {l[0], l[1], l[2] == "S", l[3] == "S", l[4], *Montante::parse(l[5])});
}

// Selects everything first so the typed ASCII replaces the box's text.
void escrever(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

} // namespace

// One sample copy opened in initTestCase serves every test, and Qt runs the slots in declaration
// order. Later tests therefore see earlier ones' changes: emendarEquilibraONumeroDoPainel needs
// 12/303 as emendarOrdemDoTab leaves it, and emendasGruposEBancos reopens a fresh copy.
class TstJournalAmend : public QObject {
    Q_OBJECT
    std::unique_ptr<JanelaPrincipalExemplo> principal_;
    // Rebuilt by each init over the shared main window.
    std::unique_ptr<TFrameLancamentos> frame_;
    // Receives the database backups and the exported PDF of emendasGruposEBancos; initTestCase
    // checks it is usable.
    testsupport::TestOutputFolder saida_;

    TEfeitosSeleccao efeitos(bool bloqueado = false)
    {
        TEfeitosSeleccao ef = EfeitosExemplo(12);
        ef.bloqueado = bloqueado;
        return ef;
    }
    // A fresh copy of the sample at period 12 with the two windows, the picker and the registry.
    bool abrir()
    {
        // Registers the two windows by name so the frame's buttons open them through the registry.
        // Each returns its exec() result.
        principal_ = std::make_unique<JanelaPrincipalExemplo>();
        if (!principal_->abrir())
            return false;
        JanelaPrincipal()->Sessao().MudarMes(12);
        Registo().RegistarJanela("FormLancamentosEmendar",
                                 [](QWidget *quem) { return Janelas::De(quem).Obter<TFormLancamentosEmendar>().exec(); });
        Registo().RegistarJanela("FormLancamentosApagar",
                                 [](QWidget *quem) { return Janelas::De(quem).Obter<TFormLancamentosApagar>().exec(); });
        return true;
    }
    void fechar()
    {
        // Frame first, then the main window and data module it was built over.
        frame_.reset();
        principal_.reset();
    }
    // The frame's window, as its buttons open it.
    template <class T>
    T &janela()
    {
        // The tests hold this reference while the buttons open the window through the registry's
        // Janelas::De(quem), and drive it as the same instance.
        return Janelas::De(frame_.get()).Obter<T>();
    }
    void naGrelha(qint64 id)
    {
        // Refreshed so rows written since the last read are seen; the selected row is the one the
        // buttons act on.
        DM->tbPlaMov->refresh();
        QVERIFY(DM->tbPlaMov->gotoRowId(id));
    }

private slots:
    void initTestCase()
    {
        // The sample's totals must match a rebuild from the start, or each later comparison would
        // say nothing about the change made.
        QVERIFY(saida_.isValid());
        QVERIFY(abrir());
        QVERIFY(comoAReconstrucao());
    }
    void cleanupTestCase() { fechar(); }
    void init()
    {
        // Windows are really shown so mostrarPor can drive them. Boxes get OK, the picker is
        // cancelled, and other kinds get no canned answer.
        modalseam::reset();
        modalseam::setShowUnattended(true);
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "MsgDlg")
                return int(mrOk);
            if (q.kind == "FormLancamentosSelConta")
                return int(mrCancel);
            return std::nullopt;
        });
        frame_ = std::make_unique<TFrameLancamentos>();
        frame_->Repor(efeitos());
        // A filter left by a previous test would hide rows from naGrelha.
        DM->tbPlaMov->setFiltered(false);
    }
    void cleanup()
    {
        frame_.reset();
        DM->tbPlaMov->setFiltered(false);
    }

    // The rent of 12/298 moved to 6263 at 850,00 keeps its analytic account and cost centre and
    // leaves both lines marked; its bank line amended to 850,00 clears the marks.
    void emendarPeloFrame()
    {
        // The rent is an 800.00 debit on 6261 against the 121 credit. At 850.00 on 6263, the 6261
        // December debit falls by 8000000 and 6263 rises by 8500000, and 850 against 800 marks
        // both lines.
        const qint64 renda = linhaDe(12, 298, "6261"), banco = linhaDe(12, 298, "121");
        const qint64 d6261 = geral("6261", 12, true), d6263 = geral("6263", 12, true);
        naGrelha(renda);
        TFormLancamentosEmendar &f = janela<TFormLancamentosEmendar>();
        bool aberta = true;
        mostrarPor(f, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            QCOMPARE(f.LabelDataLanca->text(), "/12/2019");
            QCOMPARE(f.EditGer->text(), "6261");
            QCOMPARE(f.EditAna->text(), "923");
            QCOMPARE(f.EditCus->text(), "013");
            QCOMPARE(f.EditDC->currentText(), "D");
            QCOMPARE(f.EditInt->value(), 298);
            QCOMPARE(f.EditDia->currentData().toInt(), 50);
            QCOMPARE(f.EditDat->maximum(), 31);
            QCOMPARE(QApplication::focusWidget(), f.EditGer);
            escrever(f.EditGer, "6263");
            // Return on an accepted account moves the focus on instead of posting.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(QApplication::focusWidget() != f.EditGer);
            escrever(f.EditVal, "850.00");
            // The keypad posts nothing here.
            QTest::keyClick(f.EditVal, Qt::Key_Plus, Qt::KeypadModifier);
            // Still the old 800.00: the keypad plus posts nothing here.
            QCOMPARE(naLinha(renda, "MovValor").toLongLong(), 8000000);
            f.btnGravar->click();
        }, &aberta);
        QVERIFY(!aberta);
        QCOMPARE(naLinha(renda, "MovCon").toString(), "6263");
        QCOMPARE(naLinha(renda, "MovValor").toLongLong(), 8500000);
        QCOMPARE(naLinha(renda, "MovAna").toString(), "923");
        QCOMPARE(naLinha(renda, "MovCus").toString(), "013");
        QCOMPARE(naLinha(renda, "MovDesCod").toInt(), 0);
        QCOMPARE(naLinha(renda, "MovErro").toInt(), 1);
        QCOMPARE(naLinha(banco, "MovErro").toInt(), 1);
        QCOMPARE(geral("6261", 12, true), d6261 - 8000000);
        QCOMPARE(geral("6263", 12, true), d6263 + 8500000);
        // The grid stays on the amended row.
        QCOMPARE(DM->tbPlaMov->rowId(), renda);
        QVERIFY(caixas().isEmpty());
        QVERIFY(comoAReconstrucao());

        naGrelha(banco);
        // A double-click on the grid opens the same amend window as the button.
        mostrarPor(f, [this] { frame_->Grelha->Linhas->rowDoubleClicked(0); }, [&] {
            QCOMPARE(f.EditDC->currentText(), "C");
            escrever(f.EditVal, "850.00");
            f.btnGravar->click();
        });
        QCOMPARE(naLinha(banco, "MovValor").toLongLong(), 8500000);
        // 850 against 850 balances 12/298 again, so both marks clear.
        QCOMPARE(naLinha(renda, "MovErro").toInt(), 0);
        QCOMPARE(naLinha(banco, "MovErro").toInt(), 0);
        QVERIFY(comoAReconstrucao());
    }

    // The amend window's own keys and checks: a summary code opens the picker, an emptied
    // description keeps the window open with the focus on it and writes nothing.
    void emendarTeclasEVerificacao()
    {
        // 2433 is a summary code: Return opens the picker once, the responder cancels it, and the
        // focus stays on the account.
        const qint64 id = linhaDe(12, 299, "243313");
        naGrelha(id);
        TFormLancamentosEmendar &f = janela<TFormLancamentosEmendar>();
        // Starts false, so a true result shows the window was still open for mostrarPor to cancel.
        bool aberta = false;
        mostrarPor(f, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            escrever(f.EditGer, "2433");
            QTest::keyClick(f.EditGer, Qt::Key_Return);
            QCOMPARE(caixas("FormLancamentosSelConta").size(), 1);
            QCOMPARE(QApplication::focusWidget(), f.EditGer);
            escrever(f.EditGer, "243313");
            f.EditDes->clear();
            f.btnGravar->click();
            QVERIFY(f.isVisible());
            QCOMPARE(QApplication::focusWidget(), f.EditDes);
        }, &aberta);
        QVERIFY(aberta);
        QCOMPARE(naLinha(id, "MovDes").toString(), "Venda de mercadorias");
    }

    // The line was changed by another workstation while the window was open: the data module's
    // stale-row box, nothing written, the window closed.
    void emendarLinhaMudadaEntretanto()
    {
        // The other connection changes MovDes while the window is open, so saving meets a stale
        // row.
        const qint64 id = linhaDe(12, 299, "243313");
        naGrelha(id);
        TFormLancamentosEmendar &f = janela<TFormLancamentosEmendar>();
        const QString antes = totais();
        bool aberta = true;
        mostrarPor(f, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            TDatabase outro(DM->DatabaseFirma.fileName());
            outro.open();
            outro.execSQL("UPDATE PLA_MOV SET MovDes = 'Mudada noutro posto' WHERE MovId = ?", DbValues{id});
            escrever(f.EditVal, "1.00");
            f.btnGravar->click();
        }, &aberta);
        // aberta started true, so this shows the window closed itself after the box.
        QVERIFY(!aberta);
        QCOMPARE(caixas().size(), 1);
        QVERIFY(caixas().first().startsWith("O registo que está a tentar editar foi modificado por outro utilizador."));
        // Still 11614000, i.e. 1161.40: the typed 1.00 was not written.
        QCOMPARE(naLinha(id, "MovValor").toLongLong(), 11614000);
        QCOMPARE(naLinha(id, "MovDes").toString(), "Mudada noutro posto");
        QCOMPARE(totais(), antes);
    }

    // 12/299 found under a value filter that shows one of its three lines: the whole document
    // goes. The boxes untick each other and "&Apagar" waits for one of them.
    void apagarDocumentoFiltrado()
    {
        // Only one of the three lines of 12/299 is 5049.56, so the grid shows one row.
        AplicarFiltro(*DM->tbPlaMov, *FiltroPorValores(M("5049.56"), M("5049.56")));
        QCOMPARE(DM->tbPlaMov->recordCount(), 1);
        TFormLancamentosApagar &f = janela<TFormLancamentosApagar>();
        bool aberta = true;
        mostrarPor(f, [this] { frame_->Grelha->BotaoApagar->click(); }, [&] {
            QCOMPARE(f.LabelItem->text(), "Nº Interno 299 - Conta 71113");
            QCOMPARE(f.LabelDesc->text(), "Venda de mercadorias");
            QVERIFY(!f.btnApagar->isEnabled());
            QCOMPARE(QApplication::focusWidget(), f.btnSair);
            // Ticking the line box enables Apagar, and ticking the document box unticks it.
            // Unticking the document leaves neither ticked, so Apagar is disabled again; the third
            // click ticks the document box for the delete.
            f.CheckBoxLin->click();
            QVERIFY(f.btnApagar->isEnabled());
            f.CheckBoxDoc->click();
            QVERIFY(!f.CheckBoxLin->isChecked());
            f.CheckBoxDoc->click();
            QVERIFY(!f.btnApagar->isEnabled());
            f.CheckBoxDoc->click();
            f.btnApagar->click();
        }, &aberta);
        QVERIFY(!aberta);
        // All three lines are gone although the filter showed one.
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 12 AND MovNint = 299").toInt64(), 0);
        // After closing, the window is back to its empty labels, its question and a width of 400.
        QVERIFY(f.LabelItem->text().isEmpty());
        QCOMPARE(f.LabelPergunta->text(), "Deseja apagar este registo ?");
        QCOMPARE(f.width(), 400);
        QVERIFY(caixas().isEmpty());
        QVERIFY(comoAReconstrucao());
    }

    // One line of a balanced document deleted: the rest is marked at once.
    void apagarLinha()
    {
        const qint64 id = linhaDe(12, 300, "243311");
        QVERIFY(id);
        // Another line of 12/300 that stays, to see it marked once the document is unbalanced.
        const qint64 resto = DM->DatabaseFirma.selectValue("SELECT MIN(MovId) FROM PLA_MOV WHERE MovMes = 12 AND "
                                                            "MovNint = 300 AND MovId <> ?", {id}).toInt64();
        naGrelha(id);
        TFormLancamentosApagar &f = janela<TFormLancamentosApagar>();
        mostrarPor(f, [this] { frame_->Grelha->BotaoApagar->click(); }, [&] {
            f.CheckBoxLin->click();
            f.btnApagar->click();
        });
        QVERIFY(naLinha(id, "MovId").isNull());
        QCOMPARE(naLinha(resto, "MovErro").toInt(), 1);
        QVERIFY(comoAReconstrucao());
    }

    // Amending, Tab follows the line's own fields, then the document's, then the buttons: from
    // the account it reaches the value, so a typed "800" is the amount and the tax number stays.
    void emendarOrdemDoTab()
    {
        // The line is left wrong on purpose; emendarEquilibraONumeroDoPainel balances it.
        const qint64 id = linhaDe(12, 303, "243213");
        naGrelha(id);
        TFormLancamentosEmendar &f = janela<TFormLancamentosEmendar>();
        bool aberta = true;
        mostrarPor(f, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            f.EditDat->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), f.EditDat);
            QList<QWidget *> ordem;
            // Thirteen Tabs from the date walk the line's fields, the document's, then both
            // buttons.
            for (int i = 0; i < 13; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ordem << QApplication::focusWidget();
            }
            const QList<QWidget *> esperada{f.EditInt, f.EditDia, f.EditGer, f.EditVal, f.EditDes, f.EditAna,
                                            f.EditCus, f.EditDC, f.EditDocContrib, f.EditDocPais, f.EditDocData,
                                            f.btnGravar, f.btnSair};
            QCOMPARE(ordem, esperada);
            escrever(f.EditGer, "243213");
            QTest::keyClick(f.EditGer, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), f.EditVal);
            QTest::keyClicks(QApplication::focusWidget(), "800");
            f.btnGravar->click();
        }, &aberta);
        QVERIFY(!aberta);
        // 800 went into the value (8000000) and the tax number kept 509000118.
        QCOMPARE(naLinha(id, "MovValor").toLongLong(), 8000000);
        QCOMPARE(naLinha(id, "MovContrib").toString(), "509000118");
        QVERIFY(caixas().isEmpty());
        QVERIFY(comoAReconstrucao());
    }

    // The panel was on 12/303, left wrong above: balanced through the amend window, the panel
    // moves on to the next free number instead of adding to a finished document.
    void emendarEquilibraONumeroDoPainel()
    {
        // Needs the 800.00 that emendarOrdemDoTab left on 12/303.
        const qint64 id = linhaDe(12, 303, "243213");
        QCOMPARE(naLinha(id, "MovErro").toInt(), 1);
        frame_->Painel->EditInt->setValue(303);
        naGrelha(id);
        TFormLancamentosEmendar &f = janela<TFormLancamentosEmendar>();
        mostrarPor(f, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            escrever(f.EditVal, "1383.98");
            f.btnGravar->click();
        });
        QCOMPARE(naLinha(id, "MovErro").toInt(), 0);
        // The next free number is the largest December number plus one; the panel and the frame's
        // entry both move there.
        const qint64 livre = DM->DatabaseFirma.selectValue("SELECT MAX(MovNint) FROM PLA_MOV WHERE MovMes = 12").toInt64() + 1;
        QCOMPARE(frame_->Painel->EditInt->value(), livre);
        QCOMPARE(frame_->Entrada().linha.nint, livre);
    }

    // A tax number that fails its check and a document date of the year before are amended as
    // typed: the window closes with nothing to say, and the line keeps them.
    void emendarContribuinteInvalidoEDataDeOutroAno()
    {
        // The tax number "800" and the 2018 date are stored as typed, with no box.
        const qint64 id = linhaDe(12, 304, "243213");
        naGrelha(id);
        TFormLancamentosEmendar &f = janela<TFormLancamentosEmendar>();
        bool aberta = true;
        mostrarPor(f, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            escrever(f.EditDocData, "28/12/2018");
            escrever(f.EditDocContrib, "800");
            QCOMPARE(f.EditDocData->date(), QDate(2018, 12, 28));
            f.btnGravar->click();
        }, &aberta);
        QVERIFY(!aberta);
        QVERIFY(caixas().isEmpty());
        QCOMPARE(naLinha(id, "MovContrib").toString(), "800");
        QCOMPARE(naLinha(id, "MovDataDoc").toString(), "2018-12-28");
        QVERIFY(comoAReconstrucao());
    }

    // Another period's line and a locked period: told, no window opens, nothing written.
    void recusas()
    {
        const QString antes = totais();
        // 11/288 is in period 11 while the frame works on 12.
        naGrelha(linhaDe(11, 288, "121"));
        // The amend and then the delete action are refused in that order, and each is told with
        // its own box.
        frame_->botoesDosLancamentos(2);
        frame_->botoesDosLancamentos(3);
        QCOMPARE(caixas(), (QStringList{"Só pode emendar movimentos do mês corrente.",
                                        "Só pode apagar movimentos do mês corrente."}));
        // Fresh seam, so only the two lock boxes below are counted.
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrOk); });
        frame_->Repor(efeitos(true));
        // With the period locked the amend button is disabled, so the windows are asked for
        // directly.
        QVERIFY(!frame_->Grelha->BotaoEmendar->isEnabled());
        naGrelha(linhaDe(12, 298, "121"));
        // The window asked directly refuses too.
        QCOMPARE(janela<TFormLancamentosEmendar>().exec(), int(mrCancel));
        QCOMPARE(janela<TFormLancamentosApagar>().exec(), int(mrCancel));
        const QString bloq = "O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.";
        QCOMPARE(caixas(), (QStringList{bloq, bloq}));
        // Exactly two questions: neither window asked anything beyond its refusal.
        QCOMPARE(modalseam::asked().size(), 2);
        QCOMPARE(totais(), antes);
    }

    // A December's corrections on a fresh copy of the sample, from the frames and their windows:
    // the rent amended to 6263 and 850,00, its bank line to match, a sale deleted whole, the
    // closing group posted, the bank account reconciled; every total a rebuild's.
    void emendasGruposEBancos()
    {
        // Reopened, so this story starts from the untouched sample, not from the earlier tests'
        // changes.
        fechar();
        QVERIFY(abrir());
        NomearFirma(QStringLiteral("Empresa de Exemplo, Lda."), QStringLiteral("999.999.990"));
        grupoFechoDoMes();
        modalseam::reset();
        modalseam::setShowUnattended(true);
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "MsgDlg")
                return q.text.contains("DESEJA CONTINUAR") ? int(mrYes) : int(mrOk);
            if (q.kind == "FormLancamentosSelConta")
                return int(mrCancel);
            return std::nullopt;
        });
        QList<report::PreparedReport> mostrados;
        // Captures each prepared report instead of showing it; reset below.
        VisorMapas.preview = [&](report::Report &, const report::PreparedReport &p, const TOpcoesVisor &) { mostrados << p; };
        frame_ = std::make_unique<TFrameLancamentos>();
        frame_->resize(1280, 720);
        frame_->Repor(efeitos());
        frame_->show();
        // The frame is entered as when its page is shown, after Repor sets the period.
        frame_->FrameEnter();
        TFormLancamentosEmendar &emendar = janela<TFormLancamentosEmendar>();
        TFormLancamentosApagar &apagar = janela<TFormLancamentosApagar>();

        // 1. The rent: 6263, 850,00; analytic account and cost centre kept, both lines marked.
        const qint64 renda = linhaDe(12, 298, "6261"), banco = linhaDe(12, 298, "121");
        naGrelha(renda);
        mostrarPor(emendar, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            escrever(emendar.EditGer, "6263");
            escrever(emendar.EditVal, "850.00");
            emendar.btnGravar->click();
        });
        // Same outcome as emendarPeloFrame: analytic account and cost centre kept, both lines
        // marked.
        QCOMPARE(documento(12, 298), (QStringList{"D 850,00 6263 923 013 1", "C 800,00 121 1"}));
        // Keeps the file as it is after the first amendment.
        DM->DatabaseFirma.backupTo(saida_.filePath("primeira_emenda.abs"));

        // 2. Its bank line: 850,00, the marks cleared.
        naGrelha(banco);
        mostrarPor(emendar, [this] { frame_->Grelha->BotaoEmendar->click(); }, [&] {
            escrever(emendar.EditVal, "850.00");
            emendar.btnGravar->click();
        });
        QCOMPARE(documento(12, 298), (QStringList{"D 850,00 6263 923 013 0", "C 850,00 121 0"}));

        // 3. The sale 12/299 deleted whole.
        naGrelha(linhaDe(12, 299, "211111"));
        mostrarPor(apagar, [this] { frame_->Grelha->BotaoApagar->click(); }, [&] {
            apagar.CheckBoxDoc->click();
            apagar.btnApagar->click();
        });
        QVERIFY(documento(12, 299).isEmpty());
        QVERIFY(caixas().isEmpty());

        // 4. Group 1 as document 900 of journal 30 on the 31st.
        frame_->SetTab(2);
        // Tab 2 holds the groups; row 0 is the only group inserted, group 1.
        QVERIFY(frame_->AbaGrupos->GrelhaGrupos->setCurrentRow(0));
        frame_->AbaGrupos->Numero->setValue(900);
        frame_->AbaGrupos->Diario->setCurrentIndex(frame_->AbaGrupos->Diario->findData(30));
        frame_->AbaGrupos->Dia->setValue(31);
        frame_->AbaGrupos->Confirmar->click();
        QVERIFY(frame_->AbaGrupos->BotaoLancar->isEnabled());
        frame_->AbaGrupos->BotaoLancar->click();
        // Three pairs posted and the 6241/243 pair ignored.
        QVERIFY(caixas().contains("RESUMO:\r\n\r\nLinhas lançadas:     3\r\n\r\nLinhas ignoradas:   1"));
        // The settling pair is posted at 1.501,54 though its table value is 0.
        QCOMPARE(documento(12, 900), (QStringList{"D 1.501,54 2436 0", "C 1.501,54 121 0", "D 800,00 6261 923 013 0",
                                                  "C 800,00 2722 0", "D 291,67 632 0", "C 291,67 2722 0"}));
        QVERIFY(comoAReconstrucao());

        // 5. The bank account 121 reconciled against the statement.
        TFrameBancos bancos;
        bancos.resize(1200, 760);
        bancos.show();
        bancos.PaginaMostrada();
        ConciliacaoBancaria *c = bancos.Conciliacao();
        bancos.SetTab(1);
        // The bank list is moved to 121 before the select button takes it.
        QVERIFY(c->Q_BancosLista()->locate(QStringLiteral("PlaCon"), {QStringLiteral("121")}));
        bancos.btnSeleccionar->click();
        const auto marcar = [&](int mes, qint64 nint, QPushButton *botao) {
            QVERIFY(c->Q_BancoDetalhe()->locate(QStringLiteral("MovMes;MovNint"), {mes, nint}));
            botao->click();
        };
        QTest::mouseClick(bancos.btnActualizarAuto, Qt::LeftButton);
        // December documents 289, 292, 298 and 900 are consolidated, and the consolidation of
        // 11/288 is undone, giving the two labels checked next.
        for (int nint : {289, 292, 298, 900})
            marcar(12, nint, bancos.btnConsolidar);
        marcar(11, 288, bancos.btnAnularConsolidacao);
        QCOMPARE(bancos.LabelValorLancado->text(), "18.807,64");
        QCOMPARE(bancos.LabelValorConsolidado->text(), "142,36");
        // The print goes to the captured preview, which is exported to PDF and read back for the
        // same totals and the group's 1.501,54.
        bancos.BtnImprimir->click();
        QCOMPARE(mostrados.size(), 1);
        QString erro;
        QVERIFY2(report::exportReport(mostrados.last(), report::ExportFormat::Pdf, saida_.filePath("BancosDetalhe.pdf"), {},
                                      &erro),
                 qPrintable(erro));
        const QString texto = testsupport::pdfText(saida_.filePath("BancosDetalhe.pdf"));
        QVERIFY(texto.contains("18.807,64") && texto.contains("142,36") && texto.contains("1.501,54"));
        bancos.PaginaEscondida();
        // The preview hook captures the local list by reference, so it is cleared before the list
        // goes out of scope.
        VisorMapas = {};

        QVERIFY(comoAReconstrucao());
        // Keeps the final file once its totals equal a rebuild.
        DM->DatabaseFirma.backupTo(saida_.filePath("SNC_Firma999_2019.abs"));
    }
};

// QTEST_MAIN builds the application object and runs the slots in declaration order, which the
// shared sample depends on.
QTEST_MAIN(TstJournalAmend)
#include "tst_journal_amend.moc"
