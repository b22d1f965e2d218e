#include "platform/report/rowsource.h"

namespace report {

MemoryRowSource::MemoryRowSource(const QStringList &fieldNames, const QList<FieldType> &types)
    : names_(fieldNames), types_(types)
{
}

void MemoryRowSource::addField(const QString &name, FieldType type)
{
    names_ << name;
    while (types_.size() < names_.size() - 1)
        types_ << FieldType::Auto;
    types_ << type;
}

void MemoryRowSource::addRow(const QVariantList &values)
{
    rows_.push_back(values);
}

bool MemoryRowSource::first()
{
    cur_ = 0;
    return !rows_.empty();
}

bool MemoryRowSource::next()
{
    if (cur_ >= qsizetype(rows_.size()))
        return false;
    if (++cur_ >= qsizetype(rows_.size())) {
        cur_ = qsizetype(rows_.size());
        return false;
    }
    return true;
}

QVariant MemoryRowSource::value(int field) const
{
    if (cur_ >= qsizetype(rows_.size()))
        return {};
    return rows_[size_t(cur_)].value(field);
}

} // namespace report
