// The journal frame's automated-entry tab offscreen over a copy of the sample company 999/2019,
// period 12: a group chosen, an amount typed and discarded, the run confirmed and posted, every
// box answered through the seam.
#include "bookkeeping/journal/tframelancamentos.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/journal/janelaprincipalexemplo.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/moneyedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace {

// Inserts one header row into Tab_AutoTit and one Tab_AutoDet row per string list. Each list is
// read by position as AD_ContaD, AD_ContaC, AD_Saldar, AD_NoAuto, AD_Descricao and AD_Valor. "S"
// stores true and any other text stores false. The amount goes through Montante::parse and is
// dereferenced at once, so each amount given here must be parseable.
void grupo(int codigo, const QString &descricao, int soFirma, const QList<QStringList> &linhas)
{
    DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (?, ?, ?)",
                              {codigo, descricao, soFirma});
    for (const QStringList &l : linhas)
        DM->DatabaseComum.execSQL("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, AD_NoAuto, "
                                  "AD_Descricao, AD_Valor) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                  {codigo, l[0], l[1], l[2] == "S", l[3] == "S", l[4], *Montante::parse(l[5])});
}

// Returns one text line per PLA_MOV row of the given month and internal number, in MovId order.
// Each line holds "D" or "C" (from MovDeb being non-zero), the amount with two decimals, the
// account, MovAna and MovCus (NULL read as empty), the description, and then day/MovDiario.
// simplified() collapses the gaps that empty fields leave. For example, a row with no analytic or
// cost values reads "C 800,00 2722 Renda de dezembro 31/30", with single spaces only.
QStringList documento(int mes, qint64 nint)
{
    QStringList r;
    TQuery q(&DM->DatabaseFirma);
    q.setSQL("SELECT MovDeb, MovValor, MovCon, IFNULL(MovAna, ''), IFNULL(MovCus, ''), MovDes, MovDia, MovDiario "
             "FROM PLA_MOV WHERE MovMes = :m AND MovNint = :n ORDER BY MovId");
    q.setParam("m", mes);
    q.setParam("n", nint);
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7/%8")
                 .arg(q.field(0).asInteger() ? "D" : "C", q.field(1).asCurrency().toDisplayString(2), q.field(2).asString(),
                      q.field(3).asString(), q.field(4).asString(), q.field(5).asString())
                 .arg(q.field(6).asInteger())
                 .arg(q.field(7).asInteger())
                 .simplified();
    return r;
}

// Yes to the question about unusable lines, OK to every other box; what was asked forgotten.
void responderSim()
{
    modalseam::reset();
    modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
        return q.text.contains("DESEJA CONTINUAR") ? int(mrYes) : int(mrOk);
    });
}

// Reads a cell's display text through the model, so comparisons are made against text as shown,
// e.g. "1.501,54" rather than a number.
QString celula(DataGrid *g, int linha, int coluna) { return g->model()->index(linha, coluna).data().toString(); }

} // namespace

// Keeps the example main window and the frame for the whole run. Cleanup destroys the frame before
// the main window that it works against.
class TstJournalAutomatizados : public QObject {
    Q_OBJECT
    std::unique_ptr<JanelaPrincipalExemplo> principal_;
    std::unique_ptr<TFrameLancamentos> frame_;
    testsupport::TestOutputFolder saida_;

private slots:
    void initTestCase()
    {
        principal_ = std::make_unique<JanelaPrincipalExemplo>();
        QVERIFY(principal_->abrir());
        // Month 12 is chosen before the groups are inserted and before the frame is built, so the
        // settling balance and the day default are taken for that period.
        JanelaPrincipal()->Sessao().MudarMes(12);
        // Group 1 is the group under test. Its 2436 line has amount 0 and the settle flag, so its
        // amount comes from the account balance. The 6241→243 line is the one that the run later
        // reports as not posted.
        grupo(1, "Fecho do mês", 0,
              {{"2436", "121", "S", "N", "Pagamento do IVA", "0"},
               {"6261", "2722", "N", "N", "Renda de dezembro", "800.00"},
               {"632", "2722", "N", "S", "Acréscimo de férias", "291.67"},
               {"6241", "243", "N", "N", "Linha inválida", "100.00"}});
        // Group 2 belongs to company 998 and must not be listed. Group 3 belongs to 999 and has an
        // apostrophe in its name, so the listing has to handle a quote in text.
        grupo(2, "Só da firma 998", 998, {{"6261", "2722", "N", "N", "Outra", "1.00"}});
        grupo(3, "Caixa D'Ouro", 999, {{"6261", "121", "N", "N", "Caixa D'Ouro", "5.00"}});
    }
    void cleanupTestCase()
    {
        frame_.reset();
        principal_.reset();
    }

