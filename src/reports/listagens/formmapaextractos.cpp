/*
 * Builds the account-statements window from a chart choice, a period list, an account range and
 * four print flags. Changing the chart changes the caption of the origin-account box through
 * LegendaContaOrigem. Each showing resets the chart, the account range and three of the flags, and
 * picks the session's period in the list. Opcoes collects everything plus the session year, and
 * printing sends it through PedidoExtracto.
 */
#include "reports/listagens/formmapaextractos.h"

#include "core/app/janelas.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/ui/radiomenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TFormMapaExtractos::TFormMapaExtractos(QWidget *parent)
    : TFormListagem("FormMapaExtractos", QStringLiteral("Extractos de Contas"), QStringLiteral("Mapas_Extractos"), parent)
    , RadioGroupPlano(GrupoOpcoes(this, "RadioGroupPlano", QStringLiteral(" Plano de Contas "),
                                  {QStringLiteral("Contabilidade &Geral"), QStringLiteral("Contabilidade &Analítica"),
                                   QStringLiteral("Centros de &Custo")}))
    , ComboBoxMes(new QComboBox(this))
    , EditIni(CampoConta(this, "EditIni"))
    , EditFim(CampoConta(this, "EditFim"))
    , CheckBoxSoMes(new QCheckBox(QStringLiteral("Imprimir contas sem movimentos no mês"), this))
    , CheckBoxUmaPagina(new QCheckBox(QStringLiteral("Imprimir apenas uma conta por página"), this))
    , CheckBoxContaOrigem(new QCheckBox(LegendaContaOrigem(0), this))
    , checkTituloSoPrimeira(new QCheckBox(QStringLiteral("Imprimir título apenas na 1ª página"), this))
{
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    // The items come from ItensMesExtracto. Up to 22 rows show when the list is open.
    ComboBoxMes->addItems(ItensMesExtracto());
    ComboBoxMes->setMaxVisibleItems(22);
    CheckBoxSoMes->setObjectName(QStringLiteral("CheckBoxSoMes"));
    CheckBoxUmaPagina->setObjectName(QStringLiteral("CheckBoxUmaPagina"));
    CheckBoxContaOrigem->setObjectName(QStringLiteral("CheckBoxContaOrigem"));
    checkTituloSoPrimeira->setObjectName(QStringLiteral("checkTituloSoPrimeira"));
    CopiarAoEntrar(EditIni, EditFim);

    auto *mes = new QGroupBox(QStringLiteral(" Mês para o Mapa "), this);
    (new QVBoxLayout(mes))->addWidget(ComboBoxMes);
    auto *contas = new QGroupBox(QStringLiteral(" Contas "), this);
    auto *fc = new QFormLayout(contas);
    fc->addRow(QStringLiteral("&Da conta"), EditIni);
    fc->addRow(QStringLiteral("a&té à conta"), EditFim);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *vo = new QVBoxLayout(opcoes);
    vo->addWidget(CheckBoxSoMes);
    vo->addWidget(CheckBoxUmaPagina);
    vo->addWidget(CheckBoxContaOrigem);
    vo->addWidget(checkTituloSoPrimeira);

    auto *grelha = new QGridLayout;
    grelha->addWidget(RadioGroupPlano, 0, 0);
    grelha->addWidget(mes, 0, 1);
    grelha->addWidget(contas, 1, 0);
    grelha->addWidget(opcoes, 1, 1);
    montar(grelha);
    // The origin-account caption follows the chart. The constructor starts it at
    // LegendaContaOrigem(0) to match the default item 0.
    connect(RadioGroupPlano, &RadioMenu::chosen, this, &TFormMapaExtractos::RadioGroupPlanoClick);
}

void TFormMapaExtractos::RadioGroupPlanoClick(int item)
{
    CheckBoxContaOrigem->setText(LegendaContaOrigem(item));
}

void TFormMapaExtractos::FormShow()
{
    PrepararJanelaListagem(this);
    RadioGroupPlano->setItemIndex(0);
    // The session period is clamped to 0..14 and then shifted by five items. For example, period 3
    // selects item 8, so the first five items come before the periods.
    ComboBoxMes->setCurrentIndex(qBound(0, Janelas::De(this).Sessao().Mes(), 14) + 5);
    EditIni->clear();
    EditFim->clear();
    CheckBoxSoMes->setChecked(false);
    CheckBoxUmaPagina->setChecked(false);
    // The title-on-first-page box is not reset, so it keeps its state between showings.
    CheckBoxContaOrigem->setChecked(false);
    EditIni->setFocus();
}

TOpcoesExtracto TFormMapaExtractos::Opcoes() const
{
    TOpcoesExtracto o;
    o.plano = RadioGroupPlano->itemIndex();
    // mesItem is the list position and not a month number; the offset of five travels with it.
    o.mesItem = ComboBoxMes->currentIndex();
    o.contaIni = EditIni->text();
    o.contaFim = EditFim->text();
    o.soMes = CheckBoxSoMes->isChecked();
    o.umaPagina = CheckBoxUmaPagina->isChecked();
    o.contaOrigem = CheckBoxContaOrigem->isChecked();
    o.tituloSoPrimeiraPagina = checkTituloSoPrimeira->isChecked();
    o.ano = Sessao().Ano();
    return o;
}

void TFormMapaExtractos::BtnImprimirClick()
{
    Imprimir(PedidoExtracto(Opcoes()));
    // Focus goes back to the first account for another range.
    EditIni->setFocus();
}

void TFormMapaExtractos::FormClose()
{
    TFormListagem::FormClose();
    // The chart goes back to item 0 after the base close.
    RadioGroupPlano->setItemIndex(0);
}
