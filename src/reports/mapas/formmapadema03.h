#pragma once
// The window of the IES annex A, table 03 (income by natures): its boxes from the definition rows.
#include "reports/mapas/formmapaoficial.h"

class TFormMapaDemA03 : public TFormMapaCaixasIES {
    Q_OBJECT
public:
    explicit TFormMapaDemA03(QWidget *parent = nullptr) : TFormMapaCaixasIES(TMapaOficial::DemA03, parent) {}
};
