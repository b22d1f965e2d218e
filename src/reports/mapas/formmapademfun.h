#pragma once
// The window of the income statement by functions, individual or consolidated, with the previous year's column.
#include "reports/mapas/formmapaoficial.h"

class TFormMapaDemFun : public TFormMapaComTipo {
    Q_OBJECT
public:
    explicit TFormMapaDemFun(QWidget *parent = nullptr);
};
