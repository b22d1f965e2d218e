#pragma once
// A caption's "&" marks: a single "&" gives the next letter to Alt and is not shown; "&&" shows
// as one "&".
#include <QChar>
#include <QString>

namespace mnemonicas {

// The caption as it shows, e.g. in a hint: "Có&pias && Cia" -> "Cópias & Cia".
QString Sem(QString texto);

// The letter the caption gives to Alt, upper case; null when none.
QChar Letra(const QString &texto);

} // namespace mnemonicas
