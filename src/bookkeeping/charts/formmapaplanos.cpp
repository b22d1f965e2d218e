#include "bookkeeping/charts/formmapaplanos.h"

#include "platform/ui/radiomenu.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TFormMapaPlanos::TFormMapaPlanos(QWidget *parent)
    : TFormListagem("FormMapaPlanos", QStringLiteral("Planos de Contas"), QStringLiteral("Planos_de_Contas"), parent)
    , RadioGroupPlano(GrupoOpcoes(this, "RadioGroupPlano", QStringLiteral(" Plano de Contas "),
                                  {QStringLiteral("Contabilidade &Geral"), QStringLiteral("Contabilidade &Analítica"),
                                   QStringLiteral("Centros de &Custo")}))
    , RadioGroupNivel(GrupoOpcoes(this, "RadioGroupNivel", QStringLiteral(" Nível do Plano"),
                                  {QStringLiteral("&Razão"), QStringLiteral("Intermédio (&1º Nível)"),
                                   QStringLiteral("Int&ermédio (Todos)"), QStringLiteral("A&nalítico")}))
    , EditIni(CampoConta(this, "EditIni"))
    , EditFim(CampoConta(this, "EditFim"))
    , CheckBoxOrdem(new QCheckBox(QStringLiteral("Imprimir por &ordem alfabética"), this))
{
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    CheckBoxOrdem->setObjectName(QStringLiteral("CheckBoxOrdem"));
    RadioGroupNivel->setItemIndex(3);
    CopiarAoEntrar(EditIni, EditFim);

    auto *contas = new QGroupBox(QStringLiteral(" Contas "), this);
    auto *fc = new QFormLayout(contas);
    fc->addRow(QStringLiteral("&Da conta"), EditIni);
    fc->addRow(QStringLiteral("a&té à conta"), EditFim);
    fc->addRow(CheckBoxOrdem);

    auto *grelha = new QGridLayout;
    grelha->addWidget(RadioGroupPlano, 0, 0);
    grelha->addWidget(RadioGroupNivel, 0, 1);
    grelha->addWidget(contas, 1, 0, 1, 2);
    montar(grelha);
}

void TFormMapaPlanos::FormShow()
{
    PrepararJanelaListagem(this);
    EditIni->clear();
    EditFim->clear();
    CheckBoxOrdem->setChecked(false);
    EditIni->setFocus();
}

TOpcoesMapaPlanos TFormMapaPlanos::Opcoes() const
{
    TOpcoesMapaPlanos o;
    o.plano = RadioGroupPlano->itemIndex();
    o.nivel = RadioGroupNivel->itemIndex();
    o.contaIni = EditIni->text();
    o.contaFim = EditFim->text();
    o.alfabetica = CheckBoxOrdem->isChecked();
    return o;
}

void TFormMapaPlanos::BtnImprimirClick()
{
    Imprimir(PedidoMapaPlanos(Opcoes()));
    EditIni->setFocus();
}

void TFormMapaPlanos::FormClose()
{
    TFormListagem::FormClose();
    RadioGroupPlano->setItemIndex(0);
    RadioGroupNivel->setItemIndex(3);
}
