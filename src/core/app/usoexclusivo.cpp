#include "core/app/usoexclusivo.h"

#include "core/app/abrirbasesdados.h"
#include "core/data/tdm.h"

UsoExclusivoFirma::UsoExclusivoFirma() : ok_(OpenFirmaDatabase(true))
{
}

UsoExclusivoFirma::~UsoExclusivoFirma()
{
    if (!ok_)
        return;
    DM->DatabaseFirma.close();
    DM->DatabaseFirma.setExclusive(false);
    if (reabrir_)
        OpenFirmaTables(false);
}
