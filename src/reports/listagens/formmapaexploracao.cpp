/*
 * Builds the operating-map window: a month list and eight account boxes, two of which are the
 * purchases choice (31 or 61) and the rest the accounts to include. The box states come from a
 * default TOpcoesExploracao. Clicking 31 or 61 lets AlternarContaExploracao rework all eight
 * states together. Opcoes reads the combo index, the eight states and the display flags. Printing
 * sends them through PedidoExploracao.
 */
#include "reports/listagens/formmapaexploracao.h"

#include "core/app/janelas.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/app/periodos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormMapaExploracao::TFormMapaExploracao(QWidget *parent)
    : TFormListagem("FormMapaExploracao", QStringLiteral("Mapa de Exploração"), QStringLiteral("Mapas"), parent)
    , ComboBoxMes(new QComboBox(this))
    , CheckBoxInverter(new QCheckBox(QStringLiteral("Inverter o sinal nos \"Resultados\""), this))
    , CheckBoxMilhares(new QCheckBox(QStringLiteral("Valores em milhares"), this))
{
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    // Only months 1 to 12 are listed; each item stores its month as data.
    for (int m = 1; m <= 12; ++m)
        ComboBoxMes->addItem(NomePeriodo(m), m);
    CheckBoxInverter->setObjectName(QStringLiteral("CheckBoxInverter"));
    CheckBoxMilhares->setObjectName(QStringLiteral("CheckBoxMilhares"));
    // The initial ticks follow the defaults of TOpcoesExploracao. Position i in usar matches
    // ContasExploracao[i] and CheckBoxConta[i].
    const TOpcoesExploracao inicial;
    for (size_t i = 0; i < ContasExploracao.size(); ++i) {
        const int conta = ContasExploracao[i];
        // Accounts 31 and 61 get a keyboard mnemonic on their first digit.
        auto *c = new QCheckBox((conta == 31 || conta == 61 ? QStringLiteral("&") : QString()) + QString::number(conta), this);
        c->setObjectName(QStringLiteral("CheckBoxConta%1").arg(conta));
        c->setProperty("Tag", conta);
        c->setChecked(inicial.usar[i]);
        CheckBoxConta[i] = c;
        // Only these two boxes are wired. Clicking either one passes the box to
        // CheckBoxContaClick.
        if (conta == 31 || conta == 61)
            connect(c, &QCheckBox::clicked, this, [this, c] { CheckBoxContaClick(c); });
    }

    auto *mes = new QGroupBox(QStringLiteral(" Mês "), this);
    auto *lm = new QHBoxLayout(mes);
    auto *rotulo = new QLabel(QStringLiteral("&Limitar ao mês de"), mes);
    rotulo->setBuddy(ComboBoxMes);
    lm->addWidget(rotulo);
    lm->addWidget(ComboBoxMes);
    auto *usar = new QGroupBox(QStringLiteral(" Conta a Usar "), this);
    auto *lu = new QHBoxLayout(usar);
    // Boxes 0 and 7 form the "Conta a Usar" group, and boxes 1 to 6 form "Incluir as contas".
    lu->addWidget(CheckBoxConta[0]);
    lu->addWidget(CheckBoxConta[7]);
    auto *incluir = new QGroupBox(QStringLiteral(" Incluir as contas "), this);
    auto *li = new QHBoxLayout(incluir);
    for (size_t i = 1; i <= 6; ++i)
        li->addWidget(CheckBoxConta[i]);
    auto *nota = new QLabel(QStringLiteral(
        "1. As contas 31 (ou 61), 62 a 67, e 71 a 77 são usadas para os <I>Resultados Operacionais</I>.<br>"
        "2. As contas 68 e 78 são usadas para os <I>Resultados Financeiros</I>.<br>"
        "3. As contas 69 e 79 são usadas para os <I>Resultados Extraordinários</I>.<br><br>NOTA:<br>"
        "Não são considerados valores já lançados nas contas de Resultados, nem valores a imputar à conta 86."), this);
    nota->setTextFormat(Qt::RichText);
    nota->setWordWrap(true);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *lo = new QVBoxLayout(opcoes);
    lo->addWidget(CheckBoxInverter);
    lo->addWidget(CheckBoxMilhares);

    auto *grelha = new QGridLayout;
    grelha->addWidget(mes, 0, 0, 1, 2);
    grelha->addWidget(usar, 1, 0);
    grelha->addWidget(incluir, 1, 1);
    grelha->addWidget(nota, 2, 0, 1, 2);
    grelha->addWidget(opcoes, 3, 0, 1, 2);
    montar(grelha);
}

void TFormMapaExploracao::CheckBoxContaClick(QCheckBox *caixa)
{
    // Takes a snapshot of all eight boxes and lets AlternarContaExploracao change them from the
    // clicked account and its new state. Every box is then written back, so the states cannot
    // drift from the rule.
    std::array<bool, 8> usar;
    for (size_t i = 0; i < usar.size(); ++i)
        usar[i] = CheckBoxConta[i]->isChecked();
    AlternarContaExploracao(usar, caixa->property("Tag").toInt(), caixa->isChecked());
    for (size_t i = 0; i < usar.size(); ++i)
        CheckBoxConta[i]->setChecked(usar[i]);
}

void TFormMapaExploracao::FormShow()
{
    PrepararJanelaListagem(this);
    // The session's month is turned into a combo position by ItemMesExploracao, not by using the
    // month as an index.
    ComboBoxMes->setCurrentIndex(ItemMesExploracao(Janelas::De(this).Sessao().Mes()));
    BtnImprimir->setFocus();
}

TOpcoesExploracao TFormMapaExploracao::Opcoes() const
{
    TOpcoesExploracao o;
    // mesItem is the combo position, so index 0 stands for month 1.
    o.mesItem = ComboBoxMes->currentIndex();
    for (size_t i = 0; i < o.usar.size(); ++i)
        o.usar[i] = CheckBoxConta[i]->isChecked();
    o.inverter = CheckBoxInverter->isChecked();
    o.milhares = CheckBoxMilhares->isChecked();
    o.ano = Sessao().Ano();
    return o;
}

void TFormMapaExploracao::BtnImprimirClick()
{
    Imprimir(PedidoExploracao(Opcoes()));
    // After printing, focus moves to Sair.
    BtnSair->setFocus();
}
