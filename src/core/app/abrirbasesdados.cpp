/*
 * Each opening from core/data/abertura goes through MostrarAbertura, which tells every warning of
 * its result to the Avisos as an error box and returns whether the opening succeeded.
 */
#include "core/app/abrirbasesdados.h"

bool MostrarAbertura(const ResultadoAbertura &r, Avisos &avisos)
{
    // Warnings are told whether or not r.ok is set.
    for (const AvisoAbertura &a : r.avisos)
        avisos.Avisar({Aviso::Erro, a.texto, a.titulo});
    return r.ok;
}

bool OpenComunTables(const SessaoFirma &sessao, Avisos &avisos)
{
    return MostrarAbertura(AbrirComum(sessao), avisos);
}

bool OpenFirmaDatabase(bool exclusive, Avisos &avisos)
{
    return MostrarAbertura(AbrirBaseDadosFirma(exclusive), avisos);
}

bool OpenFirmaTables(bool exclusive, Avisos &avisos)
{
    return MostrarAbertura(AbrirFirma(exclusive), avisos);
}

bool OpenAllTables(const SessaoFirma &sessao, Avisos &avisos)
{
    // The company tables are not opened when the common ones fail.
    return OpenComunTables(sessao, avisos) && OpenFirmaTables(false, avisos);
}
