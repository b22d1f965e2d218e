/*
 * One window in two configurations, picked by the Janela given to the constructor: three groups
 * posted into 811, or one group posted into 818. Each group row has a tick box, a target account
 * field and a "..." button that fills the field from a chosen account. btnGravarClick builds a
 * TransferenciasFimDeAno::Pedido from the rows, asks through anotransportado whether to change a
 * year already carried forward, then runs the transfers with notes and progress. Afterwards it
 * refreshes the chart and journal tables, and on a refusal it puts focus on the target field the
 * refusal names.
 */
#include "bookkeeping/yearend/tformfimdeanotransferencias.h"

#include "bookkeeping/comandoscontabilidade.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "core/app/janelas.h"
#include "core/firmas/anotransportado.h"
#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/data/abertura.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "platform/db/db.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The labels of the 811 groups, in the order GrupoDaConta numbers them: 0 for 61..67 and 71..77, 1
// for 68 and 78, 2 for 69 and 79.
const char *const Grupos811[] = {"Transferir contas 61..67 e 71..77 para a", "Transferir contas 68 e 78 para a conta",
                                 "Transferir contas 69 e 79 para a conta"};

} // namespace

TFormFimDeAnoTransferencias::TFormFimDeAnoTransferencias(TransferenciasFimDeAno::Janela janela, QWidget *parent)
    : TJanelaFimDeAno(parent,
                      janela == TransferenciasFimDeAno::Para811 ? QStringLiteral("FormFimDeAnoTransferencias811")
                                                                : QStringLiteral("FormFimDeAnoTransferencias818"),
                      janela == TransferenciasFimDeAno::Para811 ? QStringLiteral("Transferências da classe 6 e 7 para a conta 811")
                                                                : QStringLiteral("Transferências das contas 81x para a conta 818"),
                      QStringLiteral("&Transferir"), true, QStringLiteral("TransferenciasParaClasse8"))
    , SpinEditMes(new QSpinBox(this))
    , janela_(janela)
{
    auto *grelha = new QGridLayout(GroupBoxOperacoes);
    // n is 3 for 811 and 1 for 818; Grupos811 is indexed only for 811, so g stays within 0..2.
    const int n = TransferenciasFimDeAno::NumeroGrupos(janela);
    for (int g = 0; g < n; ++g) {
        auto *caixa = new QCheckBox(janela == TransferenciasFimDeAno::Para811
                                        ? QString::fromUtf8(Grupos811[g])
                                        : QStringLiteral("Transferir as contas da 811 à 817 para a"),
                                    GroupBoxOperacoes);
        caixa->setChecked(true);
        // In the 818 window the single group stays ticked and cannot be unticked.
        if (janela == TransferenciasFimDeAno::Para818)
            caixa->setEnabled(false);
        // Every target starts as the window's default account, 811 or 818.
        auto *conta = new QLineEdit(TransferenciasFimDeAno::DestinoPorOmissao(janela), GroupBoxOperacoes);
        conta->setMaxLength(15);
        conta->setMaximumWidth(140);
        auto *botao = new QPushButton(QStringLiteral("..."), GroupBoxOperacoes);
        botao->setAutoDefault(false);
        botao->setMaximumWidth(32);
        // The tags are 111 + g, so 111, 112 and 113 for 811 and only 111 for 818.
        // SeleccionarContaButtonClick subtracts 111 to get the row back.
        botao->setProperty("Tag", 111 + g);
        botao->setToolTip(QStringLiteral("Escolher a conta"));
        grelha->addWidget(caixa, g, 0);
        grelha->addWidget(conta, g, 1);
        grelha->addWidget(botao, g, 2);
        CheckBoxGrupo << caixa;
        EditConta << conta;
        SeleccionarContaButton << botao;
        connect(botao, &QPushButton::clicked, this, [this, g] { SeleccionarContaButtonClick(111 + g); });
    }
    grelha->setColumnStretch(0, 1);
    // The month ranges from 12 to 14 and defaults to 14; it is set only here, so a changed value
    // stays between showings.
    SpinEditMes->setRange(12, 14);
    SpinEditMes->setValue(14);
    SpinEditMes->setMaximumWidth(130);
    FormDados->addRow(QStringLiteral("Mês para os movimentos"), SpinEditMes);
    resize(620, 600);
}

