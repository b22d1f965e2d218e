#pragma once
// One column of a cursor's current row. Reads come from the row the cursor holds; writes need
// the cursor in Edit or Insert state (or a calculated field inside onCalcFields).
//
// Stored types: String(n) is truncated to n characters on assignment; Smallint, Integer and
// Largeint refuse values out of their range; Currency is an exact count of 1/10000 (Montante);
// Boolean 0/1; Date ISO text; Memo text of any length.
#include "platform/db/dbvalue.h"
#include "platform/sys/montante.h"
#include <QDate>
#include <QString>
#include <QVariant>

class TDataSet;

enum class TFieldType { Unknown, String, Smallint, Integer, Largeint, Currency, Boolean, Date, Memo, Float, Blob };

// The field type for an SQLite declared column type ("VARCHAR(15)", "CURRENCY", "TEXT"...);
// size receives n of VARCHAR(n).
TFieldType fieldTypeFromDeclared(const QString &declared, int *size = nullptr);

class TField {
public:
    const QString &fieldName() const { return name_; }
    TFieldType dataType() const { return type_; }
    int size() const { return size_; }           // characters of a String field, else 0
    int index() const { return index_; }         // position among the cursor's fields
    bool calculated() const { return calculated_; }
    TDataSet &dataSet() const { return *ds_; }

    // Grid hints.
    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString &l) { label_ = l; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    bool isNull() const;
    // Null reads as "", 0, false, an invalid date.
    QString asString() const;     // Currency exact with "." ("1234.5", "0.0001"), Date ISO, Boolean "True"/"False"
    int asInteger() const;
    qint64 asLargeInt() const;
    // Currency: the stored count; other numbers: as units (x 10000). A value no Montante can
    // hold (a REAL written by another program) is refused, never wrapped.
    Montante asCurrency() const;
    // Money as stored: a Currency field only (any other field is refused), NULL as zero. The read
    // for sums and comparisons; asFloat of money is for display.
    Montante asMontante() const;
    double asFloat() const;       // Currency divided by 10000 (display only, never for sums)
    bool asBoolean() const;
    QDate asDate() const;
    QByteArray asBytes() const;
    DbValue asDbValue() const;    // as stored (Currency as its integer count)
    QVariant value() const;       // for widgets: Currency as double, Date as QDate, Boolean as bool

    void setAsString(const QString &v);   // parsed for numeric, boolean and date fields
    void setAsInteger(int v) { setAsLargeInt(v); }
    void setAsLargeInt(qint64 v);
    void setAsCurrency(Montante v);
    void setAsFloat(double v);            // Currency: rounded to the nearest 1/10000
    void setAsBoolean(bool v);
    void setAsDate(const QDate &v);
    void setAsDbValue(const DbValue &v);  // stored as given after the type's checks
    void setValue(const QVariant &v);
    void clear();                         // NULL

    // The value as this field stores it (numbers from text, money as its count, dates ISO...);
    // throws EDatabaseError on a value the field cannot hold. String(n) is cut to n when truncate.
    DbValue toStored(const DbValue &v, bool truncate = true) const;

private:
    friend class TDataSet;
    TField(TDataSet *ds, int index, const QString &name, TFieldType type, int size, bool calculated);
    void assign(DbValue &&v);

    TDataSet *ds_;
    int index_;
    QString name_;
    QString label_;
    TFieldType type_;
    int size_;
    bool calculated_;
    bool visible_ = true;
};
