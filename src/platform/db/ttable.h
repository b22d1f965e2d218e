#pragma once
// A table cursor in an index order (or the table's natural order when no index is named).
//
// The cursor keeps the row ids of its rows, never the rows: a year's PLA_MOV of millions of
// lines costs 8 bytes a line, and a row is read when the cursor moves onto it.
// findKey/findNearest/locate read the row afresh by the index and leave its place in the order
// to be worked out only when the cursor moves from it. They read the key and identity fields
// and the fields read after earlier searches; any other field is read from the file when first
// asked for (or written), so a search on a hot path costs the columns its callers use.
//
// Concurrency: edit(), post() and deleteRecord() compare the row in the file with what the
// cursor read (re-read by row id): deleted by another -> -6 (edit, post) / -7 (delete);
// changed -> -4 / -5 (the cursor then holds the new values, so a retry goes through). Updates
// and deletes carry the values read, so a lost update is an error. A row is the same row by its
// row id and the fields of the table's unique indexes (all its fields when it has none): a row
// id that a delete freed and a new row took counts as deleted. A row read inside the
// current write transaction (or on a file opened exclusively) and not written since by this
// connection is not re-read at edit(): nobody else can have changed it.
// A duplicate key at post is -8; a busy file -13. The table's hidden INTEGER PRIMARY KEY
// (PLA_MOV's MovId) is not a field: it is the row id.
#include "platform/db/tdataset.h"
#include <QHash>

class TTable : public TDataSet {
    Q_OBJECT
public:
    explicit TTable(TDatabase *db = nullptr, const QString &tableName = {}, QObject *parent = nullptr);
    ~TTable() override;

    void setTableName(const QString &name);      // while closed
    const QString &tableName() const { return tableName_; }
    // Order by a named index ("ixPlaCon"); empty for the natural order. May change while open
    // (the cursor stays on its row; a range ends with its order).
    void setIndexName(const QString &indexName);
    const QString &indexName() const { return indexName_; }
    // Order by fields (";"-separated); an index with these leading fields lends its collations.
    void setIndexFieldNames(const QString &fields);
    // Field names of the order in use, ";"-separated.
    QString indexFieldNames() const;
    bool indexUnique() const { return indexUnique_; }

    // Exact search on the leading fields of the order; the cursor moves to the first match.
    // Case-insensitive fields of the index compare without case. false: cursor unmoved.
    bool findKey(const DbValues &key);
    bool findKey(const DbValue &key);
    // First row whose key is >= the values in the order's sense (the last row when none is).
    void findNearest(const DbValues &key);
    // Limits the cursor to keys between start and end (inclusive) on the leading fields.
    void setRange(const DbValues &start, const DbValues &end);
    void cancelRange();
    // The condition the rows were last read with (master link, range and filter together) and
    // its parameters; empty when every row was. For a query over the same rows of the table.
    const QString &rowsCondition() const;
    const DbValues &rowsConditionParams() const;

    // Row ids read at open when the order allows reading them piece by piece (plain ascending
    // columns); the rest follow as the cursor moves on. 0 reads them all at open.
    void setRowsPerFetch(int rows);

    // DELETE of every row (ignores range and filter); the cursor becomes empty.
    void emptyTable();
    bool exists() const;

    void insert() override;
    void edit() override;
    void post() override;
    void cancel() override;
    void deleteRecord() override;

protected:
    QString describe() const override { return tableName_; }
    void doOpen() override;
    void doClose() override;
    int rowCount() override;
    int countRows() override;
    bool readRow(int pos, RecordBuffer &buf) override;
    void dropRow(int pos) override;
    int resolvePosition() override;
    void reload() override;
    bool doLocate(const QList<int> &fields, const DbValues &values, TLocateOptions options) override;
    void masterChanged() override;
    int positionOfRowId(int64_t id) override;
    bool rowExistsAt(int pos) override;
    void fillField(int field) override;

private:
    void loadMore();
    void placePending();
    QString afterLastLoaded(DbValues &params) const;
    bool findKeyValues(const DbValue *key, int count);
    QString selectWhere(const QString &conditions, bool partial) const;   // first row in order meeting them
    bool rowUnchanged() const;                               // nobody can have changed the row read
    bool findsInPart() const;                                // a search reads the wanted fields only
    bool takeFound(class TStatement &st, bool partial);      // steps; the row found becomes cur_
    bool refetch(RecordBuffer *into);                        // the current row id read afresh; false when gone
    void fillAbsent(const RecordBuffer *from);               // the fields a search left out, from `from` or the file
    struct Impl;
    std::unique_ptr<Impl> d;
    QString tableName_;
    QString indexName_;
    QString indexFieldNames_;
    bool indexUnique_ = false;
};
