#pragma once
// The window of the IES balance annex (annex A, table 04): gross and depreciation columns, and the
// sign options of the retained earnings and of the period's result.
#include "reports/mapas/formmapaoficial.h"

class QCheckBox;

class TFormMapaBalA04 : public TFormMapaLinhas {
    Q_OBJECT
public:
    explicit TFormMapaBalA04(QWidget *parent = nullptr);

    QCheckBox *CheckBoxResTraNegativos;
    QCheckBox *CheckBoxResTraInverter;
    QCheckBox *CheckBoxResCorNegativos;
    QCheckBox *CheckBoxResCorInverter;

    // Each "Inverter contas" box is enabled exactly while its own "negativos" box is ticked.
    void CheckBoxResTraNegativosClick();

protected:
    TOpcoesA04 OpcoesA04() const override;
};
