#pragma once
// Where a report reads its rows from. Database cursors, work tables and in-memory lists each get
// an adapter; the engine knows only this interface.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

enum class FieldType {
    Auto,  // the QVariant's own type (Montante travels as QVariant::fromValue(Montante))
    Money, // whole-number values are counts of 1/10000 (Montante units)
};

class RowSource {
public:
    virtual ~RowSource() = default;

    // Field names may hold blanks and accents and may repeat; a name finds its first field.
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual FieldType fieldType(int field) const { return FieldType::Auto; }

    // Cursor over the rows: first() and next() return false when there is no (further) row.
    // The engine moves only the sources its data bands walk; any other source is read on
    // whatever row it stands (a cursor bound to a walked one follows it).
    virtual bool first() = 0;
    virtual bool next() = 0;
    // The current row's value; an invalid QVariant for Null.
    virtual QVariant value(int field) const = 0;
};

// Rows kept in memory: for tests, work values computed in code and small lists. Like an opened
// cursor it stands on its first row until moved.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(const QStringList &fieldNames, const QList<FieldType> &types = {});

    void addField(const QString &name, FieldType type = FieldType::Auto);
    void addRow(const QVariantList &values);
    int rowCount() const { return int(rows_.size()); }
    void clearRows() { rows_.clear(); }

    int fieldCount() const override { return int(names_.size()); }
    QString fieldName(int field) const override { return names_.value(field); }
    FieldType fieldType(int field) const override { return types_.value(field, FieldType::Auto); }
    bool first() override;
    bool next() override;
    QVariant value(int field) const override;

private:
    QStringList names_;
    QList<FieldType> types_;
    std::vector<QVariantList> rows_;
    qsizetype cur_ = 0;
};

} // namespace report
