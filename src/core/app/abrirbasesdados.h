#pragma once
// Opening the data module's databases for a window: the opening of core/data/abertura.h, then
// its boxes told through the window's Avisos when it failed.
#include "core/app/avisos.h"
#include "core/data/abertura.h"

// Tells the boxes of a failed opening; gives whether it went well.
bool MostrarAbertura(const ResultadoAbertura &r, Avisos &avisos = AvisosDoPrograma());

// The companies list stands on `sessao`'s company.
bool OpenComunTables(const SessaoFirma &sessao, Avisos &avisos = AvisosDoPrograma());
bool OpenFirmaDatabase(bool exclusive, Avisos &avisos = AvisosDoPrograma());
bool OpenFirmaTables(bool exclusive, Avisos &avisos = AvisosDoPrograma());
// OpenComunTables, then OpenFirmaTables(false).
bool OpenAllTables(const SessaoFirma &sessao, Avisos &avisos = AvisosDoPrograma());
