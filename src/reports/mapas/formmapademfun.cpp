#include "reports/mapas/formmapademfun.h"

TFormMapaDemFun::TFormMapaDemFun(QWidget *parent)
    : TFormMapaComTipo(TMapaOficial::DemFun, QStringLiteral("Demonstração Individual"), QStringLiteral("Demonstração Consolidada"), QStringLiteral("Consolidada"), parent)
{
}
