/*
 * Turns numbers, dates and booleans into pt-PT text under the forms' display patterns. A public
 * format* call hands its pattern to formatDigits, which picks the positive, negative or zero
 * section. parse splits that section into prefix, integer places, decimal counts and suffix. The
 * caller's digitsFor then builds a Digits with exactly the section's maxDecimals fraction digits,
 * and render lays them out. Money, integers and floats differ only in how they build those digits,
 * and an empty pattern skips this path.
 */
#include "platform/db/displayformat.h"
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <functional>

namespace displayformat {

namespace {

// A quoted run in the pattern is one literal token with its quotes dropped; any other character is
// a token of its own.
struct Token {
    bool literal = false;
    QString text;   // a placeholder is one of 0 # , .
};

struct Section {
    QString prefix, suffix;
    QList<Token> integer;   // placeholders and literals of the integer part
    bool grouping = false;
    // maxDecimals counts every place after the '.', and minDecimals counts the places up to the
    // last '0' among them: "0.0#" gives 2 and 1.
    int minDecimals = 0, maxDecimals = 0;
};

bool isPlace(const Token &t)
{
    return !t.literal && (t.text == QLatin1String("0") || t.text == QLatin1String("#") || t.text == QLatin1String(",")
                          || t.text == QLatin1String("."));
}

Section parse(const QString &p)
{
    QList<Token> tokens;
    for (int i = 0; i < p.size();) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An unclosed quote runs to the end of the pattern.
            const int end = p.indexOf(c, i + 1);
            const int stop = end < 0 ? int(p.size()) : end;
            tokens << Token{true, p.mid(i + 1, stop - i - 1)};
            i = stop + 1;
        } else {
            const bool place = c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
            tokens << Token{!place, QString(c)};
            ++i;
        }
    }
    Section s;
    int first = -1, last = -1;
    for (int i = 0; i < tokens.size(); ++i)
        if (isPlace(tokens[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    // A section without any place is all prefix.
    if (first < 0) {
        for (const Token &t : tokens)
            s.prefix += t.text;
        return s;
    }
    for (int i = 0; i < first; ++i)
        s.prefix += tokens[i].text;
    for (int i = last + 1; i < tokens.size(); ++i)
        s.suffix += tokens[i].text;
    bool decimals = false;
    // Between the first and last place, a ',' before the '.' only switches grouping on. A ','
    // after it is dropped, and so are literals among the decimals.
    for (int i = first; i <= last; ++i) {
        const Token &t = tokens[i];
        if (!t.literal && t.text == QLatin1String(".")) {
            decimals = true;
        } else if (!t.literal && t.text == QLatin1String(",")) {
            if (!decimals)
                s.grouping = true;
        } else if (decimals) {
            if (!t.literal) {
                ++s.maxDecimals;
                if (t.text == QLatin1String("0"))
                    s.minDecimals = s.maxDecimals;
            }
        } else {
            s.integer << t;
        }
    }
    return s;
}

// Digits of the absolute value: the integer part (no leading zeros, "" for 0) and exactly
// `decimals` fraction digits, rounded half away from zero.
struct Digits {
    QString integer, fraction;
    bool negative = false;
    bool zero() const
    {
        for (QChar c : integer + fraction)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

Digits moneyDigits(Montante m, int decimals)
{
    Digits d;
    d.negative = m.unidades() < 0;
    // The whole part is the units divided by Montante::Escala. The remainder, padded on the left
    // to four digits, gives the fraction, cut to `decimals` or, past four, padded with zeros: 6
    // decimals put two zeros after the four digits.
    const Montante r = m.abs().arredondado(std::min(decimals, 4));
    const qint64 whole = r.unidades() / Montante::Escala;
    d.integer = whole ? QString::number(whole) : QString();
    const QString f = QString::number(r.unidades() % Montante::Escala).rightJustified(4, QLatin1Char('0'));
    d.fraction = decimals <= 4 ? f.left(decimals) : f + QString(decimals - 4, QLatin1Char('0'));
    return d;
}

QString render(const Section &s, const Digits &d, bool withSign)
{
    QString integer;
    // With grouping, integer literals are ignored, the digits are padded to the count of '0'
    // places, and a '.' goes before every third digit from the right: "1234567" under "#,##0.00"
    // becomes "1.234.567".
    if (s.grouping) {
        int minInteger = 0;
        for (const Token &t : s.integer)
            if (!t.literal && t.text == QLatin1String("0"))
                ++minInteger;
        integer = d.integer.rightJustified(minInteger, QLatin1Char('0'));
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char('.'));
    } else {
        // From the right: each place takes the next digit; a literal shows when digits (or a
        // forced zero) remain on its left.
        qsizetype remaining = d.integer.size();
        // Example: "12345" under "### ### ##0" gives "12 345". The first space from the right has
        // digits left of it; the second has none and no '0' place on its left.
        for (qsizetype i = s.integer.size() - 1; i >= 0; --i) {
            const Token &t = s.integer[i];
            if (t.literal) {
                bool zeroLeft = false;
                for (qsizetype k = 0; k < i && !zeroLeft; ++k)
                    zeroLeft = !s.integer[k].literal && s.integer[k].text == QLatin1String("0");
                if (remaining > 0 || zeroLeft)
                    integer.prepend(t.text);
            } else if (t.text == QLatin1String("0")) {
                integer.prepend(remaining > 0 ? d.integer.at(--remaining) : QLatin1Char('0'));
            } else if (remaining > 0) {
                integer.prepend(d.integer.at(--remaining));
            }
        }
        // Digits beyond the places are kept whole, so "##" shows 12345 in full.
        integer.prepend(d.integer.left(remaining));
    }
    QString fraction = d.fraction;
    // Trailing zeros past minDecimals are dropped: fraction "50" under "0.0#" becomes "5", so 2.50
    // reads "2,5".
    while (fraction.size() > s.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString number = integer;
    if (!fraction.isEmpty())
        number += QLatin1Char(',') + fraction;
    // No minus is shown when every digit kept is zero, so a negative that rounds to nothing shows
    // unsigned.
    const bool minus = withSign && d.negative && !d.zero();
    return (minus ? QStringLiteral("-") : QString()) + s.prefix + number + s.suffix;
}

enum class Sign { Positive, Negative, Zero };

template <typename T>
Sign signOf(T value)
{
    return value == 0 ? Sign::Zero : value < 0 ? Sign::Negative : Sign::Positive;
}

// Picks the section for the value: positive;negative;zero, an empty one falling back to the first.
QString formatDigits(const QString &pattern, const std::function<Digits(int decimals)> &digitsFor, Sign sign)
{
    const QStringList secs = patternSections(pattern);
    QString chosen = secs.at(0);
    bool withSign = true;
    // A section of its own for zero or negative carries its own sign, so withSign is dropped: -5
    // under "0.00;(0.00)" reads "(5,00)".
    if (sign == Sign::Zero && secs.size() >= 3 && !secs.at(2).isEmpty()) {
        chosen = secs.at(2);
        withSign = false;
    } else if (sign == Sign::Negative && secs.size() >= 2 && !secs.at(1).isEmpty()) {
        chosen = secs.at(1);
        withSign = false;
    }
    const Section s = parse(chosen);
    // The decimal count is known only after parsing, which is why the digits come from a callback.
    return render(s, digitsFor(s.maxDecimals), withSign);
}

} // namespace

QStringList patternSections(const QString &pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    // Quote characters stay in the section text for parse to read, and a ';' between quotes does
    // not split.
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

QString formatMoney(const QString &pattern, Montante value)
{
    if (pattern.isEmpty())
        return value.toDisplayString(2);
    return formatDigits(pattern, [&](int dec) { return moneyDigits(value, dec); }, signOf(value.unidades()));
}

QString formatInteger(const QString &pattern, qint64 value)
{
    if (pattern.isEmpty())
        return QString::number(value);
    return formatDigits(pattern, [&](int dec) {
        Digits d;
        d.negative = value < 0;
        // Negated in unsigned arithmetic so the lowest qint64 has a magnitude too.
        const quint64 a = value < 0 ? quint64(0) - quint64(value) : quint64(value);
        d.integer = a ? QString::number(a) : QString();
        d.fraction = QString(dec, QLatin1Char('0'));
        return d;
    }, signOf(value));
}

QString formatFloat(const QString &pattern, double value)
{
    if (pattern.isEmpty())
        return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    if (!std::isfinite(value))
        return QString::number(value);
    return formatDigits(pattern, [&](int dec) {
        // Up to four decimals, the value goes through Montante so it rounds as money does.
        // Otherwise, or when fromDecimal yields nothing, fixed-point text with dec decimals is
        // split at its '.'.
        if (dec <= 4)
            if (const auto m = Montante::fromDecimal(value, dec))
                return moneyDigits(*m, dec);
        Digits d;
        d.negative = value < 0;
        const QString t = QString::number(std::fabs(value), 'f', dec);
        const int dot = int(t.indexOf(QLatin1Char('.')));
        d.integer = dot < 0 ? t : t.left(dot);
        // A bare "0" integer part is emptied to match the Digits rule, so '#' places stay blank.
        if (d.integer == QLatin1String("0"))
            d.integer.clear();
        d.fraction = dot < 0 ? QString() : t.mid(dot + 1);
        return d;
    }, signOf(value));
}

QString formatDate(const QString &pattern, const QDate &value)
{
    if (!value.isValid())
        return {};
    static const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    QString qt = pattern.isEmpty() ? QStringLiteral("dd/MM/yyyy") : pattern;
    // Months are "m" in the forms' patterns, "M" for Qt.
    for (QChar &c : qt)
        if (c == QLatin1Char('m'))
            c = QLatin1Char('M');
    return pt.toString(value, qt);
}

QString formatBoolean(const QString &pattern, bool value)
{
    // split yields at least one part, and value(1) gives empty text when the pattern has no second
    // part.
    const QStringList parts = (pattern.isEmpty() ? QStringLiteral("Sim;Não") : pattern).split(QLatin1Char(';'));
    return value ? parts.at(0) : parts.value(1);
}

QString formatStored(TFieldType type, const DbValue &value, const QString &pattern)
{
    if (value.isNull())
        return {};
    switch (type) {
    case TFieldType::Currency: return formatMoney(pattern, Montante::fromUnidades(value.toInt64()));
    case TFieldType::Smallint: case TFieldType::Integer: case TFieldType::Largeint:
        return formatInteger(pattern, value.toInt64());
    case TFieldType::Float: return formatFloat(pattern, value.toDouble());
    case TFieldType::Boolean: return formatBoolean(pattern, value.toInt64() != 0);
    // Only the first ten characters are read, so an ISO date-time shows as its date.
    case TFieldType::Date: return formatDate(pattern, QDate::fromString(value.toString().left(10), Qt::ISODate));
    default:
        if (value.kind() == DbValue::Kind::Integer && !pattern.isEmpty())
            return formatInteger(pattern, value.toInt64());
        return value.toString();
    }
}

} // namespace displayformat
