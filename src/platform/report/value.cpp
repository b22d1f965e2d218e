/*
 * Converts between QVariant and the Value variant, provides loose conversions and text rendering,
 * and implements the arithmetic and comparison of report expressions. Each binary operator first
 * settles Null and the non-numeric special cases such as text and dates, then picks a numeric rank
 * for the pair. Int arithmetic is overflow-checked, Money goes through Montante with 128-bit
 * intermediates and half-away-from-zero rounding, and Float uses doubles. Range and type problems
 * become a Null result plus a Portuguese message in the optional `error` string, never an
 * exception.
 */
#include "platform/report/value.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace report {

Value Value::fromVariant(const QVariant &v)
{
    // An invalid variant and a null one, such as a null QString or QDate, both become Null.
    if (!v.isValid() || v.isNull())
        return {};
    // Montante is a custom type with no fixed built-in id, so it is matched by meta type before
    // the switch on built-in ids.
    if (v.metaType() == QMetaType::fromType<Montante>())
        return v.value<Montante>();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Every integer type, signed or unsigned and of any width, is read through toLongLong into
        // the 64-bit Int kind.
        return qint64(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime();
    default:
        // Anything else, QString included, is kept as its text.
        return v.toString();
    }
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Bool: return asBool();
    case Kind::Int: return asInt();
    // Wrapped with fromValue so that fromVariant recognises it as Money again.
    case Kind::Money: return QVariant::fromValue(asMoney());
    case Kind::Float: return asFloat();
    case Kind::Text: return asText();
    case Kind::Date: return std::get<QDate>(v_);
    case Kind::Time: return std::get<QTime>(v_);
    case Kind::DateTime: return std::get<QDateTime>(v_);
    }
    return {};
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Bool: return asBool();
    case Kind::Int: return asInt() != 0;
    case Kind::Money: return !asMoney().isZero();
    case Kind::Float: return asFloat() != 0.0;
    // Only the word "true", in any letter case, counts; "1" gives false.
    case Kind::Text: return asText().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // Null, Date, Time and DateTime are false.
    default: return false;
    }
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Bool: return asBool() ? 1 : 0;
    case Kind::Int: return double(asInt());
    case Kind::Money: return asMoney().toDouble();
    case Kind::Float: return asFloat();
    case Kind::Text: {
        // Text is read with the money parser, so it accepts what Montante::parse accepts;
        // unparseable text gives 0.
        const auto m = Montante::parse(asText());
        return m ? m->toDouble() : 0.0;
    }
    default: return 0.0;
    }
}

Montante Value::toMoney() const
{
    switch (kind()) {
    case Kind::Int: return Montante::fromInteiro(asInt());
    case Kind::Money: return asMoney();
    case Kind::Float: return Montante::fromDouble(asFloat());
    case Kind::Text: return Montante::parse(asText()).value_or(Montante());
    // Null, Bool and the temporal kinds give a zero amount.
    default: return Montante();
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    // A bare date becomes midnight of that day.
    case Kind::Date: return QDateTime(std::get<QDate>(v_), QTime(0, 0));
    // A bare time is placed on 30 December 1899.
    case Kind::Time: return QDateTime(QDate(1899, 12, 30), std::get<QTime>(v_));
    case Kind::DateTime: return std::get<QDateTime>(v_);
    // Only ISO 8601 text parses; anything else gives an invalid QDateTime.
    case Kind::Text: return QDateTime::fromString(asText(), Qt::ISODate);
    default: return {};
    }
}

QDate Value::toDate() const
{
    if (kind() == Kind::Date)
        return std::get<QDate>(v_);
    // Any other kind goes through toDateTime, so a Time gives 1899-12-30 and unparseable text an
    // invalid date.
    return toDateTime().date();
}

bool Value::isZero() const
{
    switch (kind()) {
    case Kind::Int: return asInt() == 0;
    case Kind::Money: return asMoney().isZero();
    case Kind::Float: return asFloat() == 0.0;
    // Null is not zero here, which is why divide tests isNull separately.
    default: return false;
    }
}

