#include "reports/mapas/formmapabalcon.h"

TFormMapaBalCon::TFormMapaBalCon(QWidget *parent)
    : TFormMapaComTipo(TMapaOficial::BalCon, QStringLiteral("Balanço Individual"), QStringLiteral("Balanço Consolidado"), QStringLiteral("Consolidado"), parent)
{
}
