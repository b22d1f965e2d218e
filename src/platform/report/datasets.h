#pragma once
// The datasets a report may read, under the names templates use ("frxMapas", ...), each with
// optional field aliases ("Conta" for a column "PlaCon").
#include "platform/report/rowsource.h"
#include "platform/report/value.h"

#include <QHash>

namespace report {

class ReportDatasets {
public:
    // Replaces a dataset of the same name (case-insensitive). `aliases` maps alias to field name.
    void add(const QString &name, std::shared_ptr<RowSource> source, const QHash<QString, QString> &aliases = {});
    void remove(const QString &name);
    void clear() { entries_.clear(); }

    int count() const { return int(entries_.size()); }
    int indexOf(const QString &name) const; // -1 when unknown
    QString name(int index) const { return entries_.at(size_t(index)).name; }
    RowSource *source(int index) const { return entries_.at(size_t(index)).source.get(); }

    // An alias first, then the field names; the first of duplicate names wins. -1 when unknown.
    int fieldIndex(int dataset, const QString &field) const;
    // The names templates see: the alias where there is one, else the field's own name.
    QStringList visibleFieldNames(int dataset) const;

    // The current row's value, Money fields converted to Montante.
    Value value(int dataset, int field) const;

private:
    struct Entry {
        QString name;
        std::shared_ptr<RowSource> source;
        QHash<QString, QString> aliases;
    };
    std::vector<Entry> entries_;
};

} // namespace report