bool Value::isNegative() const
{
    switch (kind()) {
    case Kind::Int: return asInt() < 0;
    case Kind::Money: return asMoney().unidades() < 0;
    case Kind::Float: return asFloat() < 0.0;
    default: return false;
    }
}

QString Value::toText() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Bool: return asBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case Kind::Int: return QString::number(asInt());
    case Kind::Money: return asMoney().toDisplayString(2, true);
    case Kind::Float: {
        // Up to 15 significant digits, with a comma as the decimal separator: 1.5 becomes "1,5",
        // while 1e20 keeps its exponent as "1e+20".
        QString s = QString::number(asFloat(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case Kind::Text: return asText();
    case Kind::Date: return std::get<QDate>(v_).toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::Time: return std::get<QTime>(v_).toString(QStringLiteral("hh:mm:ss"));
    case Kind::DateTime: return std::get<QDateTime>(v_).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    return {};
}

bool Value::operator==(const Value &o) const
{
    // Numbers of different kinds match by value, so Int 2 equals Money 2.00 and Float 2.0; compare
    // is given no error string.
    if (isNumber() && o.isNumber())
        return compare(*this, o, nullptr) == 0;
    // Null is not a number, so Null against Int 0 is unequal; two Nulls hold equal monostates and
    // match.
    if (kind() != o.kind())
        return false;
    return v_ == o.v_;
}

namespace {

// The order matters: rankOf takes the larger of two ranks, except that Money beats Float.
enum class Rank { Int, Money, Float };

// Null passes as a number, with rank Int and value 0; Bool, text and dates do not.
bool numeric(const Value &v) { return v.isNumber() || v.isNull(); }

Rank rankOf(const Value &a, const Value &b)
{
    auto r = [](const Value &v) {
        switch (v.kind()) {
        case Value::Kind::Money: return Rank::Money;
        case Value::Kind::Float: return Rank::Float;
        default: return Rank::Int;
        }
    };
    const Rank ra = r(a), rb = r(b);
    // Money with Float therefore stays Money, while Int with Float becomes Float.
    if (ra == Rank::Money || rb == Rank::Money)
        return Rank::Money;
    return ra > rb ? ra : rb;
}

// Null reads as 0; this is only called where the rank is Int, so no other kind reaches it.
qint64 intOf(const Value &v) { return v.kind() == Value::Kind::Int ? v.asInt() : 0; }

QString kindName(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Bool: return QStringLiteral("lógico");
    case Value::Kind::Text: return QStringLiteral("texto");
    case Value::Kind::Date:
    case Value::Kind::Time:
    case Value::Kind::DateTime: return QStringLiteral("data");
    // Null and every number kind are named "número".
    default: return QStringLiteral("número");
    }
}

Value typeError(const char *op, const Value &a, const Value &b, QString *error)
{
    // The message is written only when the caller passed an error string; the result is Null
    // either way.
    if (error)
        *error = QStringLiteral("Operação \"%1\" impossível entre %2 e %3")
                     .arg(QLatin1String(op), kindName(a), kindName(b));
    return {};
}

Value rangeError(QString *error)
{
    if (error)
        *error = QString::fromUtf8(MontanteForaDoIntervalo().what());
    return {};
}

// Whole numbers that would wrap around are an error, not a wrong figure.
template <typename Op>
Value checkedInt(qint64 x, qint64 y, Op op, QString *error)
{
    int64_t r = 0;
    // The op returns true on overflow, for example INT64_MAX + 1, and the result is then a range
    // error rather than a wrapped figure.
    if (op(x, y, &r))
        return rangeError(error);
    return qint64(r);
}
// These GCC/Clang builtins store the exact result in *r and report whether it fitted in 64 bits.
bool addOverflows(int64_t x, int64_t y, int64_t *r) { return __builtin_add_overflow(x, y, r); }
bool subOverflows(int64_t x, int64_t y, int64_t *r) { return __builtin_sub_overflow(x, y, r); }
bool mulOverflows(int64_t x, int64_t y, int64_t *r) { return __builtin_mul_overflow(x, y, r); }

// Money arithmetic throws past the range (so does a number too big to be an amount); here that
// is an evaluation error like any other.
template <typename F>
Value inRange(F f, QString *error)
{
    try {
        return f();
    } catch (const MontanteForaDoIntervalo &) {
        return rangeError(error);
    }
}

Value zeroError(QString *error)
{
    if (error)
        *error = QStringLiteral("Divisão por zero");
    return {};
}

// A 128-bit intermediate result back to an amount.
Montante fromWide(__int128 q)
{
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        throw MontanteForaDoIntervalo();
    return Montante::fromUnidades(int64_t(q));
}

// num / den, half away from zero.
Montante roundedQuotient(__int128 num, __int128 den)
{
    // C++ division truncates toward zero, and the remainder takes the sign of num. For 7 / 2, q is
    // 3 and r is 1; since 1 * 2 >= 2, q becomes 4. For -7 / 2, q is -3 and r is -1; the signs
    // differ, so q becomes -4. For 5 / 3, r is 2 and 2 * 2 >= 3, so q becomes 2. The den argument
    // must not be zero.
    __int128 q = num / den;
    const __int128 r = num % den;
    if ((r < 0 ? -r : r) * 2 >= (den < 0 ? -den : den))
        q += (num < 0) != (den < 0) ? -1 : 1;
    return fromWide(q);
}

// Money * Money stays within 64 bits thanks to a 128-bit intermediate.
Montante scaledProduct(Montante a, Montante b)
{
    // Both amounts are counted in units of 1/Escala, so their product carries Escala twice, and
    // one factor of it is divided back out with rounding.
    return roundedQuotient(__int128(a.unidades()) * b.unidades(), Montante::Escala);
}

// Money times (or divided by) a float taken as the decimal it was written as: 1.0009 * 0.5 is
// 0.50045 and rounds to 0.5005, which the product of two doubles misses. None when the float
// has more digits than that can carry.
std::optional<Montante> scaledByDecimal(Montante m, double f, bool dividing)
{
    if (!std::isfinite(f))
        return std::nullopt;
    __int128 mant = 0, tenPower = 1;
    int digits = 0;
    bool fraction = false, negative = false;
    // The shortest round-trip text in fixed notation is parsed. For 0.5, the text "0.5" gives mant
    // 5 and tenPower 10, so multiplying computes units * 5 / 10 and dividing computes units * 10 /
    // 5. A value like 1e20 prints 21 digits and is refused.
    for (QChar c : QString::number(f, 'f', QLocale::FloatingPointShortest)) {
        if (c == QLatin1Char('-')) {
            negative = true;
        } else if (c == QLatin1Char('.')) {
            fraction = true;
        } else {
            // At most 18 digits keep mant and tenPower below 10^18, so units (below 9.3 * 10^18)
            // times either stays within the 128-bit range of about 1.7 * 10^38. Any character
            // other than a digit, '-' or '.' also refuses.
            if (!c.isDigit() || ++digits > 18)
                return std::nullopt;
            mant = mant * 10 + c.digitValue();
            if (fraction)
                tenPower *= 10;
        }
    }
    if (dividing && mant == 0)
        return std::nullopt;
    __int128 num = __int128(m.unidades()) * (dividing ? tenPower : mant);
    // The sign was left out of mant, so it is applied to the numerator before rounding.
    if (negative)
        num = -num;
    return roundedQuotient(num, dividing ? mant : tenPower);
}

Montante moneyProduct(const Value &a, const Value &b)
{
    if (a.kind() == Value::Kind::Money && b.kind() == Value::Kind::Int)
        return a.asMoney() * b.asInt();
    if (a.kind() == Value::Kind::Int && b.kind() == Value::Kind::Money)
        return b.asMoney() * a.asInt();
    // Money with Money or with Null (neither side Float): both become amounts, Null as zero, and
    // are multiplied exactly.
    if (a.kind() != Value::Kind::Float && b.kind() != Value::Kind::Float)
        return scaledProduct(a.toMoney(), b.toMoney());
    const bool floatFirst = a.kind() == Value::Kind::Float;
    if (const auto exact = scaledByDecimal((floatFirst ? b : a).toMoney(), (floatFirst ? a : b).asFloat(), false))
        return *exact;
    // When the float has too many digits, the product of two doubles is rounded back to an amount.
    return Montante::fromDouble(a.toDouble() * b.toDouble());
}

// Divisions with an amount on either side; the divisor is not zero.
Value moneyQuotient(const Value &a, const Value &b)
{
    if (a.kind() == Value::Kind::Money && b.kind() == Value::Kind::Int)
        return roundedQuotient(a.asMoney().unidades(), b.asInt());
    if (a.kind() == Value::Kind::Money && b.kind() == Value::Kind::Float) {
        if (const auto exact = scaledByDecimal(a.asMoney(), b.asFloat(), true))
            return *exact;
        return Montante::fromDouble(a.toDouble() / b.asFloat());
    }
    if (a.kind() == Value::Kind::Money && b.kind() == Value::Kind::Money)
        return double(a.asMoney().unidades()) / double(b.asMoney().unidades());
    // Int or Float divided by Money ends here as a double quotient turned into an amount.
    return Montante::fromDouble(a.toDouble() / b.toDouble());
}

} // namespace

Value add(const Value &a, const Value &b, QString *error)
{
    // Two Nulls stay Null; a single Null falls through and counts as 0, or as empty text.
    if (a.isNull() && b.isNull())
        return {};
    // Text is checked before the numeric test, so text plus any kind joins their toText forms:
    // "Dia " plus a Date gives "Dia " followed by dd/MM/yyyy.
    if (a.isText() || b.isText())
        return a.toText() + b.toText();
    // Only Date + Int shifts by days; Int + Date falls through to the type error.
    if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Int)
        return a.toDate().addDays(b.asInt());
    if (!numeric(a) || !numeric(b))
        return typeError("+", a, b, error);
    switch (rankOf(a, b)) {
    // Null with Int counts as 0, so Null + 5 is 5.
    case Rank::Int: return checkedInt(intOf(a), intOf(b), addOverflows, error);
    // toMoney can also throw past the money range, so the conversions sit inside the guarded call
    // too.
    case Rank::Money: return inRange([&] { return Value(a.toMoney() + b.toMoney()); }, error);
    case Rank::Float: return a.toDouble() + b.toDouble();
    }
    return {};
}

