#include "reports/mapas/formmapaivames.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "reports/kit/mapaskit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormMapaIvaMes::TFormMapaIvaMes(QWidget *parent)
    : TFormMapaOficial(TMapaOficial::IvaMes, parent)
    , ComboBoxMes(new QComboBox(this))
    , CheckBoxQuadro06A(new QCheckBox(QStringLiteral("Imprimir Quadro 06-A ( imprime numa página em separado )"), this))
{
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    ComboBoxMes->addItems(ItensIvaMes());
    CheckBoxQuadro06A->setObjectName(QStringLiteral("CheckBoxQuadro06A"));
    auto *periodo = new QGroupBox(this);
    auto *lp = new QHBoxLayout(periodo);
    auto *rotulo = new QLabel(QStringLiteral("&Período referente à Declaração do IVA"), periodo);
    rotulo->setBuddy(ComboBoxMes);
    lp->addWidget(rotulo);
    lp->addWidget(ComboBoxMes);
    lp->addStretch();
    auto *op = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *lo = new QVBoxLayout(op);
    lo->addWidget(CheckBoxQuadro06A);
    opcoes->addWidget(periodo);
    opcoes->addWidget(op);
}

void TFormMapaIvaMes::FormShow()
{
    TFormMapaOficial::FormShow();
    ComboBoxMes->setCurrentIndex(ItemIvaMesDoPeriodo(Janelas::De(this).Sessao().Mes()));
    CheckBoxQuadro06A->setChecked(false);
    ComboBoxMes->setFocus();
}

void TFormMapaIvaMes::BtnImprimirClick()
{
    if (!DM)
        return;
    const int item = ComboBoxMes->currentIndex();
    if (item < 0 || item >= ItensIvaMes().size()) {
        MsgDlg(QStringLiteral("Escolha o período da declaração."), mtWarning, mbOK);
        ComboBoxMes->setFocus();
        return;
    }
    const TPeriodosIva periodos = PeriodosItemIvaMes(item);
    TCaixasMapa caixas;
    if (!CalcularCaixas([periodos](AvaliadorMapas &a, const QList<TLinhaDefinicao> &l) {
            return CalcularCaixasIva(TMapaOficial::IvaMes, l, a, [periodos](int) { return periodos; });
        }, caixas)
        || !PrepararImpressao(TituloIvaMes(item, Janelas::De(this).Sessao().Ano())))
        return;
    report::ReportVariables &v = VariaveisMapa();
    v.set(QStringLiteral("Quadro 06A"), CheckBoxQuadro06A->isChecked());
    for (const auto &[nome, valor] : VariaveisIvaMes(caixas))
        v.set(nome, VariavelCaixa(valor));
    Mostrar();
    BtnSair->setFocus();
}
