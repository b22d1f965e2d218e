#pragma once
// Chart look-ups of the chart editors and the exports. The chart is named by the first three
// letters of a text, upper-cased: "PLA" general, "ANA" analytic, "CUS" cost centre; any other
// text names no chart and every look-up gives an empty text.
#include <QString>

class TDatabase;

// The nearest existing ancestor: the code is cut to 6 characters first, then shortened one
// character at a time. Never the code itself.
QString GetContaNivelAnterior(TDatabase &db, const QString &prefixoPlano, const QString &codigo);
// The first code in code order after `codigo` that is longer and begins with it, or empty.
QString GetSubConta(TDatabase &db, const QString &campo, const QString &codigo);
// A column of the account with the code, as text; empty when the code or the column does not exist.
QString GetCampoConta(TDatabase &db, const QString &campo, const QString &codigo);