Value subtract(const Value &a, const Value &b, QString *error)
{
    if (a.isNull() && b.isNull())
        return {};
    if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date)
        return qint64(b.toDate().daysTo(a.toDate()));
    if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Int)
        return a.toDate().addDays(-b.asInt());
    if (!numeric(a) || !numeric(b))
        return typeError("-", a, b, error);
    switch (rankOf(a, b)) {
    case Rank::Int: return checkedInt(intOf(a), intOf(b), subOverflows, error);
    case Rank::Money: return inRange([&] { return Value(a.toMoney() - b.toMoney()); }, error);
    case Rank::Float: return a.toDouble() - b.toDouble();
    }
    return {};
}

Value multiply(const Value &a, const Value &b, QString *error)
{
    if (a.isNull() && b.isNull())
        return {};
    if (!numeric(a) || !numeric(b))
        return typeError("*", a, b, error);
    switch (rankOf(a, b)) {
    case Rank::Int: return checkedInt(intOf(a), intOf(b), mulOverflows, error);
    case Rank::Money: return inRange([&] { return Value(moneyProduct(a, b)); }, error);
    case Rank::Float: return a.toDouble() * b.toDouble();
    }
    return {};
}

Value divide(const Value &a, const Value &b, QString *error)
{
    if (!numeric(a) || !numeric(b))
        return typeError("/", a, b, error);
    // The divisor is checked before the dividend, so Null / 0 is an error while Null / 2 is Null.
    if (b.isNull() || b.isZero())
        return zeroError(error);
    if (a.isNull())
        return {};
    if (a.kind() == Value::Kind::Money || b.kind() == Value::Kind::Money)
        return inRange([&] { return moneyQuotient(a, b); }, error);
    // Int / Int lands here too, so 7 / 2 is Float 3.5.
    return a.toDouble() / b.toDouble();
}

