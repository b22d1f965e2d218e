#pragma once
// The chart printing window: chart, level, account range and order. Created once; the chart and
// level go back to general and every account on close.
#include "bookkeeping/charts/impressaoplanos.h"
#include "reports/listagens/janelaslistagens.h"

class QCheckBox;
class QLineEdit;
class RadioMenu;

class TFormMapaPlanos : public TFormListagem {
    Q_OBJECT
public:
    explicit TFormMapaPlanos(QWidget *parent = nullptr);

    RadioMenu *RadioGroupPlano;
    RadioMenu *RadioGroupNivel;
    QLineEdit *EditIni;
    QLineEdit *EditFim;
    QCheckBox *CheckBoxOrdem;

    TOpcoesMapaPlanos Opcoes() const;
    void FormShow() override;
    void BtnImprimirClick() override;
    void FormClose() override;
};
