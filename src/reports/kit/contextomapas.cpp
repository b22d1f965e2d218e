#include "reports/kit/contextomapas.h"

#include "core/app/tid.h"
#include "core/data/tdm.h"

TTextosFirma TextosFirma;
TInterruptoresMapas InterruptoresMapas;
TVisorMapas VisorMapas;
TGrelhaTesteMapas GrelhaTesteMapas;

TFirmaActual FirmaActual()
{
    TFirmaActual f;
    f.FirmaNome = TextosFirma.FirmaNome ? TextosFirma.FirmaNome() : QString();
    f.FirmaNumero = DM && DM->FirmaNumeroActual ? DM->FirmaNumeroActual() : -1;
    f.FirmaContrib = TextosFirma.FirmaContrib ? TextosFirma.FirmaContrib() : QString();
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
