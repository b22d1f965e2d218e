/*
 * Converts between DbValue's five kinds and the Qt types around it. fromVariant sorts a QVariant
 * into Integer, Float, Text or Blob. The to* readers coerce any kind back, reading NULL and
 * unreadable input as 0 or empty.
 */
#include "platform/db/dbvalue.h"
#include <cmath>

DbValue DbValue::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return DbValue(v.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return DbValue(v.toLongLong());
    case QMetaType::ULongLong: case QMetaType::ULong: return DbValue(qint64(v.toULongLong()));
    case QMetaType::Double: case QMetaType::Float: return DbValue(v.toDouble());
    case QMetaType::QDate: return DbValue(v.toDate());
    // A date-time keeps only its date, which the QDate constructor turns into ISO text.
    case QMetaType::QDateTime: return DbValue(v.toDateTime().date());
    case QMetaType::QByteArray: return DbValue(v.toByteArray());
    // Any other type, QString included, goes through its string form.
    default: return DbValue(v.toString());
    }
}

int64_t DbValue::toInt64() const
{
    switch (kind_) {
    case Kind::Integer: return i_;
    case Kind::Float: return std::isfinite(d_) ? int64_t(d_) : 0;
    case Kind::Text: {
        bool ok = false;
        // Text is tried as an integer first, then as a number with a fraction: " 12.7 " fails the
        // first and gives 12 from the second.
        const qint64 v = s_.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        const double d = s_.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? int64_t(d) : 0;
    }
    default: return 0;
    }
}

double DbValue::toDouble() const
{
    switch (kind_) {
    case Kind::Integer: return double(i_);
    case Kind::Float: return d_;
    case Kind::Text: return s_.trimmed().toDouble();
    default: return 0;
    }
}

QString DbValue::toString() const
{
    switch (kind_) {
    case Kind::Integer: return QString::number(i_);
    // Seventeen significant digits so the text reads back as the same double.
    case Kind::Float: return QString::number(d_, 'g', 17);
    case Kind::Text: return s_;
    case Kind::Blob: return QString::fromUtf8(b_);
    default: return {};
    }
}

QVariant DbValue::toVariant() const
{
    switch (kind_) {
    case Kind::Integer: return QVariant(qint64(i_));
    case Kind::Float: return QVariant(d_);
    case Kind::Text: return QVariant(s_);
    case Kind::Blob: return QVariant(b_);
    default: return {};
    }
}

bool DbValue::operator==(const DbValue &o) const
{
    // Kind is compared first, so Integer 1 and Float 1.0 are unequal.
    if (kind_ != o.kind_)
        return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Integer: return i_ == o.i_;
    case Kind::Float: return d_ == o.d_;
    case Kind::Text: return s_ == o.s_;
    case Kind::Blob: return b_ == o.b_;
    }
    return false;
}
