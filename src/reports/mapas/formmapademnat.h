#pragma once
// The window of the income statement by natures, individual or consolidated, with the previous year's column.
#include "reports/mapas/formmapaoficial.h"

class TFormMapaDemNat : public TFormMapaComTipo {
    Q_OBJECT
public:
    explicit TFormMapaDemNat(QWidget *parent = nullptr);
};