    void lancarGrupo()
    {
        // The responder is installed before the frame exists, so any box raised while the frame is
        // set up is answered rather than left waiting.
        responderSim();
        frame_ = std::make_unique<TFrameLancamentos>();
        frame_->resize(1280, 720);
        frame_->Repor(EfeitosExemplo(12));
        frame_->show();
        frame_->activateWindow();
        // Waiting for activation lets the later focus and editor checks rely on this window
        // holding the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        frame_->FrameEnter();
        // SetTab counts from 1 while tabText counts from 0. SetTab(2) shows the tab at index 1,
        // and Tab() reports 2 while it is open.
        frame_->SetTab(2);
        QCOMPARE(frame_->Abas->tabText(1), "Lançamentos Automatizados");

        // The groups of every company and those of 999; not those of another company.
        DataGrid *grupos = frame_->AbaGrupos->GrelhaGrupos;
        // Group 1 has company 0 and shows an empty company cell. Group 3 shows "999". Group 2
        // (998) is absent, which leaves two rows.
        QCOMPARE(grupos->model()->rowCount(), 2);
        QCOMPARE(celula(grupos, 1, 1), "Caixa D'Ouro");
        QCOMPARE(celula(grupos, 1, 2), "999");
        QCOMPARE(celula(grupos, 0, 2), "");
        QCOMPARE(frame_->AbaGrupos->Dia->value(), 31);
        QCOMPARE(frame_->AbaGrupos->Diario->currentIndex(), 0);

        // The lines of group 1 in origin-account order; the settling amount is the balance of 2436.
        QVERIFY(grupos->setCurrentRow(0));
        // Selecting row 0 loads group 1. The title carries its code and description.
        QCOMPARE(frame_->AbaGrupos->TituloLinhas->text(), "  Detalhes do lançamento Nº 1  ::  Fecho do mês  ::");
        DataGrid *linhas = frame_->AbaGrupos->GrelhaLinhas;
        QCOMPARE(linhas->model()->rowCount(), 4);
        // Origin accounts sort as text, so "632" comes after "6261".
        QStringList origens;
        for (int i = 0; i < 4; ++i)
            origens << celula(linhas, i, 0);
        QCOMPARE(origens, (QStringList{"2436", "6241", "6261", "632"}));
        // The query is built as "PLACRE0 - PLADEB0 + PLACRE1 - PLADEB1 + ... + PLACRE12 -
        // PLADEB12", which gives credits minus debits of 2436 over periods 0 to 12. The next two
        // checks pin both the formula and its value, 1.501,54.
        const qint64 saldo = DM->DatabaseFirma.selectValue(
            "SELECT " + [] {
                QStringList s;
                for (int p = 0; p <= 12; ++p)
                    s << QStringLiteral("PLACRE%1 - PLADEB%1").arg(p);
                return s.join(" + ");
            }() + " FROM PLA_GER WHERE PlaCon = '2436'").toInt64();
        QCOMPARE(celula(linhas, 0, 4), Montante::fromUnidades(saldo).toDisplayString(2));
        QCOMPARE(celula(linhas, 0, 4), "1.501,54");
        // Column 3 shows the settle flag as "Sim".
        QCOMPARE(celula(linhas, 0, 3), "Sim");

        // Colours: the intermediate destination on pink, its row grey; values to check on yellow.
        QTableView *v = linhas->view();
        // The current cell is put on row 0 before the grab, keeping it away from rows 1 to 3,
        // whose backgrounds are sampled.
        v->setCurrentIndex(linhas->model()->index(0, 0));
        const QImage imagem = v->viewport()->grab().toImage();
        // Samples one pixel 3 px inside the cell edge, at its vertical centre, all from the single
        // grab taken above.
        const auto fundo = [&](int linha, int coluna) {
            const QRect r = v->visualRect(linhas->model()->index(linha, coluna));
            // Away from the text: its right end for codes, its left end for amounts.
            return imagem.pixelColor(coluna == 4 ? r.left() + 3 : r.right() - 3, r.center().y());
        };
        QCOMPARE(fundo(1, 1), QColor(255, 224, 248));
        QCOMPARE(fundo(1, 4), QColor(255, 255, 0));
        QCOMPARE(fundo(2, 4), QColor(255, 255, 0));
        QVERIFY(fundo(2, 0) != QColor(255, 224, 248));
        QVERIFY(fundo(3, 0) != QColor(255, 224, 248));
        QVERIFY(fundo(0, 4) != QColor(255, 255, 0));   // settling: not to be typed

        // A value typed in the grid, then lost when another group is chosen and this one again.
        const QModelIndex renda = linhas->model()->index(2, 4);
        v->setFocus();
        v->setCurrentIndex(renda);
        v->edit(renda);
        // edit() opens the delegate's editor and gives it focus. The cast checks that the editor
        // is a MoneyEdit.
        auto *editor = qobject_cast<MoneyEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        // selectAll makes the typed "1000" replace the old amount. QTRY allows the commit on
        // Return to reach the model after the event loop runs.
        QTest::keyClicks(editor, "1000");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(celula(linhas, 2, 4), "1.000,00");
        // Group 3 has one line. Coming back to group 1 reloads its lines from the table, so the
        // typed 1.000,00 is lost and 800,00 returns.
        QVERIFY(grupos->setCurrentRow(1));
        QCOMPARE(linhas->model()->rowCount(), 1);
        QVERIFY(grupos->setCurrentRow(0));
        QCOMPARE(celula(linhas, 2, 4), "800,00");

        QVERIFY(frame_->grab().save(saida_.filePath("separador_automatizados.png")));

        // The button waits for the tick.
        frame_->AbaGrupos->Diario->setCurrentIndex(frame_->AbaGrupos->Diario->findData(30));
        QVERIFY(!frame_->AbaGrupos->BotaoLancar->isEnabled());
        // The click lands 5 px from the left edge, on the check indicator, so the box toggles.
        QTest::mouseClick(frame_->AbaGrupos->Confirmar, Qt::LeftButton, {}, QPoint(5, frame_->AbaGrupos->Confirmar->height() / 2));
        QVERIFY(frame_->AbaGrupos->Confirmar->isChecked());
        QVERIFY(frame_->AbaGrupos->BotaoLancar->isEnabled());
        // No number yet: its box, and the number takes the focus.
        QTest::mouseClick(frame_->AbaGrupos->BotaoLancar, Qt::LeftButton);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().at(0).question.text, "Por favor introduza um Número Interno para os lançamentos");
        QTRY_COMPARE(QApplication::focusWidget(), frame_->AbaGrupos->Numero);
        QCOMPARE(frame_->Tab(), 2);
        // Resetting clears the recorded boxes, so the count below covers only the second click.
        responderSim();
        QTest::keyClicks(frame_->AbaGrupos->Numero, "900");
        QCOMPARE(frame_->AbaGrupos->Numero->value(), 900);
        QTest::mouseClick(frame_->AbaGrupos->BotaoLancar, Qt::LeftButton);

