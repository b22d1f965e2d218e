#include "reports/mapas/formmapademnat.h"

TFormMapaDemNat::TFormMapaDemNat(QWidget *parent)
    : TFormMapaComTipo(TMapaOficial::DemNat, QStringLiteral("Demonstração Individual"), QStringLiteral("Demonstração Consolidada"), QStringLiteral("Consolidada"), parent)
{
}
