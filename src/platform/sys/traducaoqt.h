#pragma once
// Qt's own dialogs, menus and buttons (file, print and page set-up dialogs, message-box buttons, the
// text fields' context menu) in European Portuguese, from the catalogue built with the program, and
// pt-PT as the default locale for the numbers, dates and names Qt's widgets show.

#include <QString>

namespace traducaoqt {

// The compiled catalogue, a resource of the program.
QString catalogo();

// Needs the application object; call it before any window is made. A second call changes nothing.
// False when the catalogue could not be loaded (Qt's texts then stay in English).
bool instalar();

} // namespace traducaoqt
