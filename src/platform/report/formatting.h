#pragma once
// Number and date patterns of report templates, written in pt-PT ("1.234,56", "31/12/2024").
#include "platform/report/value.h"

#include <QString>

namespace report {

// Number pattern: "0" digit, "#" optional digit, "," anywhere in the integer part turns on
// thousands grouping, "." marks the decimals; text in quotes and any other characters are kept.
// Up to three sections "positive;negative;zero" (an empty zero section prints nothing).
// Money is formatted from its exact units, never through a double.
QString formatNumber(const QString &pattern, const Value &value);

// Date pattern: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh,
// n nn, s ss, z zzz, "/" and ":" and quoted text; day and month names in Portuguese.
QString formatDateTime(const QString &pattern, const QDateTime &value);

// A value as the display format of a text object shows it: numbers through formatNumber, dates
// through formatDateTime; blankZero prints nothing for a zero.
QString formatValue(const Value &value, const QString &pattern, bool blankZero);

} // namespace report
