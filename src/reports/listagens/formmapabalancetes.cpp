/*
 * The trial-balance report window. The constructor builds the option groups and places them in a
 * three-row, two-column grid, which is passed to the base class's montar. FormShow resets the
 * account range and selects the session's month. Opcoes reads every control, plus the session
 * year, into a TOpcoesBalancete. BtnImprimirClick wraps that in a PedidoBalancete for the base
 * class's Imprimir. FormClose puts the plan and level choices back on their first option after the
 * base close.
 */
#include "reports/listagens/formmapabalancetes.h"

#include "core/app/janelas.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/ui/radiomenu.h"
#include "reports/kit/mapaskit.h"
#include "reports/listagens/janelaslistagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormMapaBalancetes::TFormMapaBalancetes(QWidget *parent)
    : TFormListagem("FormMapaBalancetes", QStringLiteral("Balancetes"), QStringLiteral("Mapas_Balancetes"), parent)
    , RadioGroupPlano(GrupoOpcoes(this, "RadioGroupPlano", QStringLiteral(" Plano de Contas "),
                                  {QStringLiteral("Contabilidade &Geral"), QStringLiteral("Contabilidade &Analítica"),
                                   QStringLiteral("Centros de &Custo")}))
    , RadioGroupNivel(GrupoOpcoes(this, "RadioGroupNivel", QStringLiteral(" Nível do Plano"),
                                  {QStringLiteral("&Razão"), QStringLiteral("Intermédio (&1º Nível)"),
                                   QStringLiteral("Int&ermédio (Todos)"), QStringLiteral("A&nalítico")}))
    , ComboBoxMes(new QComboBox(this))
    , RadioGroupSaldos(GrupoOpcoes(this, "RadioGroupSaldos", QStringLiteral(" Saldos a Imprimir "),
                                   {QStringLiteral("Saldos Acumulados"), QStringLiteral("Saldos Mensais")}))
    , EditIni(CampoConta(this, "EditIni"))
    , EditFim(CampoConta(this, "EditFim"))
    , CheckBoxSoma(new QCheckBox(QStringLiteral("Usar as contas de razão para a soma dos totais"), this))
    , CheckBoxSmallFonts(new QCheckBox(QStringLiteral("Usar fontes mais pequenas nos valores"), this))
    , CheckBoxEndlessPage(new QCheckBox(QStringLiteral("Página infinita - Tudo numa página"), this))
{
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    // The combo's index, not its text, becomes mesItem.
    ComboBoxMes->addItems(ItensMesBalancete());
    CheckBoxSoma->setObjectName(QStringLiteral("CheckBoxSoma"));
    CheckBoxSmallFonts->setObjectName(QStringLiteral("CheckBoxSmallFonts"));
    CheckBoxEndlessPage->setObjectName(QStringLiteral("CheckBoxEndlessPage"));
    CopiarAoEntrar(EditIni, EditFim);

    auto *mes = new QGroupBox(QStringLiteral(" Mês para o Mapa "), this);
    (new QVBoxLayout(mes))->addWidget(ComboBoxMes);
    auto *contas = new QGroupBox(QStringLiteral(" Contas "), this);
    auto *fc = new QFormLayout(contas);
    fc->addRow(QStringLiteral("Da conta"), EditIni);
    fc->addRow(QStringLiteral("até à conta"), EditFim);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *vo = new QVBoxLayout(opcoes);
    vo->addWidget(CheckBoxSoma);
    vo->addWidget(CheckBoxSmallFonts);
    vo->addWidget(CheckBoxEndlessPage);

    auto *grelha = new QGridLayout;
    grelha->addWidget(RadioGroupPlano, 0, 0);
    grelha->addWidget(RadioGroupNivel, 0, 1);
    grelha->addWidget(mes, 1, 0);
    grelha->addWidget(RadioGroupSaldos, 1, 1);
    grelha->addWidget(contas, 2, 0);
    grelha->addWidget(opcoes, 2, 1);

    montar(grelha);
}

void TFormMapaBalancetes::FormShow()
{
    PrepararJanelaListagem(this);
    const int mes = Janelas::De(this).Sessao().Mes();
    // The session month is clamped to 0 to 14; for example 15 selects 14 and -1 selects 0.
    ComboBoxMes->setCurrentIndex(qBound(0, mes, 14));
    EditIni->clear();
    EditFim->clear();
    // Only CheckBoxSoma is reset here. The font and endless-page boxes and the balance choice keep
    // their last state while the window exists.
    CheckBoxSoma->setChecked(false);
    EditIni->setFocus();
}

TOpcoesBalancete TFormMapaBalancetes::Opcoes() const
{
    TOpcoesBalancete o;
    // The indices follow the listed order: plano 0 to 2 (general, analytic, cost centres) and
    // nivel 0 to 3 (ledger to analytic).
    o.plano = RadioGroupPlano->itemIndex();
    o.nivel = RadioGroupNivel->itemIndex();
    o.mesItem = ComboBoxMes->currentIndex();
    o.saldos = RadioGroupSaldos->itemIndex();
    // The account texts are passed raw, and either may be empty.
    o.contaIni = EditIni->text();
    o.contaFim = EditFim->text();
    o.somaRazao = CheckBoxSoma->isChecked();
    o.fontesPequenas = CheckBoxSmallFonts->isChecked();
    o.paginaInfinita = CheckBoxEndlessPage->isChecked();
    o.ano = Sessao().Ano();
    return o;
}

void TFormMapaBalancetes::BtnImprimirClick()
{
    Imprimir(PedidoBalancete(Opcoes()));
    // Focus returns to the first account field so that another range can be typed right away.
    EditIni->setFocus();
}

void TFormMapaBalancetes::FormClose()
{
    TFormListagem::FormClose();
    // The reset happens after the base close, so the next show starts on the general chart at
    // ledger level.
    RadioGroupPlano->setItemIndex(0);
    RadioGroupNivel->setItemIndex(0);
}
