#pragma once
// Every window opens whole and on the screen: at least as large as its layout's minimum (a window
// sized before its contents were laid out, or left at Qt's default for a child window, 100x30,
// shows them cut), never larger than the screen's free area, and placed inside it. Applied as
// each window is shown, by a filter installed once on the application.
#include <QRect>
#include <QSize>

class QWidget;

namespace tamanhojanela {

// Idempotent; the filter lives as long as the application.
void instalar();

// The size a window of `actual` size opens at: its `minimo` at least, within `livre`.
QSize Ajustado(QSize actual, QSize minimo, QSize livre);
// The position of `janela` (its frame) moved, when it has to be, inside `livre`.
QRect Dentro(QRect janela, QRect livre);

// Resizes and moves `janela` as the filter does when it is shown.
void Ajustar(QWidget *janela);
// Moves `janela`, when it has to be, inside its screen's free area.
void Colocar(QWidget *janela);

} // namespace tamanhojanela
