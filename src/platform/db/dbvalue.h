#pragma once
// A value going into or coming out of SQL: parameters, key values of FindKey/ranges/Locate.
// Money travels as its integer count of 1/10000, dates as ISO text, booleans as 0/1.
#include "platform/sys/montante.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

class DbValue {
public:
    enum class Kind : uint8_t { Null, Integer, Float, Text, Blob };

    DbValue() = default;
    DbValue(std::nullptr_t) {}
    DbValue(int v) : kind_(Kind::Integer), i_(v) {}
    DbValue(long v) : kind_(Kind::Integer), i_(v) {}
    DbValue(long long v) : kind_(Kind::Integer), i_(v) {}
    DbValue(unsigned v) : kind_(Kind::Integer), i_(v) {}
    DbValue(bool v) : kind_(Kind::Integer), i_(v ? 1 : 0) {}
    DbValue(double v) : kind_(Kind::Float), d_(v) {}
    DbValue(Montante v) : kind_(Kind::Integer), i_(v.unidades()) {}
    DbValue(const QString &v) : kind_(v.isNull() ? Kind::Null : Kind::Text), s_(v) {}
    DbValue(QString &&v) : kind_(v.isNull() ? Kind::Null : Kind::Text), s_(std::move(v)) {}
    DbValue(const char *v) : DbValue(v ? QString::fromUtf8(v) : QString()) {}
    DbValue(const QDate &v) : DbValue(v.isValid() ? v.toString(Qt::ISODate) : QString()) {}
    DbValue(const QByteArray &v) : kind_(v.isNull() ? Kind::Null : Kind::Blob), b_(v) {}
    // QVariant as Qt widgets give it; an invalid or null variant is NULL.
    static DbValue fromVariant(const QVariant &v);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    int64_t toInt64() const;   // text is parsed; float truncated toward zero
    double toDouble() const;
    QString toString() const;  // integers and floats in C locale
    const QString &text() const { return s_; }
    const QByteArray &blob() const { return b_; }
    QVariant toVariant() const;

    // Same kind and value (used to compare what a cursor read with what the file holds now).
    bool operator==(const DbValue &o) const;

private:
    Kind kind_ = Kind::Null;
    int64_t i_ = 0;
    double d_ = 0;
    QString s_;
    QByteArray b_;
};

using DbValues = QList<DbValue>;
