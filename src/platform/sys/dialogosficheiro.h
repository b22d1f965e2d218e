#pragma once
// Choosing a file or a folder: the modal seam answers first (tests, unattended runs); otherwise the
// file dialog opens with its own texts in Portuguese, since Qt ships them only in English.
#include "platform/sys/modalseam.h"

#include <QString>

class QFileDialog;
class QWidget;

namespace dialogosficheiro {

enum class Modo { Abrir, Gravar, Pasta };

// q.caption is the dialog's title and q.text the folder or file it starts at; filtroQt in Qt's
// "Texto (*.ext);;…" form. Empty when cancelled.
QString escolher(QWidget *pai, const modalseam::Question &q, Modo modo, const QString &filtroQt = {},
                 const QString &sufixo = {});

// The dialog's labels and buttons in Portuguese, for the mode it is in.
void traduzir(QFileDialog &dialogo, Modo modo);

} // namespace dialogosficheiro
