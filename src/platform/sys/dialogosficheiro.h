#pragma once
// Choosing a file or a folder: the modal seam answers first (tests, unattended runs); otherwise the
// file dialog opens with the program's own words on its labels and buttons ("Gravar"); the rest of it
// comes from the Qt catalogue installed at start-up (traducaoqt).
#include "platform/sys/modalseam.h"

#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QFileDialog;
class QWidget;

namespace dialogosficheiro {

enum class Modo { Abrir, Gravar, Pasta };

// q.caption is the dialog's title and q.text the folder or file it starts at; filtroQt in Qt's
// "Texto (*.ext);;…" form. Empty when cancelled. When q.details["tipo"] names a kind of file
// ("pdf", "saft"), the folder of the file chosen is kept as that kind's last folder.
QString escolher(QWidget *pai, const modalseam::Question &q, Modo modo, const QString &filtroQt = {},
                 const QString &sufixo = {});

// The folder a dialog for the kind `tipo` starts in: the last one chosen for that kind (this run's,
// else the store's), else `predefinida`.
QString pastaPara(const QString &tipo, const QString &predefinida);
// Keeps the folder of `ficheiro` as the kind's last folder.
void lembrar(const QString &tipo, const QString &ficheiro);
// Where the last folders are kept between runs (the program's settings); unset, for the run only.
struct ArmazemPastas {
    std::function<QString(const QString &tipo)> ler;
    std::function<void(const QString &tipo, const QString &pasta)> gravar;
};
void setArmazemPastas(ArmazemPastas armazem);

// The dialog's labels and buttons in Portuguese, for the mode it is in; sizes and dates in the
// detail view as the program's locale writes them.
void traduzir(QFileDialog &dialogo, Modo modo);

// Qt's file model writes a file's size and date in the system's locale, English on many machines;
// this writes them in the program's (QLocale()).
class TamanhoEData : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text of a cell of the file model's size or date column; empty for the others.
    static QString texto(const QModelIndex &indice);

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;
};

} // namespace dialogosficheiro
