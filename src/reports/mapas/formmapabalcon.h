#pragma once
// The window of the balance sheet, individual or consolidated, with the previous year's column.
#include "reports/mapas/formmapaoficial.h"

class TFormMapaBalCon : public TFormMapaComTipo {
    Q_OBJECT
public:
    explicit TFormMapaBalCon(QWidget *parent = nullptr);
};
