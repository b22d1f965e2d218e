#pragma once
// The annual VAT map (Anexo L): three period ranges, one for most boxes and two for the fixed assets.
#include "reports/mapas/formmapaoficial.h"

#include <array>

class QSpinBox;

class TFormMapaIvaAno : public TFormMapaOficial {
    Q_OBJECT
public:
    explicit TFormMapaIvaAno(QWidget *parent = nullptr);

    // The start and end months of ranges 1 to 3.
    std::array<QSpinBox *, 3> SpinEditMesIni;
    std::array<QSpinBox *, 3> SpinEditMesFim;

    TPeriodosIva Gama(int gama) const; // 1..3
    void FormShow() override;
    void BtnImprimirClick() override;
};
