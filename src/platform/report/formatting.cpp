/*
 * Turns report values into display text under number and date patterns. formatValue routes numbers
 * to formatNumber and dates to formatDateTime. formatNumber picks one ;-separated section, and
 * parsePattern reads it into a prefix, digit counts and a suffix. applyPattern then fills that
 * pattern with the digits from digitsOf, grouping thousands with '.' and writing ',' before the
 * decimals.
 */
#include "platform/report/formatting.h"
#include "platform/db/displayformat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace report {

namespace {

// "#,##0.0#" gives grouping, minInteger 1, minDecimals 1 (the last '0' after '.') and maxDecimals
// 2; prefix is the text before the first placeholder, suffix everything after that run.
struct NumberPattern {
    QString prefix, suffix;
    bool grouping = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool hasDigits = false;
};

NumberPattern parsePattern(const QString &p)
{
    NumberPattern np;
    int i = 0;
    const int n = p.size();
    // Takes one character, or a whole quoted run without its quotes; an unclosed quote takes the
    // rest of the pattern.
    auto literal = [&](QString &into) {
        const QChar c = p.at(i);
        if (c == '\'' || c == '"') {
            const int end = p.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            into += p.mid(i + 1, stop - i - 1);
            i = end < 0 ? n : end + 1;
        } else {
            into += c;
            ++i;
        }
    };
    auto isPlaceholder = [](QChar c) { return c == '0' || c == '#' || c == ',' || c == '.'; };
    while (i < n && !isPlaceholder(p.at(i)))
        literal(np.prefix);
    bool decimals = false;
    // Only the first run of placeholders is read; a later '0' or '#' lands in the suffix as plain
    // text.
    while (i < n && isPlaceholder(p.at(i))) {
        const QChar c = p.at(i++);
        np.hasDigits = np.hasDigits || c == '0' || c == '#';
        if (c == '.') {
            decimals = true;
        } else if (c == ',') {
            if (!decimals)
                np.grouping = true;
        } else if (decimals) {
            ++np.maxDecimals;
            if (c == '0')
                np.minDecimals = np.maxDecimals;
        } else if (c == '0') {
            ++np.minInteger;
        }
    }
    while (i < n)
        literal(np.suffix);
    return np;
}

// The absolute value as integer digits and exactly `decimals` fraction digits.
void digitsOf(const Value &v, int decimals, QString &integer, QString &fraction)
{
    if (v.kind() == Value::Kind::Int) {
        const qint64 i = v.asInt();
        // Taking the text after '-' instead of negating avoids overflow on the smallest qint64.
        integer = i < 0 ? QString::number(i).mid(1) : QString::number(i);
        fraction = QString(decimals, '0');
        return;
    }
    // Money and null use their exact units, floats with up to four decimals are rounded as
    // decimals, and the rest go through QString::number.
    std::optional<Montante> exact;
    if (v.kind() == Value::Kind::Money || v.isNull())
        exact = v.toMoney();
    else if (v.kind() == Value::Kind::Float && decimals <= 4)
        exact = Montante::fromDecimal(std::fabs(v.asFloat()), decimals); // 2.675 shows as 2,68, as written
    QString s = exact ? exact->toPlainString(decimals) : QString::number(std::fabs(v.toDouble()), 'f', decimals);
    if (s.startsWith('-'))
        s.remove(0, 1);
    const int dot = s.indexOf('.');
    integer = dot < 0 ? s : s.left(dot);
    fraction = dot < 0 ? QString() : s.mid(dot + 1);
}

QString applyPattern(const NumberPattern &np, const Value &v, bool withSign)
{
    QString integer, fraction;
    digitsOf(v, np.maxDecimals, integer, fraction);
    // Under "0.0#", 1,50 prints 1,5 and 1,00 prints 1,0.
    while (fraction.size() > np.minDecimals && fraction.endsWith('0'))
        fraction.chop(1);
    // 0,5 under "#.##" prints ,5.
    if (integer == QLatin1String("0") && np.minInteger == 0)
        integer.clear();
    if (integer.size() < np.minInteger)
        integer = integer.rightJustified(np.minInteger, '0');
    // 1234567 gets dots inserted at 4 and then 1, giving 1.234.567.
    if (np.grouping)
        for (int i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, '.');
    QString number = integer;
    if (!fraction.isEmpty())
        number += ',' + fraction;
    // Zero under "#" empties both parts.
    if (number.isEmpty())
        number = QStringLiteral("0");
    bool allZero = true;
    for (QChar c : number)
        if (c.isDigit() && c != '0')
            allZero = false;
    // No minus when every digit is 0, so -0,004 under "0.00" prints 0,00; the negative and zero
    // sections carry their own sign text.
    const bool minus = withSign && v.isNegative() && !allZero;
    return (minus ? QStringLiteral("-") : QString()) + np.prefix + number + np.suffix;
}

} // namespace

