#include "core/app/abrirbasesdados.h"

bool MostrarAbertura(const ResultadoAbertura &r, Avisos &avisos)
{
    for (const AvisoAbertura &a : r.avisos)
        avisos.Avisar({Aviso::Erro, a.texto, a.titulo});
    return r.ok;
}

bool OpenComunTables(Avisos &avisos)
{
    return MostrarAbertura(AbrirComum(), avisos);
}

bool OpenFirmaDatabase(bool exclusive, Avisos &avisos)
{
    return MostrarAbertura(AbrirBaseDadosFirma(exclusive), avisos);
}

bool OpenFirmaTables(bool exclusive, Avisos &avisos)
{
    return MostrarAbertura(AbrirFirma(exclusive), avisos);
}

bool OpenAllTables(Avisos &avisos)
{
    return OpenComunTables(avisos) && OpenFirmaTables(false, avisos);
}
