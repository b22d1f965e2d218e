#pragma once
// The bookkeeping's commands of the main window (the year end); the program registers them at
// start-up, before the main window is made.
void RegistarComandosContabilidade();
