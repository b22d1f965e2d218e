/*
 * Defines the three shared kit objects and the switch logic. Both getters also need AppID with
 * Develop set, so without an application ID each switch reads off whatever was stored.
 */
#include "reports/kit/contextomapas.h"

#include "core/app/tid.h"

TInterruptoresMapas InterruptoresMapas;
TVisorMapas VisorMapas;
TGrelhaTesteMapas GrelhaTesteMapas;

namespace {
bool modoDevelop() { return AppID && AppID->Develop; }
} // namespace

bool TInterruptoresMapas::EditarMapa() const { return editar_ && modoDevelop(); }
bool TInterruptoresMapas::MostrarResultados() const { return resultados_ && modoDevelop(); }

void TInterruptoresMapas::SetEditarMapa(bool ligado)
{
    editar_ = ligado;
    if (ligado)
        resultados_ = false;
}

void TInterruptoresMapas::SetMostrarResultados(bool ligado)
{
    resultados_ = ligado;
    if (ligado)
        editar_ = false;
}
