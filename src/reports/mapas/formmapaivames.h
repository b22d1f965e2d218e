#pragma once
// The periodic VAT map (Quadro 06): one quarter or one month, Quadro 06-A on its own page when asked.
#include "reports/mapas/formmapaoficial.h"

class QCheckBox;
class QComboBox;

class TFormMapaIvaMes : public TFormMapaOficial {
    Q_OBJECT
public:
    explicit TFormMapaIvaMes(QWidget *parent = nullptr);

    QComboBox *ComboBoxMes;
    QCheckBox *CheckBoxQuadro06A;

    void FormShow() override;
    void BtnImprimirClick() override;
};
