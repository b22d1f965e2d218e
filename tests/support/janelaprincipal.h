#pragma once
// The main window a test made, found as the program finds its main window; null when there is none.
#include "core/dialogs/dialogoslib.h"
#include "core/mainwindow/tform1.h"

inline TForm1 *JanelaPrincipal()
{
    return qobject_cast<TForm1 *>(dialogos::janelaPrincipal());
}
