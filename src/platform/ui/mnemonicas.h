#pragma once
// A caption's "&" marks: a single "&" gives the next letter to Alt and is not shown; "&&" shows
// as one "&".
#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;

namespace mnemonicas {

// The caption as it shows, e.g. in a hint: "Có&pias && Cia" -> "Cópias & Cia".
QString Sem(QString texto);

// The letter the caption gives to Alt, upper case; null when none.
QChar Letra(const QString &texto);

// The captions of one menu, each given a letter of its own: a caption that has one keeps it, the
// others take the first free initial of their words, else their first free letter (A to Z, 0 to
// 9). A caption left with no free letter stays without.
QStringList Distribuir(const QStringList &textos);

// The same over the items of a menu or menu bar and, each on its own, of its submenus.
void DistribuirNoMenu(QWidget *menu);

} // namespace mnemonicas
