/*
 * Carries this year's balances into the next year's file. The general chart is carried whole when
 * ticked, and the analytic and cost-centre charts only within a range of account codes the user
 * types. The form gathers the choices into a TransferenciaSaldos::Pedido and runs
 * TransferenciaSaldos, which reads the company database and writes to the next year's database,
 * with notes and progress shown here. Any result balances still left are put to the user before
 * anything is written. On success the session moves to the next year with no company chosen, and
 * the company database points at the new file, left closed.
 */
#include "bookkeeping/yearend/tformfimdeanosaldos.h"

#include "bookkeeping/yearend/saldosano.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/data/abertura.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "platform/db/db.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Builds an account-code field holding a default code, capped at 15 characters.
QLineEdit *conta(const QString &texto, QWidget *pai)
{
    auto *e = new QLineEdit(texto, pai);
    e->setMaxLength(15);
    e->setMaximumWidth(120);
    return e;
}

} // namespace

TFormFimDeAnoSaldos::TFormFimDeAnoSaldos(QWidget *parent)
    : TJanelaFimDeAno(parent, QStringLiteral("FormFimDeAnoSaldos"), QStringLiteral("Transferência de saldos para o ano seguinte"),
                      QStringLiteral("&Transferir"), true, QStringLiteral("TransferenciasDeSaldos"))
    , CheckBoxGeral(new QCheckBox(QStringLiteral("Transferir saldos do Plano Geral"), GroupBoxOperacoes))
    , CheckBoxAnalitico(new QCheckBox(QStringLiteral("Transferir saldos do Plano Analítico"), GroupBoxOperacoes))
    , CheckBoxCustos(new QCheckBox(QStringLiteral("Transferir saldos dos Centros de Custo"), GroupBoxOperacoes))
    , EditAnaDe(conta(QStringLiteral("91"), GroupBoxOperacoes))
    , EditAnaAte(conta(QStringLiteral("99999999"), GroupBoxOperacoes))
    , EditCusDe(conta(QStringLiteral("01"), GroupBoxOperacoes))
    , EditCusAte(conta(QStringLiteral("09999999"), GroupBoxOperacoes))
{
    auto *g = new QGridLayout(GroupBoxOperacoes);
    g->addWidget(CheckBoxGeral, 0, 0);
    // The general chart has no range, so a label spanning columns 1 to 4 takes the place of its
    // fields.
    g->addWidget(new QLabel(QStringLiteral("todas as contas do plano geral são transferidas"), GroupBoxOperacoes), 0, 1, 1, 4);
    g->addWidget(CheckBoxAnalitico, 1, 0);
    g->addWidget(CheckBoxCustos, 2, 0);
    // Rows 1 and 2 share one pattern: "da conta", the from field, "até à", the to field. Row 1 is
    // analytic and row 2 is cost centres.
    for (int linha : {1, 2}) {
        g->addWidget(new QLabel(QStringLiteral("da conta"), GroupBoxOperacoes), linha, 1);
        g->addWidget(linha == 1 ? EditAnaDe : EditCusDe, linha, 2);
        g->addWidget(new QLabel(QStringLiteral("até à"), GroupBoxOperacoes), linha, 3);
        g->addWidget(linha == 1 ? EditAnaAte : EditCusAte, linha, 4);
    }
    g->setColumnStretch(5, 1);
    // The "Tag" property is stored on the boxes, but the connections below pass the tag value
    // straight to CheckBoxClick instead of reading it.
    CheckBoxGeral->setProperty("Tag", 1);
    CheckBoxAnalitico->setProperty("Tag", 2);
    CheckBoxCustos->setProperty("Tag", 3);
    // Only these two boxes are connected, each enabling or disabling its own range fields; the
    // general box has no range to follow.
    connect(CheckBoxAnalitico, &QCheckBox::toggled, this, [this] { CheckBoxClick(2); });
    connect(CheckBoxCustos, &QCheckBox::toggled, this, [this] { CheckBoxClick(3); });
    resize(640, 620);
}

