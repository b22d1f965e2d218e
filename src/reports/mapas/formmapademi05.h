#pragma once
// The window of the IES annex I, table 05: its boxes from the definition rows.
#include "reports/mapas/formmapaoficial.h"

class TFormMapaDemI05 : public TFormMapaCaixasIES {
    Q_OBJECT
public:
    explicit TFormMapaDemI05(QWidget *parent = nullptr) : TFormMapaCaixasIES(TMapaOficial::DemI05, parent) {}
};
