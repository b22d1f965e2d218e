#pragma once
// Opening the data module's databases from a window: the opening of core/data/abertura.h, then
// its boxes shown to the user when it failed.
#include "core/data/abertura.h"

// Shows the boxes of a failed opening; gives whether it went well.
bool MostrarAbertura(const ResultadoAbertura &r);

bool OpenComunTables();
bool OpenFirmaDatabase(bool exclusive);
bool OpenFirmaTables(bool exclusive);
// OpenComunTables, then OpenFirmaTables(false).
bool OpenAllTables();