void TFormFimDeAnoSaldos::FormShow()
{
    PrepararMostrar();
    const SessaoFirma &sessao = Janelas::De(this).Sessao();
    FicheiroEsteAno = DM->Caminho(TDM::NomeFicheiroFirma(sessao.FirmaNumero(), sessao.Ano()));
    FicheiroAnoSeguinte = DM->Caminho(TDM::NomeFicheiroFirma(sessao.FirmaNumero(), sessao.Ano() + 1));
    // Ticking an already ticked box emits no toggled signal, so CheckBoxClick is called directly
    // to bring the range fields in line with the boxes.
    for (QCheckBox *c : {CheckBoxGeral, CheckBoxAnalitico, CheckBoxCustos})
        c->setChecked(true);
    CheckBoxClick(2);
    CheckBoxClick(3);
    btnCancelar->setFocus();
}

void TFormFimDeAnoSaldos::CheckBoxClick(int tag)
{
    // Any tag other than 2 reads the cost-centre box; for example tags 3 and 1 both act on
    // CheckBoxCustos and its range.
    const bool analitico = tag == 2;
    const bool ligado = (analitico ? CheckBoxAnalitico : CheckBoxCustos)->isChecked();
    (analitico ? EditAnaDe : EditCusDe)->setEnabled(ligado);
    (analitico ? EditAnaAte : EditCusAte)->setEnabled(ligado);
}

void TFormFimDeAnoSaldos::btnGravarClick()
{
    SessaoFirma &sessao = Janelas::De(this).Sessao();
    const int ano = sessao.Ano();
    // Results left after the transfers would open the next year: said before anything is written.
    if (const QList<TransferenciaSaldos::SaldoPorTransferir> resultados =
            DM->DatabaseFirma.connected() ? TransferenciaSaldos::ResultadosPorTransferir(DM->DatabaseFirma)
                                          : QList<TransferenciaSaldos::SaldoPorTransferir>();
        !resultados.isEmpty()
        && MsgDlgDefault(TransferenciaSaldos::PerguntaResultados(ano + 1, resultados), mtWarning, mbYesNo,
                         QStringLiteral("Resultados por transferir"), mbNo)
            != mrYes)
        return;
    InicioExecucao();
    TransferenciaSaldos::Pedido p;
    // The next year's path is worked out from the session at click time, not taken from
    // FicheiroAnoSeguinte.
    p.ficheiroNovo = DM->Caminho(TDM::NomeFicheiroFirma(sessao.FirmaNumero(), ano + 1));
    p.anoNovo = ano + 1;
    p.geral = CheckBoxGeral->isChecked();
    p.analitico = CheckBoxAnalitico->isChecked();
    p.custos = CheckBoxCustos->isChecked();
    // The range codes are passed trimmed of surrounding spaces.
    p.anaDe = EditAnaDe->text().trimmed();
    p.anaAte = EditAnaAte->text().trimmed();
    p.cusDe = EditCusDe->text().trimmed();
    p.cusAte = EditCusAte->text().trimmed();
    p.diario = Diario();
    p.numero = SpinEditNint->value();
    // The posting date is the application's working date, or today when AppID is null.
    p.dataLan = AppID ? AppID->DataTrabalho.date() : QDate::currentDate();
    p.maxIntermedias = Janelas::De(this).Opcoes().maxIntermedias;

    // Reads from the current company database and writes through DbNovoAno.
    TransferenciaSaldos t(DM->DatabaseFirma, DM->DbNovoAno);
    t.setNotas(ParaNotas());
    TBarraProgresso barra(ProgressBar);
    t.setProgresso(&barra);
    const Resultado<TransferenciaSaldos::Resumo> r = t.Executar(p);
    // On failure a blank note and then the error text are added to the notes, and the run is ended
    // as failed, before the session is touched.
    if (!r) {
        Nota(QString());
        Nota(r.erro().texto);
        MsgDlg(r.erro().texto, mtError, mbOK);
        FimExecucao(false);
        return;
    }
    // The next year's opening was written anew: the next change to this year asks again.
    anotransportado::Esquecer(sessao);
    // The next year is current only once its lines and totals are committed. Its file is left
    // closed: the user chooses it again on the companies page, so nothing stays chosen meanwhile.
    sessao.PassarAoAno(ano + 1);
    // After this the session is on the next year with no company chosen.
    sessao.Largar();
    // The database is closed before its file name changes and is not reopened here.
    if (DM->DatabaseFirma.connected())
        DM->DatabaseFirma.close();
    DM->DatabaseFirma.setFileName(p.ficheiroNovo);
    ProgressBar->setValue(ProgressBar->maximum());
    // The next-step hint is for the Saldos step of the year just closed.
    MostrarPassoSeguinte(PassoSeguinte(PassoFimDeAno::Saldos, ano, true));
    FimExecucao(true);
}
