#include "core/app/abrirbasesdados.h"

#include "core/app/msgdlg.h"

bool MostrarAbertura(const ResultadoAbertura &r)
{
    for (const AvisoAbertura &a : r.avisos)
        MsgDlg(a.texto, mtError, mbOK, a.titulo);
    return r.ok;
}

bool OpenComunTables()
{
    return MostrarAbertura(AbrirComum());
}

bool OpenFirmaDatabase(bool exclusive)
{
    return MostrarAbertura(AbrirBaseDadosFirma(exclusive));
}

bool OpenFirmaTables(bool exclusive)
{
    return MostrarAbertura(AbrirFirma(exclusive));
}

bool OpenAllTables()
{
    return OpenComunTables() && OpenFirmaTables(false);
}
