#pragma once
// The bookkeeping's commands of the main window (the year end); the program registers them at
// start-up, before the main window is made.
void RegistarComandosContabilidade();

class SessaoFirma;
// The next year of the session's company is open: its file is there and was registered.
bool ExisteAnoSeguinte(const SessaoFirma &sessao);