Value intDivide(const Value &a, const Value &b, QString *error)
{
    // Only Int and Null operands are accepted; Money or Float on either side is a type error.
    if (!numeric(a) || !numeric(b) || rankOf(a, b) != Rank::Int)
        return typeError("div", a, b, error);
    if (intOf(b) == 0)
        return zeroError(error);
    // For a divisor of -1, the checked subtraction 0 - a turns INT64_MIN / -1 into a range error
    // instead of a wrapped value.
    if (intOf(b) == -1)
        return checkedInt(0, intOf(a), subOverflows, error); // the one quotient that overflows
    return intOf(a) / intOf(b);
}

Value modulo(const Value &a, const Value &b, QString *error)
{
    if (!numeric(a) || !numeric(b) || rankOf(a, b) != Rank::Int)
        return typeError("mod", a, b, error);
    if (intOf(b) == 0)
        return zeroError(error);
    // Any integer modulo -1 is 0; returning it directly avoids evaluating INT64_MIN % -1, whose
    // quotient overflows.
    if (intOf(b) == -1)
        return qint64(0);
    return intOf(a) % intOf(b);
}

Value negate(const Value &a, QString *error)
{
    switch (a.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Int: return checkedInt(0, a.asInt(), subOverflows, error);
    case Value::Kind::Money: return inRange([&] { return Value(-a.asMoney()); }, error);
    case Value::Kind::Float: return -a.asFloat();
    // Bool, text and dates cannot be negated; a is passed as both operands of the message.
    default: return typeError("-", a, a, error);
    }
}

