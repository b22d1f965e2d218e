#pragma once
// How the kit shows a field's value whatever the machine's locale: money "1.234,56", dates
// "dd/MM/yyyy", booleans "Sim"/"Não", NULL as nothing.
#include <QString>

class TField;

QString fieldDisplayText(const TField &field, int moneyDecimals = 2);
