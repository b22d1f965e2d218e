#pragma once
// A field of a CSV line: quoted (with its quotes doubled) only when it holds the separator, a
// quote or a line break.
#include <QString>

QString csvField(const QString &text, QChar separator = QLatin1Char(';'));
