#include "platform/db/tfield.h"
#include "platform/db/tdataset.h"
#include <QRegularExpression>
#include <cmath>
#include <limits>

TFieldType fieldTypeFromDeclared(const QString &declared, int *size)
{
    if (size)
        *size = 0;
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return TFieldType::Unknown;
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) || t.startsWith(QLatin1String("NVARCHAR"))) {
        const int a = t.indexOf(QLatin1Char('(')), b = t.indexOf(QLatin1Char(')'));
        if (size && a > 0 && b > a)
            *size = t.mid(a + 1, b - a - 1).trimmed().toInt();
        return TFieldType::String;
    }
    if (t == QLatin1String("SMALLINT")) return TFieldType::Smallint;
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT")) return TFieldType::Integer;
    if (t == QLatin1String("LARGEINT") || t == QLatin1String("BIGINT")) return TFieldType::Largeint;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY")) return TFieldType::Currency;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("LOGICAL")) return TFieldType::Boolean;
    if (t == QLatin1String("DATE")) return TFieldType::Date;
    if (t == QLatin1String("TEXT") || t == QLatin1String("MEMO") || t == QLatin1String("CLOB")) return TFieldType::Memo;
    if (t == QLatin1String("REAL") || t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE")) return TFieldType::Float;
    if (t == QLatin1String("BLOB")) return TFieldType::Blob;
    if (t.contains(QLatin1String("INT"))) return TFieldType::Largeint;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))) return TFieldType::Memo;
    return TFieldType::Unknown;
}