void TFormFimDeAnoTransferencias::FormShow()
{
    PrepararMostrar();
    // The document number is reset on each showing: 990001 for 811 and 990002 for 818.
    SpinEditNint->setValue(int(TransferenciasFimDeAno::NumeroPorOmissao(janela_)));
    btnCancelar->setFocus();
}

void TFormFimDeAnoTransferencias::SeleccionarContaButtonClick(int tag)
{
    // value() gives null for an index outside the list; for example tag 114 gives index 3, which
    // is null in both configurations, so nothing happens.
    QLineEdit *edit = EditConta.value(tag - 111);
    if (!edit)
        return;
    EscolherContaNoCampo(edit);
}

void TFormFimDeAnoTransferencias::btnGravarClick()
{
    // The chart table is opened when closed so that the refresh after the run, which only touches
    // active tables, covers it.
    if (DM->tbPlaGer && !DM->tbPlaGer->active())
        DM->tbPlaGer->open();
    TransferenciasFimDeAno::Pedido p;
    p.janela = janela_;
    // Both lists get one entry per row, so index g in grupos and destinos names the same group.
    for (int g = 0; g < CheckBoxGrupo.size(); ++g) {
        p.grupos << CheckBoxGrupo[g]->isChecked();
        p.destinos << EditConta[g]->text().trimmed();
    }
    p.diario = Diario();
    p.numero = SpinEditNint->value();
    p.mes = SpinEditMes->value();
    p.dataLan = AppID ? AppID->DataTrabalho.date() : QDate::currentDate();
    p.maxIntermedias = Janelas::De(this).Opcoes().maxIntermedias;

    // The question comes after the request is built but before anything is written; declining
    // leaves with nothing run.
    if (!anotransportado::ConfirmarAlteracao(DM->DatabaseFirma, Janelas::De(this).Sessao()))
        return;
    TransferenciasFimDeAno t(DM->DatabaseFirma);
    t.setNotas(ParaNotas());
    TBarraProgresso barra(ProgressBar);
    t.setProgresso(&barra);
    InicioExecucao();
    // Controls are disabled for the run and enabled again whether it failed or not.
    EnableAllControls(false);
    const Resultado<TransferenciasFimDeAno::Contagem> r = t.Executar(p);
    EnableAllControls(true);
    // The journal and the chart on the pages show the new lines and totals.
    for (TTable *t : {DM->tbPlaGer, DM->tbPlaMov})
        if (t && t->active())
            t->refresh();
    if (!r) {
        MsgDlg(r.erro().texto, mtError, mbOK);
        btnCancelar->setEnabled(true);
        CheckBoxConfirmar->setEnabled(true);
        CheckBoxConfirmarClick();
        // Focus goes to the target whose CampoDestino matches the error's field; for example
        // "destino1" focuses the second target.
        for (int g = 0; g < EditConta.size(); ++g)
            if (r.erro().campo == TransferenciasFimDeAno::CampoDestino(g))
                EditConta[g]->setFocus();
        return;
    }
    ProgressBar->setValue(ProgressBar->maximum());
    const SessaoFirma &sessao = Janelas::De(this).Sessao();
    // The hint is told whether a next year already exists and whether any pair failed.
    MostrarPassoSeguinte(PassoSeguinte(janela_ == TransferenciasFimDeAno::Para811 ? PassoFimDeAno::Transferencias811
                                                                                  : PassoFimDeAno::Transferencias818,
                                       sessao.Ano(), ExisteAnoSeguinte(sessao), r->falhados > 0));
    // The run counts as a success only when no pair failed; for example 5 pairs with 1 failed end
    // as a failure, though the 4 committed pairs stay.
    FimExecucao(r->falhados == 0);
}
