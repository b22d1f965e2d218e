#pragma once
// F1 is the help of whatever has the focus: the nearest "Ajuda" button or tool button of the
// focused widget's page or window, walking outwards, is pressed for it. Where none is shown the
// key goes on as before (a window's own F1 shortcut). Installed once on the application.
class QWidget;

namespace teclaajuda {

// Idempotent; the filter lives as long as the application.
void instalar();

// The help button F1 presses from `foco`, or null: exposed for its tests.
QWidget *botaoDe(QWidget *foco);

} // namespace teclaajuda