        QStringList textos;
        for (const modalseam::Asked &a : modalseam::asked())
            textos << a.question.text;
        // The second click raises two boxes: the warning about unusable lines, answered yes, and
        // the summary. Three lines posted give six PLA_MOV rows, one debit and one credit each.
        QCOMPARE(textos.size(), 2);
        QVERIFY(textos.at(0).startsWith("Algumas linhas não serão lançadas:"));
        QCOMPARE(textos.at(1), "RESUMO:\r\n\r\nLinhas lançadas:     3\r\n\r\nLinhas ignoradas:   1");
        // The settle line posts the full 2436 balance against 121. The 6261 debit carries "923"
        // and "013" in MovAna and MovCus, even though the group rows supply neither.
        QCOMPARE(documento(12, 900), (QStringList{"D 1.501,54 2436 Pagamento do IVA 31/30", "C 1.501,54 121 Pagamento do IVA 31/30",
                                                  "D 800,00 6261 923 013 Renda de dezembro 31/30",
                                                  "C 800,00 2722 Renda de dezembro 31/30",
                                                  "D 291,67 632 Acréscimo de férias 31/30", "C 291,67 2722 Acréscimo de férias 31/30"}));
        // After posting, the frame returns to tab 1, with the journal cursor on the new document.
        QCOMPARE(frame_->Tab(), 1);
        QCOMPARE(DM->tbPlaMov->fieldByName("MovNint").asLargeInt(), 900);
        // The number is not advanced: a second run is refused.
        QCOMPARE(frame_->AbaGrupos->Numero->value(), 900);
        // Back on the tab, the same group with 2436 settled: nothing left to settle.
        frame_->SetTab(2);
        // The group is still selected on return. With 2436 now balanced, its settling amount
        // recomputes to 0,00.
        QCOMPARE(frame_->AbaGrupos->TituloLinhas->text(), "  Detalhes do lançamento Nº 1  ::  Fecho do mês  ::");
        QCOMPARE(celula(linhas, 0, 4), "0,00");
        responderSim();
        // Lancar is called directly, without the tick, so that the duplicate-number check is what
        // refuses the run.
        frame_->AbaGrupos->Lancar();
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().at(0).question.text, "Já existe um documento com esse Número Interno");
        QCOMPARE(documento(12, 900).size(), 6);

        // Leaving the frame forgets the lines.
        frame_->FrameExit();
        QCOMPARE(linhas->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TstJournalAutomatizados)
#include "tst_journal_automatizados.moc"
