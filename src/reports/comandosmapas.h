#pragma once
// The reports' commands of the main window: each report's menu item and side-panel item. The
// program registers them at start-up, before the main window is made.
void RegistarComandosMapas();
