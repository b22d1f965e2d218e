#include "reports/kit/contextomapas.h"

#include "core/app/tid.h"
#include "core/data/tdm.h"

TInterruptoresMapas InterruptoresMapas;
TVisorMapas VisorMapas;
TGrelhaTesteMapas GrelhaTesteMapas;

TFirmaActual FirmaActual()
{
    TFirmaActual f;
    if (!DM)
        return f;
    if (DM->FirmaNomeActual)
        f.FirmaNome = DM->FirmaNomeActual();
    if (DM->FirmaNumeroActual)
        f.FirmaNumero = DM->FirmaNumeroActual();
    if (DM->FirmaContribActual)
        f.FirmaContrib = DM->FirmaContribActual();
    return f;
}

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
