#pragma once
// A cursor over rows: the common part of TTable (a table in an index order, editable) and
// TQuery (the result of a SELECT, read-only).
//
// Navigation moves one current row: first/next/prior/last, with eof() true after next() found
// no further row (or the cursor is empty) and bof() true after prior() found none before it (or
// right after first()); recNo is the current row's 1-based place in the order (0 when empty).
// Rows are read from the file when the cursor moves onto them, so a row changed by another
// connection shows its new values; a row deleted meanwhile is skipped.
//
// Signals feed grids and detail cursors; they stop between disableControls() and
// enableControls(), which then sends one dataSetChanged().
#include "platform/db/dberror.h"
#include "platform/db/dbvalue.h"
#include "platform/db/recordbuffer.h"
#include "platform/db/tfield.h"
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDatabase;

enum class TDataSetState { Inactive, Browse, Edit, Insert, CalcFields };
enum class TDataAction { Fail, Abort, Retry };

struct TLocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;   // a text value matches any text that begins with it
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(TDatabase *db = nullptr, QObject *parent = nullptr);
    ~TDataSet() override;

    TDatabase *database() const { return db_; }
    // The cursor as messages name it: its object name, else its table, else the start of its SQL.
    QString displayName() const;
    void setDatabase(TDatabase *db);   // while closed
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // --- opening
    void open();
    void close();
    bool active() const { return state_ != TDataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    TDataSetState state() const { return state_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);          // returns the distance actually moved
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();
    int recordCount();
    // The same, without reading every row's place when the cursor can count instead (a table
    // read in pieces): what a grid needs for its first screen.
    int recordCountUnread();
    int recNo();                       // 1-based, 0 when empty
    void setRecNo(int recNo);
    // The row id of the current row (0 when none): the bookmark of this layer.
    int64_t rowId() const { return cur_.rowId; }
    bool gotoRowId(int64_t rowId);     // false (cursor unmoved) when the row is not in the cursor
    // Re-reads the rows and keeps the current row (or, when it is gone, the one at its place).
    void refresh();

    // --- fields
    int fieldCount() const { return int(fields_.size()); }
    TField &field(int i) { return *fields_[size_t(i)]; }
    TField &fieldByName(const QString &name);   // throws EDatabaseError when missing
    TField *findField(const QString &name);
    QStringList fieldNames() const;
    // A calculated field, filled by onCalcFields for each row; declare before open().
    TField &addCalcField(const QString &name, TFieldType type, int size = 0);

    // --- searching
    // First row in the cursor's order whose fields (";"-separated) equal the values.
    bool locate(const QString &fieldNames, const DbValues &values, TLocateOptions options = {});

    // --- filter: an SQL expression over the row's columns with "?" placeholders, e.g.
    // setFilter("substr(PlaCon, 1, ?) = ?", {3, "221"}) or setFilter("MovBanConciliado = 0").
    void setFilter(const QString &expression, const DbValues &params = {});
    const QString &filter() const { return filter_; }
    const DbValues &filterParams() const { return filterParams_; }
    void setFiltered(bool filtered);
    bool filtered() const { return filtered_; }

    // --- master-detail: the cursor follows the master's current row. A table matches its
    // index's leading fields to masterFields (";"-separated, master's names); a query binds its
    // parameters named after masterFields. nullptr unlinks.
    void setMasterSource(TDataSet *master, const QString &masterFields);
    TDataSet *masterSource() const { return master_; }
    const QString &masterFields() const { return masterFields_; }

    // --- editing (a TQuery is read-only and refuses these)
    virtual void insert();
    void append() { insert(); }
    virtual void edit();
    virtual void post();
    virtual void cancel();
    virtual void deleteRecord();
    bool modified() const { return modified_; }

    // --- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // --- random access for grids: the value of a field at a 0-based row, without moving
    // the cursor (calculated fields included). Invalid QVariant past the end.
    QVariant valueAt(int row, int fieldIndex);
    DbValue dbValueAt(int row, int fieldIndex);

    // --- events, in the style of a data module (one handler each)
    std::function<void(TDataSet &)> onNewRecord;   // after insert() has set the defaults
    std::function<void(TDataSet &)> beforePost;
    std::function<void(TDataSet &)> afterPost;
    std::function<void(TDataSet &)> beforeDelete;
    std::function<void(TDataSet &)> afterDelete;
    std::function<void(TDataSet &)> afterScroll;
    std::function<void(TDataSet &)> afterOpen;
    std::function<void(TDataSet &)> onCalcFields;
    // Error handlers: Fail rethrows, Abort throws EAbort, Retry repeats the operation.
    std::function<TDataAction(TDataSet &, const EDatabaseError &)> onEditError;
    std::function<TDataAction(TDataSet &, const EDatabaseError &)> onPostError;
    std::function<TDataAction(TDataSet &, const EDatabaseError &)> onDeleteError;

signals:
    void dataSetChanged();     // opened, closed, refreshed, rows added or removed, order changed
    void recordChanged();      // the cursor moved or the current row's values changed
    void stateChanged();

protected:
    // --- for TTable and TQuery
    // What names the cursor when it has no object name (its table, the start of its SQL).
    virtual QString describe() const { return QString(); }
    // Builds fields_ (data fields first, calculated after) and loads the ordered rows.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    // Number of rows; may resolve pending work first (and read every row id).
    virtual int rowCount() = 0;
    virtual int countRows() { return rowCount(); }
    // Whether row pos exists, reading no further than needed.
    virtual bool rowExistsAt(int pos) { return pos >= 0 && pos < rowCount(); }
    // Reads the row at `row` into scratch_ (kept while it stays that row); false when there is none.
    bool loadScratch(int row);
    // Reads row pos into buf; false when the row no longer exists (it is then dropped).
    virtual bool readRow(int pos, RecordBuffer &buf) = 0;
    virtual void dropRow(int pos) = 0;
    // Position of the current row when known (-1 when the cursor sits on a row found by key
    // whose place in the order has not been worked out yet).
    virtual int resolvePosition() { return pos_; }
    virtual void reload() = 0;   // re-reads the row list (refresh, master or filter change)
    virtual bool doLocate(const QList<int> &fields, const DbValues &values, TLocateOptions options);
    virtual void masterChanged();
    // Row of the cursor holding this row id, -1 when none.
    virtual int positionOfRowId(int64_t id);
    // A field of the current row that the cursor read only in part is asked for: fill it.
    virtual void fillField(int field) { cur_.setPresence(field, RecordBuffer::Presence::Loaded); }
    // The current row with the field's value in it.
    const RecordBuffer &rowWith(int field)
    {
        if (cur_.pending(field)) [[unlikely]]
            fillField(field);
        return cur_;
    }

    // Rebuilding the data fields: clearFields(), addDataField() for each column, finishFields().
    void clearFields();
    void addDataField(const QString &name, TFieldType type, int size);
    void finishFields();
    int dataFieldCount() const { return dataFields_; }
    // Moves onto row pos (reading it); handles vanished rows. Returns false when none.
    bool setCurrent(int pos, int direction = 1);
    // Puts a row read by key (position unknown) as current.
    void setCurrentUnplaced();
    void setEmptyPosition();
    // Re-reads the rows and goes to the first (after a change of range, filter or master).
    void reopenRows();
    void calcFields(RecordBuffer &buf);
    void notifyScroll();
    void notifyDataSetChanged();
    void notifyRecordChanged();
    void setState(TDataSetState s);
    void checkActive() const;
    void checkBrowse() const;
    // Runs op, routing an EDatabaseError to handler (Fail/Abort/Retry).
    template <class Op>
    void withErrorHandler(const std::function<TDataAction(TDataSet &, const EDatabaseError &)> &handler, Op &&op)
    {
        for (;;) {
            try {
                op();
                return;
            } catch (const EDatabaseError &e) {
                if (!handler)
                    throw;
                switch (handler(*this, e)) {
                case TDataAction::Retry: continue;
                case TDataAction::Abort: throw EAbort();
                case TDataAction::Fail: throw;
                }
            }
        }
    }
    // Master values in the order of masterFields (empty when the master has no row).
    bool masterValues(DbValues *values) const;

    TDatabase *db_ = nullptr;
    TDataSetState state_ = TDataSetState::Inactive;
    bool readOnly_ = false;
    bool modified_ = false;
    bool eof_ = true, bof_ = true;
    int pos_ = -1;               // 0-based row of the cursor, -1 unknown or none
    RecordBuffer cur_;           // current row (data fields, then calculated)
    RecordBuffer orig_;          // the row as read, while editing
    std::vector<bool> changed_;  // data fields assigned since edit()/insert()
    RecordBuffer scratch_;       // rows read for valueAt and checks
    int scratchPos_ = -1;        // row held by scratch_ for valueAt
    std::vector<std::unique_ptr<TField>> fields_;
    int dataFields_ = 0;
    QString filter_;
    DbValues filterParams_;
    bool filtered_ = false;
    QPointer<TDataSet> master_;
    QString masterFields_;
    QStringList masterFieldList_;
    QMetaObject::Connection masterScrollConn_, masterChangeConn_;
    int disableCount_ = 0;
    int rebuildPos_ = 0;
    bool pendingChange_ = false;
    int tag_ = 0;

private:
    friend class TField;
    friend class TDatabase;
    void fieldAssigned(int index);
    void onMasterRecordChanged();
    void onMasterDataSetChanged();
    DbValues lastMasterValues_;
    bool lastMasterHadRow_ = false;
};
