#include "platform/report/value.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace report {

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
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
        return v.toString();
    }
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Bool: return asBool();
    case Kind::Int: return asInt();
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
    case Kind::Text: return asText().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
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
    default: return Montante();
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::Date: return QDateTime(std::get<QDate>(v_), QTime(0, 0));
    case Kind::Time: return QDateTime(QDate(1899, 12, 30), std::get<QTime>(v_));
    case Kind::DateTime: return std::get<QDateTime>(v_);
    case Kind::Text: return QDateTime::fromString(asText(), Qt::ISODate);
    default: return {};
    }
}

QDate Value::toDate() const
{
    if (kind() == Kind::Date)
        return std::get<QDate>(v_);
    return toDateTime().date();
}

bool Value::isZero() const
{
    switch (kind()) {
    case Kind::Int: return asInt() == 0;
    case Kind::Money: return asMoney().isZero();
    case Kind::Float: return asFloat() == 0.0;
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
    if (isNumber() && o.isNumber())
        return compare(*this, o, nullptr) == 0;
    if (kind() != o.kind())
        return false;
    return v_ == o.v_;
}

namespace {

enum class Rank { Int, Money, Float };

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
    if (ra == Rank::Money || rb == Rank::Money)
        return Rank::Money;
    return ra > rb ? ra : rb;
}

qint64 intOf(const Value &v) { return v.kind() == Value::Kind::Int ? v.asInt() : 0; }

QString kindName(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Bool: return QStringLiteral("lógico");
    case Value::Kind::Text: return QStringLiteral("texto");
    case Value::Kind::Date:
    case Value::Kind::Time:
    case Value::Kind::DateTime: return QStringLiteral("data");
    default: return QStringLiteral("número");
    }
}

Value typeError(const char *op, const Value &a, const Value &b, QString *error)
{
    if (error)
        *error = QStringLiteral("Operação \"%1\" impossível entre %2 e %3")
                     .arg(QLatin1String(op), kindName(a), kindName(b));
    return {};
}

Value rangeError(QString *error)
{
    if (error)
        *error = QStringLiteral("Número fora do intervalo");
    return {};
}

// Whole numbers and amounts that would wrap around are an error, not a wrong figure.
template <typename Op>
Value checkedInt(qint64 x, qint64 y, Op op, QString *error)
{
    int64_t r = 0;
    if (op(x, y, &r))
        return rangeError(error);
    return qint64(r);
}
template <typename Op>
Value checkedMoney(Montante x, Montante y, Op op, QString *error)
{
    int64_t r = 0;
    if (op(x.unidades(), y.unidades(), &r))
        return rangeError(error);
    return Montante::fromUnidades(r);
}
bool addOverflows(int64_t x, int64_t y, int64_t *r) { return __builtin_add_overflow(x, y, r); }
bool subOverflows(int64_t x, int64_t y, int64_t *r) { return __builtin_sub_overflow(x, y, r); }
bool mulOverflows(int64_t x, int64_t y, int64_t *r) { return __builtin_mul_overflow(x, y, r); }

// A number as an amount; false past the money range (a whole number of more than 14 digits).
bool amountOf(const Value &v, Montante *out)
{
    switch (v.kind()) {
    case Value::Kind::Int: {
        int64_t u = 0;
        if (__builtin_mul_overflow(v.asInt(), Montante::Escala, &u))
            return false;
        *out = Montante::fromUnidades(u);
        return true;
    }
    case Value::Kind::Float: {
        const double d = v.asFloat();
        if (const auto m = Montante::fromDecimal(d)) {
            *out = *m;
            return true;
        }
        if (!(std::fabs(d) < 9e14))
            return false;
        *out = Montante::fromDouble(d);
        return true;
    }
    default:
        *out = v.toMoney();
        return true;
    }
}

Value moneyOp(const Value &a, const Value &b, QString *error,
              bool (*op)(int64_t, int64_t, int64_t *))
{
    Montante x, y;
    if (!amountOf(a, &x) || !amountOf(b, &y))
        return rangeError(error);
    return checkedMoney(x, y, op, error);
}

Value zeroError(QString *error)
{
    if (error)
        *error = QStringLiteral("Divisão por zero");
    return {};
}

// Money * Money and Money / Money stay within 64 bits thanks to a 128-bit intermediate.
std::optional<Montante> scaledProduct(Montante a, Montante b)
{
    const __int128 p = __int128(a.unidades()) * b.unidades();
    __int128 q = p / Montante::Escala;
    const __int128 r = p % Montante::Escala;
    if (r * 2 >= Montante::Escala)
        ++q;
    else if (r * 2 <= -Montante::Escala)
        --q;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return Montante::fromUnidades(int64_t(q));
}

