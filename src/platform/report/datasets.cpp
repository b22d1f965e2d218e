#include "platform/report/datasets.h"

namespace report {

void ReportDatasets::add(const QString &name, std::shared_ptr<RowSource> source, const QHash<QString, QString> &aliases)
{
    const int i = indexOf(name);
    Entry e{name, std::move(source), aliases};
    if (i >= 0)
        entries_[size_t(i)] = std::move(e);
    else
        entries_.push_back(std::move(e));
}

void ReportDatasets::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        entries_.erase(entries_.begin() + i);
}

int ReportDatasets::indexOf(const QString &name) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int ReportDatasets::fieldIndex(int dataset, const QString &field) const
{
    const Entry &e = entries_.at(size_t(dataset));
    QString target = field;
    for (auto it = e.aliases.cbegin(); it != e.aliases.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0) {
            target = it.value();
            break;
        }
    const int n = e.source->fieldCount();
    for (int i = 0; i < n; ++i)
        if (e.source->fieldName(i).compare(target, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList ReportDatasets::visibleFieldNames(int dataset) const
{
    const Entry &e = entries_.at(size_t(dataset));
    QStringList out;
    const int n = e.source->fieldCount();
    for (int i = 0; i < n; ++i) {
        const QString f = e.source->fieldName(i);
        QString shown = f;
        for (auto it = e.aliases.cbegin(); it != e.aliases.cend(); ++it)
            if (it.value().compare(f, Qt::CaseInsensitive) == 0)
                shown = it.key();
        out << shown;
    }
    return out;
}

Value ReportDatasets::value(int dataset, int field) const
{
    const Entry &e = entries_[size_t(dataset)];
    const QVariant v = e.source->value(field);
    if (e.source->fieldType(field) == FieldType::Money && v.isValid() && !v.isNull()
        && v.metaType() != QMetaType::fromType<Montante>()) {
        if (v.metaType().id() == QMetaType::Double)
            return Montante::fromDouble(v.toDouble());
        return Montante::fromUnidades(v.toLongLong());
    }
    return Value::fromVariant(v);
}

} // namespace report
