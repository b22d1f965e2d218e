#pragma once
// A company-year file whose journal holds 1,000,000 lines (15 periods, 5 journals), made once and
// kept beside the benchmark programs between runs.
#include <QString>

QString journalFile();
