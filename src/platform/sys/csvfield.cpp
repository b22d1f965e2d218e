/*
 * Returns text with no separator, quote, CR or LF unchanged. Otherwise it wraps the text in quotes
 * and doubles inner ones: a"b;c becomes "a""b;c".
 */
#include "platform/sys/csvfield.h"

QString csvField(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