// Money times (or divided by) a float taken as the decimal it was written as: 1.0009 * 0.5 is
// 0.50045 and rounds to 0.5005, which the product of two doubles misses.
std::optional<Montante> scaledByDecimal(Montante m, double f, bool dividing)
{
    if (!std::isfinite(f))
        return std::nullopt;
    __int128 mant = 0, tenPower = 1;
    int digits = 0;
    bool fraction = false, negative = false;
    for (QChar c : QString::number(f, 'f', QLocale::FloatingPointShortest)) {
        if (c == QLatin1Char('-')) {
            negative = true;
        } else if (c == QLatin1Char('.')) {
            fraction = true;
        } else {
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
    __int128 den = dividing ? mant : tenPower;
    if (negative)
        num = -num;
    __int128 q = num / den;
    const __int128 r = num % den;
    if ((r < 0 ? -r : r) * 2 >= den)
        q += num < 0 ? -1 : 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return Montante::fromUnidades(int64_t(q));
}

Montante roundedQuotient(int64_t num, int64_t den)
{
    int64_t q = num / den;
    const int64_t r = num % den;
    const bool negative = (num < 0) != (den < 0);
    const int64_t ar = r < 0 ? -r : r, ad = den < 0 ? -den : den;
    if (ar * 2 >= ad)
        q += negative ? -1 : 1;
    return Montante::fromUnidades(q);
}

} // namespace

Value add(const Value &a, const Value &b, QString *error)
{
    if (a.isNull() && b.isNull())
        return {};
    if (a.isText() || b.isText())
        return a.toText() + b.toText();
    if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Int)
        return a.toDate().addDays(b.asInt());
    if (!numeric(a) || !numeric(b))
        return typeError("+", a, b, error);
    switch (rankOf(a, b)) {
    case Rank::Int: return checkedInt(intOf(a), intOf(b), addOverflows, error);
    case Rank::Money: return moneyOp(a, b, error, addOverflows);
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
    case Rank::Money: return moneyOp(a, b, error, subOverflows);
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
    case Rank::Money:
        if (a.kind() == Value::Kind::Float || b.kind() == Value::Kind::Float) {
            const bool floatFirst = a.kind() == Value::Kind::Float;
            const Value &f = floatFirst ? a : b;
            if (const auto exact = scaledByDecimal((floatFirst ? b : a).toMoney(), f.asFloat(), false))
                return *exact;
            const double p = a.toDouble() * b.toDouble();
            return std::fabs(p) < 9e14 ? Value(Montante::fromDouble(p)) : rangeError(error);
        }
        {
            Montante x, y;
            if (amountOf(a, &x) && amountOf(b, &y))
                if (const auto p = scaledProduct(x, y))
                    return *p;
        }
        return rangeError(error);
    case Rank::Float: return a.toDouble() * b.toDouble();
    }
    return {};
}

Value divide(const Value &a, const Value &b, QString *error)
{
    if (!numeric(a) || !numeric(b))
        return typeError("/", a, b, error);
    if (b.isNull() || b.isZero())
        return zeroError(error);
    if (a.isNull())
        return {};
    if (a.kind() == Value::Kind::Money && b.kind() == Value::Kind::Int)
        return roundedQuotient(a.asMoney().unidades(), b.asInt());
    if (a.kind() == Value::Kind::Money && b.kind() == Value::Kind::Float) {
        if (const auto exact = scaledByDecimal(a.asMoney(), b.asFloat(), true))
            return *exact;
        return Montante::fromDouble(a.toDouble() / b.asFloat());
    }
    if (a.kind() == Value::Kind::Money && b.kind() == Value::Kind::Money)
        return double(a.asMoney().unidades()) / double(b.asMoney().unidades());
    if (b.kind() == Value::Kind::Money)
        return Montante::fromDouble(a.toDouble() / b.toDouble());
    return a.toDouble() / b.toDouble();
}

Value intDivide(const Value &a, const Value &b, QString *error)
{
    if (!numeric(a) || !numeric(b) || rankOf(a, b) != Rank::Int)
        return typeError("div", a, b, error);
    if (intOf(b) == 0)
        return zeroError(error);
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
    if (intOf(b) == -1)
        return qint64(0);
    return intOf(a) % intOf(b);
}

Value negate(const Value &a, QString *error)
{
    switch (a.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Int: return checkedInt(0, a.asInt(), subOverflows, error);
    case Value::Kind::Money: return checkedMoney(Montante(), a.asMoney(), subOverflows, error);
    case Value::Kind::Float: return -a.asFloat();
    default: return typeError("-", a, a, error);
    }
}

int compare(const Value &a, const Value &b, QString *error)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isNull() && b.isNull())
        return 0;
    if (a.isText() || b.isText())
        return sign(a.toText().compare(b.toText()), 0);
    if (a.isTemporal() || b.isTemporal()) {
        if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date)
            return sign(a.toDate(), b.toDate());
        if ((a.isTemporal() || a.isNull()) && (b.isTemporal() || b.isNull()))
            return sign(a.toDateTime(), b.toDateTime());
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
        {
            Montante x, y;
            if (!amountOf(a, &x) || !amountOf(b, &y))
                return sign(a.toDouble(), b.toDouble());
            return sign(x.unidades(), y.unidades());
        }
    case Rank::Float: return sign(a.toDouble(), b.toDouble());
    }
    return 0;
}

} // namespace report
