#pragma once
// The names of the company-year's periods and their last days, shared by every window that lists
// or picks them.
#include <QDate>
#include <QString>
#include <QStringList>

// 0 "Abertura", 1..12 the months, 13 "Regularizações", 14 "Encerramento", and the display-only
// 15 "Antes do Fecho" and 16 "Depois do Fecho" (which stand for 13 and 14). Empty outside 0..16.
QString NomePeriodo(int periodo);
constexpr int NumNomesPeriodos = 17;

// The names of periods 0..n-1, for lists and radio groups.
QStringList NomesPeriodos(int n = NumNomesPeriodos);

// The day a period's date takes by default (February 28), and the highest it accepts (February 29);
// outside 0..16, 31.
int DiaPeriodo(int periodo);
int UltimoDiaPeriodo(int periodo);

// The date a line of period `periodo` and day `dia` stands for in year `ano`: the opening period
// is the year's first day, periods 13 and above its last, a month's day is kept inside its month.
QDate DataDoPeriodo(int ano, int periodo, int dia);
