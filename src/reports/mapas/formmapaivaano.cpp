#include "reports/mapas/formmapaivaano.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "reports/kit/mapaskit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
constexpr int Inicio[3] = {0, 0, 1};
constexpr int Fim[3] = {14, 14, 12};
}

TFormMapaIvaAno::TFormMapaIvaAno(QWidget *parent)
    : TFormMapaOficial(TMapaOficial::IvaAno, parent)
{
    auto *g = new QGroupBox(QStringLiteral(" Meses a incluir para o cálculo da Declaração "), this);
    auto *l = new QGridLayout(g);
    const QString rotulos[3] = {QStringLiteral("Meses para o cálculo normal de Declaração:   De"),
                                QStringLiteral("Meses para Activo Imobilizado (Operações Activas):   De"),
                                QStringLiteral("Meses para Activo Imobilizado (Operações Passivas):   De")};
    for (int i = 0; i < 3; ++i) {
        SpinEditMesIni[size_t(i)] = new QSpinBox(g);
        SpinEditMesFim[size_t(i)] = new QSpinBox(g);
        SpinEditMesIni[size_t(i)]->setObjectName(QStringLiteral("SpinEditMesIni%1").arg(i + 1));
        SpinEditMesFim[size_t(i)]->setObjectName(QStringLiteral("SpinEditMesFim%1").arg(i + 1));
        for (QSpinBox *s : {SpinEditMesIni[size_t(i)], SpinEditMesFim[size_t(i)]})
            s->setRange(0, 14);
        l->addWidget(new QLabel(rotulos[i], g), i, 0);
        l->addWidget(SpinEditMesIni[size_t(i)], i, 1);
        l->addWidget(new QLabel(QStringLiteral("a"), g), i, 2);
        l->addWidget(SpinEditMesFim[size_t(i)], i, 3);
    }
    opcoes->addWidget(g);
}

TPeriodosIva TFormMapaIvaAno::Gama(int gama) const
{
    const size_t i = size_t(qBound(1, gama, 3) - 1);
    return {SpinEditMesIni[i]->value(), SpinEditMesFim[i]->value()};
}

void TFormMapaIvaAno::FormShow()
{
    TFormMapaOficial::FormShow();
    for (size_t i = 0; i < 3; ++i) {
        SpinEditMesIni[i]->setValue(Inicio[i]);
        SpinEditMesFim[i]->setValue(Fim[i]);
    }
    BtnImprimir->setFocus();
}

void TFormMapaIvaAno::BtnImprimirClick()
{
    if (!DM)
        return;
    TCaixasMapa caixas;
    if (!CalcularCaixas([this](AvaliadorMapas &a, const QList<TLinhaDefinicao> &l) {
            return CalcularCaixasIva(TMapaOficial::IvaAno, l, a, [this](int caixa) { return Gama(GamaIvaAno(caixa)); });
        }, caixas)
        || !PrepararImpressao(QStringLiteral("ANO DE %1").arg(Janelas::De(this).Sessao().Ano(), 4, 10, QLatin1Char('0'))))
        return;
    report::ReportVariables &v = VariaveisMapa();
    for (const auto &[categoria, caixasQuadro] : VariaveisIvaAno(caixas)) {
        v.addCategory(categoria);
        for (const auto &[nome, valor] : caixasQuadro)
            v.set(nome, VariavelCaixa(valor));
    }
    Mostrar();
    BtnSair->setFocus();
}
