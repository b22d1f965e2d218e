#pragma once
// The exports' and imports' commands of the main window: the "&Exportar/Importar" menu and the
// side panel's items. The program registers them at start-up, before the main window is made.
void RegistarComandosInterligacao();
