#pragma once
// The cost-centre chart's account editor: the shared fields only.
#include "bookkeeping/charts/planoinserir.h"

class TFormPlanoCusInserir : public TFormPlanoInserir {
    Q_OBJECT
public:
    explicit TFormPlanoCusInserir(QWidget *parent = nullptr);
};