int compare(const Value &a, const Value &b, QString *error)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isNull() && b.isNull())
        return 0;
    // Text wins over every other kind, so Int 10 against "9" compares "10" with "9" and comes out
    // smaller. QString::compare may return any sign, which `sign` reduces to -1, 0 or 1.
    if (a.isText() || b.isText())
        return sign(a.toText().compare(b.toText()), 0);
    if (a.isTemporal() || b.isTemporal()) {
        if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date)
            return sign(a.toDate(), b.toDate());
        // Mixed temporal kinds, or a temporal against Null, compare as QDateTime; a Time lies on
        // 1899-12-30 and Null is an invalid QDateTime.
        if ((a.isTemporal() || a.isNull()) && (b.isTemporal() || b.isNull()))
            return sign(a.toDateTime(), b.toDateTime());
        // A temporal against a number or a Bool sets the error and reports the two as equal.
        typeError("=", a, b, error);
        return 0;
    }
    if (a.kind() == Value::Kind::Bool || b.kind() == Value::Kind::Bool) {
        if ((a.kind() == Value::Kind::Bool || a.isNull()) && (b.kind() == Value::Kind::Bool || b.isNull()))
            return sign(int(a.toBool()), int(b.toBool()));
        typeError("=", a, b, error);
        return 0;
    }
    switch (rankOf(a, b)) {
    case Rank::Int: return sign(intOf(a), intOf(b));
    case Rank::Money:
        if (a.kind() == Value::Kind::Float || b.kind() == Value::Kind::Float)
            return sign(a.toDouble(), b.toDouble());
        try {
            return sign(a.toMoney(), b.toMoney());
        } catch (const MontanteForaDoIntervalo &) {
            return sign(a.toDouble(), b.toDouble()); // a whole number past the money range
        }
    case Rank::Float: return sign(a.toDouble(), b.toDouble());
    }
    return 0;
}

} // namespace report