namespace {

// Exact decimal text of a count of 1/10000, without trailing zeros ("12.5", "-0.0001", "3").
QString currencyText(int64_t units)
{
    QString s = Montante::fromUnidades(units).toPlainString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

bool textToBool(const QString &s, bool *ok)
{
    const QString t = s.trimmed().toUpper();
    *ok = true;
    if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("1") || t == QLatin1String("S")
        || t == QLatin1String("SIM") || t == QLatin1String("Y") || t == QLatin1String("YES"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("0") || t == QLatin1String("N")
        || t == QLatin1String("NÃO") || t == QLatin1String("NAO") || t == QLatin1String("NO"))
        return false;
    *ok = false;
    return false;
}

QDate textToDate(const QString &s)
{
    const QString t = s.trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
    return d;
}

// Whether a double of money fits a Montante: beyond a 64-bit count of 1/10000 the conversion
// would wrap.
bool fitsMontante(double v) { return std::isfinite(v) && std::fabs(v) < 9.2e14; }

[[noreturn]] void badValue(const QString &value, const QString &field)
{
    throw EDatabaseError(dbeOther, QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(value, field));
}

} // namespace

TField::TField(TDataSet *ds, int index, const QString &name, TFieldType type, int size, bool calculated)
    : ds_(ds), index_(index), name_(name), type_(type), size_(size), calculated_(calculated)
{
}

bool TField::isNull() const { return ds_->rowWith(index_).isNull(index_); }

QString TField::asString() const
{
    const RecordBuffer &b = ds_->rowWith(index_);
    if (b.isNull(index_))
        return {};
    switch (type_) {
    case TFieldType::Currency:
        if (b.kind(index_) == DbValue::Kind::Integer)
            return currencyText(b.integer(index_));
        break;
    case TFieldType::Boolean: return b.integer(index_) ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Float: return QString::number(b.real(index_), 'g', 15);
    default: break;
    }
    return b.text(index_);
}

qint64 TField::asLargeInt() const
{
    const RecordBuffer &b = ds_->rowWith(index_);
    if (b.isNull(index_))
        return 0;
    if (type_ == TFieldType::Currency) {
        const int64_t u = b.integer(index_);
        return (u >= 0 ? u + Montante::Escala / 2 : u - Montante::Escala / 2) / Montante::Escala;
    }
    if (b.kind(index_) == DbValue::Kind::Float)
        return qint64(std::llround(b.real(index_)));
    return b.integer(index_);
}

int TField::asInteger() const { return int(asLargeInt()); }

Montante TField::asCurrency() const
{
    const RecordBuffer &b = ds_->rowWith(index_);
    if (b.isNull(index_))
        return {};
    switch (b.kind(index_)) {
    case DbValue::Kind::Integer: return Montante::fromUnidades(b.integer(index_));
    case DbValue::Kind::Float: {
        const double v = b.real(index_);
        if (!fitsMontante(v))
            throw EDatabaseError(dbeOther, QStringLiteral("O valor %1 do campo %2 está fora dos limites de um montante.")
                                               .arg(QString::number(v, 'g', 17), name_));
        return Montante::fromDouble(v);
    }
    default: return Montante::parse(b.text(index_)).value_or(Montante());
    }
}

Montante TField::asMontante() const
{
    if (type_ != TFieldType::Currency)
        throw EDatabaseError(dbeOther, QStringLiteral("O campo %1 não é um campo monetário.").arg(name_));
    return asCurrency();
}

double TField::asFloat() const
{
    const RecordBuffer &b = ds_->rowWith(index_);
    if (b.isNull(index_))
        return 0;
    if (type_ == TFieldType::Currency && b.kind(index_) == DbValue::Kind::Integer)
        return double(b.integer(index_)) / double(Montante::Escala);
    return b.real(index_);
}

bool TField::asBoolean() const
{
    const RecordBuffer &b = ds_->rowWith(index_);
    if (b.isNull(index_))
        return false;
    if (b.kind(index_) == DbValue::Kind::Text) {
        bool ok = false;
        return textToBool(b.text(index_), &ok);
    }
    return b.integer(index_) != 0;
}

QDate TField::asDate() const
{
    const RecordBuffer &b = ds_->rowWith(index_);
    if (b.isNull(index_))
        return {};
    return textToDate(b.text(index_));
}

QByteArray TField::asBytes() const { return ds_->rowWith(index_).bytes(index_); }

DbValue TField::asDbValue() const { return ds_->rowWith(index_).value(index_); }

QVariant TField::value() const
{
    if (isNull())
        return {};
    switch (type_) {
    case TFieldType::String: case TFieldType::Memo: return asString();
    case TFieldType::Smallint: case TFieldType::Integer: return asInteger();
    case TFieldType::Largeint: return asLargeInt();
    case TFieldType::Currency: return asFloat();
    case TFieldType::Boolean: return asBoolean();
    case TFieldType::Date: return asDate();
    case TFieldType::Float: return asFloat();
    case TFieldType::Blob: return asBytes();
    default: return ds_->rowWith(index_).value(index_).toVariant();
    }
}

DbValue TField::toStored(const DbValue &value, bool truncate) const
{
    DbValue v = value;
    if (!v.isNull()) {
        switch (type_) {
        case TFieldType::String: case TFieldType::Memo: {
            if (v.kind() == DbValue::Kind::Blob) {   // bytes stored as they are (scrambled keys)
                if (truncate && type_ == TFieldType::String && size_ > 0 && v.blob().size() > size_)
                    v = DbValue(v.blob().left(size_));
                break;
            }
            QString s = v.toString();
            if (truncate && type_ == TFieldType::String && size_ > 0 && s.size() > size_) {
                qsizetype n = size_;
                // Never split a surrogate pair.
                if (s.at(n - 1).isHighSurrogate())
                    --n;
                s.truncate(n);
            }
            v = DbValue(std::move(s));
            break;
        }
        case TFieldType::Smallint: case TFieldType::Integer: case TFieldType::Largeint: {
            int64_t x = 0;
            if (v.kind() == DbValue::Kind::Text) {
                bool ok = false;
                x = v.text().trimmed().toLongLong(&ok);
                if (!ok)
                    badValue(v.text(), name_);
            } else if (v.kind() == DbValue::Kind::Float) {
                const double d = v.toDouble();
                if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                    badValue(v.toString(), name_);
                x = std::llround(d);
            } else {
                x = v.toInt64();
            }
            const int64_t lo = type_ == TFieldType::Smallint ? -32768 : type_ == TFieldType::Integer ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int64_t>::min();
            const int64_t hi = type_ == TFieldType::Smallint ? 32767 : type_ == TFieldType::Integer ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int64_t>::max();
            if (x < lo || x > hi)
                throw EDatabaseError(dbeOther, QStringLiteral("O valor %1 está fora dos limites do campo %2.").arg(x).arg(name_));
            v = DbValue(static_cast<long long>(x));
            break;
        }
        case TFieldType::Currency:
            if (v.kind() == DbValue::Kind::Text) {
                const auto m = Montante::parse(v.text());
                if (!m)
                    badValue(v.text(), name_);
                v = DbValue(*m);
            } else if (v.kind() == DbValue::Kind::Float) {
                if (!std::isfinite(v.toDouble()))
                    badValue(v.toString(), name_);
                if (!fitsMontante(v.toDouble()))
                    throw EDatabaseError(dbeOther, QStringLiteral("O valor %1 está fora dos limites do campo %2.").arg(v.toString(), name_));
                v = DbValue(Montante::fromDouble(v.toDouble()));
            } else if (v.kind() == DbValue::Kind::Blob) {
                badValue(v.toString(), name_);
            }
            break;
        case TFieldType::Boolean:
            if (v.kind() == DbValue::Kind::Text) {
                bool ok = false;
                const bool b = textToBool(v.text(), &ok);
                if (!ok)
                    badValue(v.text(), name_);
                v = DbValue(b);
            } else {
                v = DbValue(v.toInt64() != 0);
            }
            break;
        case TFieldType::Date: {
            const QDate d = textToDate(v.toString());
            if (!d.isValid())
                badValue(v.toString(), name_);
            v = DbValue(d);
            break;
        }
        case TFieldType::Float:
            v = DbValue(v.toDouble());
            break;
        default:
            break;
        }
    }
    return v;
}

void TField::assign(DbValue &&value)
{
    DbValue v = toStored(value);
    TDataSet &ds = *ds_;
    const bool writable = ds.state_ == TDataSetState::Edit || ds.state_ == TDataSetState::Insert
                          || (calculated_ && ds.state_ == TDataSetState::CalcFields);
    if (!writable)
        throw EDatabaseError(dbeOther, QStringLiteral("O conjunto de dados %1 não está em modo de edição ou inserção.")
                                           .arg(ds.objectName().isEmpty() ? name_ : ds.objectName()));
    if (ds.cur_.pending(index_))
        ds.fillField(index_);   // while editing, the value read is what the update checks against
    ds.cur_.set(index_, v);
    if (!calculated_)
        ds.fieldAssigned(index_);
}

void TField::setAsString(const QString &v)
{
    if (v.isEmpty() && type_ != TFieldType::String && type_ != TFieldType::Memo && type_ != TFieldType::Unknown) {
        assign(DbValue());
        return;
    }
    assign(DbValue(v.isNull() ? QString(QLatin1String("")) : v));
}

void TField::setAsLargeInt(qint64 v)
{
    if (type_ == TFieldType::Currency) {
        if (v > INT64_MAX / Montante::Escala || v < INT64_MIN / Montante::Escala)
            badValue(QString::number(v), name_);
        assign(DbValue(Montante::fromInteiro(v)));
    } else {
        assign(DbValue(static_cast<long long>(v)));
    }
}

void TField::setAsCurrency(Montante v)
{
    if (type_ == TFieldType::Float)
        assign(DbValue(v.toDouble()));
    else if (type_ == TFieldType::String || type_ == TFieldType::Memo)
        assign(DbValue(currencyText(v.unidades())));
    else
        assign(DbValue(v));
}

void TField::setAsFloat(double v) { assign(DbValue(v)); }
void TField::setAsBoolean(bool v) { assign(DbValue(v)); }
void TField::setAsDate(const QDate &v) { assign(DbValue(v)); }
void TField::setAsDbValue(const DbValue &v) { assign(DbValue(v)); }
void TField::setValue(const QVariant &v)
{
    if (type_ == TFieldType::Currency && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)) {
        setAsLargeInt(v.toLongLong());
        return;
    }
    assign(DbValue::fromVariant(v));
}
void TField::clear() { assign(DbValue()); }
