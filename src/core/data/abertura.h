#pragma once
// Opening and closing the two databases of the data module, upgrading an older file on the way.

// Connects the common database (upgrading an older file first) and opens its cursors. False,
// after telling the user, when the file could not be opened or upgraded; nothing is open then.
bool OpenComunTables();
// Reconnects the company-year database (its file name set by the caller) shared or exclusive.
// A refused exclusive use tells the user, reconnects shared with the cursors that were open and
// gives false; a file that cannot be opened at all gets its own message.
bool OpenFirmaDatabase(bool exclusive);
// OpenFirmaDatabase, the upgrade of an older file, then the company cursors. False when the file
// could not be opened or upgraded; nothing is open then.
bool OpenFirmaTables(bool exclusive);
// OpenComunTables, then OpenFirmaTables(false).
bool OpenAllTables();
// Disconnects the common and then the company-year database, each when connected.
void CloseAllTables();
// The previous year of the current company on DbNovoAno, with tbNovoPlaGer open. False when
// the file does not exist (DbNovoAno keeps its file) or cannot be opened.
bool OpenAnoAnterior();
// Grids and edits of the main cursors stop (false) or resume (true) following them.
void EnableAllControls(bool enable);
