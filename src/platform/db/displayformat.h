#pragma once
// Display formats of grid columns, in the manner the program's forms write them:
// numbers "00", "#,##0.00", "### ### ##0.00" (characters between digit places are kept where
// digits stand on their left), sections "positive;negative;zero"; dates "dd/mm/yyyy";
// booleans "Sim;Não". Output is pt-PT whatever the machine's locale: "," decimals, "." groups.
// Money is formatted from its exact units, never through a double.
#include "platform/db/dbvalue.h"
#include "platform/db/tfield.h"
#include <QString>
#include <QStringList>

namespace displayformat {

QString formatInteger(const QString &pattern, qint64 value);
QString formatMoney(const QString &pattern, Montante value);
QString formatFloat(const QString &pattern, double value);
QString formatDate(const QString &pattern, const QDate &value);   // empty pattern: dd/mm/yyyy
QString formatBoolean(const QString &pattern, bool value);        // empty pattern: Sim;Não

// A stored value (as a cursor holds it: money as its count, dates ISO) of a field type, shown.
// Without a pattern: money "1.234,56", dates dd/mm/yyyy, booleans Sim/Não, the rest as is.
QString formatStored(TFieldType type, const DbValue &value, const QString &pattern);

// A pattern's sections, split at ";" outside quotes (quotes kept).
QStringList patternSections(const QString &pattern);

} // namespace displayformat