QString formatNumber(const QString &pattern, const Value &value)
{
    if (pattern.isEmpty())
        return value.toText();
    const QStringList secs = displayformat::patternSections(pattern);
    // Zero is tested before negative; an empty zero section prints nothing, and an empty negative
    // section falls back to the first, which adds the minus.
    if (value.isZero() && secs.size() >= 3)
        return secs.at(2).isEmpty() ? QString() : applyPattern(parsePattern(secs.at(2)), value, false);
    if (value.isNegative() && secs.size() >= 2 && !secs.at(1).isEmpty())
        return applyPattern(parsePattern(secs.at(1)), value, false);
    return applyPattern(parsePattern(secs.at(0)), value, true);
}

// Quoted text is copied without quotes, each run of one field letter in either case becomes its
// value, and other characters are copied; an invalid value gives empty text.
QString formatDateTime(const QString &pattern, const QDateTime &dt)
{
    static const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    const int n = pattern.size();
    bool afterHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int k = 0;
        while (i + k < n && pattern.at(i + k).toLower() == c)
            ++k;
        return k;
    };
    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        if (c == '\'' || c == '"') {
            const int end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const int k = (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's' || lc == 'z') ? run(lc) : 0;
        if (lc == 'd') {
            if (k == 1) out += QString::number(d.day());
            else if (k == 2) out += QString::number(d.day()).rightJustified(2, '0');
            else if (k == 3) out += pt.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += pt.dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (lc == 'm') {
            // m or mm right after an hour field mean minutes; mmm and longer stay month names.
            if (afterHour && k <= 2) out += QString::number(t.minute()).rightJustified(k, '0');
            else if (k == 1) out += QString::number(d.month());
            else if (k == 2) out += QString::number(d.month()).rightJustified(2, '0');
            else if (k == 3) out += pt.monthName(d.month(), QLocale::ShortFormat);
            else out += pt.monthName(d.month(), QLocale::LongFormat);
        } else if (lc == 'y') {
            // y and yy give two digits (2024 gives 24); three or more give the full year.
            out += k <= 2 ? QString::number(d.year() % 100).rightJustified(2, '0') : QString::number(d.year());
        } else if (lc == 'h') {
            out += QString::number(t.hour()).rightJustified(std::min(k, 2), '0');
        } else if (lc == 'n') {
            out += QString::number(t.minute()).rightJustified(std::min(k, 2), '0');
        } else if (lc == 's') {
            out += QString::number(t.second()).rightJustified(std::min(k, 2), '0');
        } else if (lc == 'z') {
            // z and zz leave 5 ms as 5; zzz pads it to 005.
            out += QString::number(t.msec()).rightJustified(k >= 3 ? 3 : 1, '0');
        } else {
            // Literals leave afterHour as it was, so the mm in "hh:mm" reads as minutes.
            out += c;
            ++i;
            continue;
        }
        afterHour = lc == 'h';
        i += k;
    }
    return out;
}

QString formatValue(const Value &value, const QString &pattern, bool blankZero)
{
    // Zero is blanked even when there is no pattern.
    if (blankZero && value.isZero())
        return {};
    if (pattern.isEmpty())
        return value.toText();
    if (value.isNumber())
        return formatNumber(pattern, value);
    if (value.isTemporal())
        return formatDateTime(pattern, value.toDateTime());
    return value.toText();
}

} // namespace report
