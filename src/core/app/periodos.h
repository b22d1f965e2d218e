#pragma once
// The names of the company-year's periods and their last days, shared by every window that lists
// or picks them.
#include <QString>

// 0 "Abertura", 1..12 the months, 13 "Regularizações", 14 "Encerramento", and the display-only
// 15 "Antes do Fecho" and 16 "Depois do Fecho" (which stand for 13 and 14). Empty outside 0..16.
QString NomePeriodo(int periodo);
constexpr int NumNomesPeriodos = 17;

// The last day of a period 0..16: February always has 29; outside the range 31.
int UltimoDiaPeriodo(int periodo);
