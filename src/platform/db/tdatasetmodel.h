#pragma once
// A grid model over any cursor: one row per cursor row (in its order), one column per visible
// column definition (every visible field when none is given). Rows are read on demand, only
// those asked for.
//
// - Editing: setData() moves the cursor to the row, puts it in Edit and writes the field; the
//   row being inserted (Insert/Append) shows as a row of its own until Post or Cancel, the
//   row being edited shows its edited values.
// - Position: the model follows the cursor (cursorRowChanged). A cursor closed and opened
//   again comes back to the row it was on (by row id); refresh(), setFilter() and reopen() here
//   keep the row too.
// - Errors of the cursor (a refused post, a bad value) never leave the model: they are
//   reported through errorOccurred() and the call returns false.
#include <QAbstractTableModel>
#include <QPointer>

#include "platform/db/tdataset.h"

struct TGridColumn {
    QString field;                    // field name of the cursor
    QString title;                    // "Taxonomia|Tipo" titles two lines; empty: the field's label
    int width = 0;                    // in characters; 0: from the field's type and size
    Qt::Alignment alignment = {};     // none given: numbers right, the rest left
    QString format;                   // display format (platform/db/displayformat.h)
    bool visible = true;
    bool readOnly = false;

    static TGridColumn of(const QString &field, const QString &title = {}, const QString &format = {}, int width = 0)
    {
        TGridColumn c;
        c.field = field;
        c.title = title;
        c.format = format;
        c.width = width;
        return c;
    }
};

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *dataSet() const { return ds_; }

    // --- columns
    void setColumns(const QList<TGridColumn> &columns);   // empty: every visible field
    const QList<TGridColumn> &columnDefinitions() const { return defs_; }
    const TGridColumn &column(int column) const;           // of the shown columns
    void setColumnVisible(const QString &field, bool visible);
    int fieldIndex(int column) const;                      // column -> field index of the cursor
    int columnOfField(const QString &field) const;         // -1 when not shown
    TFieldType columnType(int column) const;
    // Width in characters: the definition's, or one worked out from the field and the title.
    int columnWidthChars(int column) const;

    // --- rows
    // Row of the cursor's current record (the inserted row while inserting; -1 when none).
    int currentRow() const;
    // The row of an Insert/Append until Post/Cancel (-1 when not inserting).
    int insertingRow() const { return insertRow_; }
    // Append on the cursor, its new row shown after the last (an insert shows it at the cursor).
    bool append();
    // True while the model changes its rows (a view's current row moving then is not the user's).
    bool changingRows() const { return changing_ > 0; }
    // The stored value (money as its count, dates ISO) and the text shown, of a cell.
    DbValue storedValue(int row, int column) const;
    QString displayText(int row, int column) const;
    // Moves the cursor to a row (posting the row in edit first); false and errorOccurred when
    // the cursor refuses.
    bool moveTo(int row);

    // Cursor operations that keep the current row (by row id).
    bool refresh();
    bool setFilter(const QString &expression, const DbValues &params = {}, bool filtered = true);
    bool reopen();
    // Runs a change of the cursor's rows and comes back to the row it was on (by row id).
    bool keepingRow(const std::function<void()> &change);

    // Editing in the cells, off until asked for (and never over a read-only cursor or a query).
    void setEditable(bool editable);
    bool editable() const;
    // Runs a cursor operation, reporting an error through errorOccurred(); false on error.
    bool guarded(const std::function<void()> &op);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void cursorRowChanged(int row);
    void errorOccurred(const QString &message, int nativeError);

public slots:
    void resetFromDataSet();

private:
    void currentRecordChanged();
    void dataSetStateChanged();
    void rebuildColumns();
    QVariant cellData(const QModelIndex &index, int role) const;
    int dataSetRow(int row) const;     // model row -> cursor row (-1 for the inserted row)
    bool showsBuffer(int row) const;   // the row's values come from the cursor's record buffer
    void rememberRow();
    QPointer<TDataSet> ds_;
    QList<TGridColumn> defs_;
    QList<TGridColumn> shown_;
    QList<int> columns_;
    int rows_ = 0;
    int insertRow_ = -1;
    int lastRow_ = -1;
    int64_t lastRowId_ = 0;
    bool wasActive_ = false;
    bool resetting_ = false;
    bool editable_ = false;
    bool appending_ = false;
    int changing_ = 0;
};
