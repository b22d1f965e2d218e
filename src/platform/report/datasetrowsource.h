#pragma once
// A database cursor (table or query) as a report row source. The report walks the cursor itself,
// so cursors bound to it as details follow it; money columns arrive as exact Montante.
#include "platform/report/rowsource.h"

#include <QPointer>

class TDataSet;
class TField;

namespace report {

class DataSetRowSource : public RowSource {
public:
    explicit DataSetRowSource(TDataSet *cursor);

    // A closed (or destroyed) cursor has no fields and no rows: the report shows nothing.
    int fieldCount() const override;
    QString fieldName(int field) const override;
    bool first() override;
    bool next() override;
    QVariant value(int field) const override;

    TDataSet *cursor() const { return cursor_; }

private:
    TField *fieldAt(int field) const;
    QPointer<TDataSet> cursor_;
};

} // namespace report
