#include "platform/report/datasetrowsource.h"

#include "platform/db/tdataset.h"
#include "platform/db/tfield.h"

namespace report {

DataSetRowSource::DataSetRowSource(TDataSet *cursor) : cursor_(cursor) {}

TField *DataSetRowSource::fieldAt(int field) const
{
    if (!cursor_ || !cursor_->active() || field < 0 || field >= cursor_->fieldCount())
        return nullptr;
    return &cursor_->field(field);
}

int DataSetRowSource::fieldCount() const
{
    return cursor_ && cursor_->active() ? cursor_->fieldCount() : 0;
}

QString DataSetRowSource::fieldName(int field) const
{
    const TField *f = fieldAt(field);
    return f ? f->fieldName() : QString();
}

bool DataSetRowSource::first()
{
    if (!cursor_ || !cursor_->active())
        return false;
    cursor_->first();
    return !cursor_->eof();
}

bool DataSetRowSource::next()
{
    if (!cursor_ || !cursor_->active() || cursor_->eof())
        return false;
    cursor_->next();
    return !cursor_->eof();
}

QVariant DataSetRowSource::value(int field) const
{
    const TField *f = fieldAt(field);
    if (!f || f->isNull() || cursor_->eof())
        return {};
    switch (f->dataType()) {
    case TFieldType::Currency: return QVariant::fromValue(f->asCurrency());
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Largeint: return f->asLargeInt();
    case TFieldType::Boolean: return f->asBoolean();
    case TFieldType::Date: return f->asDate();
    default: return f->value();
    }
}

} // namespace report
