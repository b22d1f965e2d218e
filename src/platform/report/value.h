#pragma once
// The values report expressions work on. Money is kept as Montante so that sums stay exact.
#include "platform/sys/montante.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <variant>

namespace report {

class Value {
public:
    enum class Kind { Null, Bool, Int, Money, Float, Text, Date, Time, DateTime };

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(qint64(i)) {}
    Value(qint64 i) : v_(i) {}
    Value(Montante m) : v_(m) {}
    Value(double d) : v_(d) {}
    Value(const QString &s) : v_(s) {}
    Value(const char *s) : v_(QString::fromUtf8(s)) {}
    Value(const QDate &d) : v_(d) {}
    Value(const QTime &t) : v_(t) {}
    Value(const QDateTime &dt) : v_(dt) {}

    // A QVariant from a row source or a variable; Montante arrives as QVariant::fromValue(Montante).
    static Value fromVariant(const QVariant &v);
    QVariant toVariant() const;

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Money || kind() == Kind::Float; }
    bool isText() const { return kind() == Kind::Text; }
    bool isTemporal() const { return kind() == Kind::Date || kind() == Kind::Time || kind() == Kind::DateTime; }

    bool asBool() const { return std::get<bool>(v_); }
    qint64 asInt() const { return std::get<qint64>(v_); }
    Montante asMoney() const { return std::get<Montante>(v_); }
    double asFloat() const { return std::get<double>(v_); }
    const QString &asText() const { return std::get<QString>(v_); }

    // Loose conversions: Null gives 0, false, "" or an invalid date.
    bool toBool() const;
    double toDouble() const;
    // Floats round to the nearest 1/10000; a number past the money range throws
    // MontanteForaDoIntervalo.
    Montante toMoney() const;
    QDateTime toDateTime() const;
    QDate toDate() const;

    bool isZero() const;
    bool isNegative() const;

    // Text without a display format: pt-PT decimals, money with two decimals and grouping.
    QString toText() const;

    // Same kind and same value; numbers of different kinds compare by value. Used for group breaks.
    bool operator==(const Value &o) const;
    bool operator!=(const Value &o) const { return !(*this == o); }

private:
    std::variant<std::monostate, bool, qint64, Montante, double, QString, QDate, QTime, QDateTime> v_;
};

// Arithmetic and comparison with the engine's rules: Int op Int stays Int (but "/" gives Float),
// anything with Money stays Money (Money / Money is a Float ratio), text "+" concatenates, Null
// counts as 0 or "". On a type error or division by zero the result is Null and `error` is set.
Value add(const Value &a, const Value &b, QString *error);
Value subtract(const Value &a, const Value &b, QString *error);
Value multiply(const Value &a, const Value &b, QString *error);
Value divide(const Value &a, const Value &b, QString *error);
Value intDivide(const Value &a, const Value &b, QString *error);
Value modulo(const Value &a, const Value &b, QString *error);
Value negate(const Value &a, QString *error);
// <0, 0, >0; texts compare by code point, a number against a text compares as text.
int compare(const Value &a, const Value &b, QString *error);

} // namespace report
