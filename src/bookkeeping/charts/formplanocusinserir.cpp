#include "bookkeeping/charts/formplanocusinserir.h"

TFormPlanoCusInserir::TFormPlanoCusInserir(QWidget *parent)
    : TFormPlanoInserir(::Plano::CentroCusto, "FormPlanoCusInserir", QStringLiteral("Centros de Custo"), parent)
{
}
