#pragma once
// Rows held in memory, read by SQL as the table-valued function calv_rows(?): one statement
// over many rows, e.g. "INSERT INTO t (a, b) SELECT c0, c1 FROM calv_rows(?1)" with the rows
// bound by TStatement::bindRows. An INSERT ... SELECT opens the table and its indexes once for
// all of them, where a statement per row opens them again for every row.
#include <QByteArrayView>
#include <QtGlobal>

struct sqlite3_context;

// One column's value as the rows give it; left unset, it is NULL.
class ColumnValue {
public:
    explicit ColumnValue(sqlite3_context *ctx) : ctx_(ctx) {}
    void setInt64(qint64 v);
    // UTF-8 text, not copied: the bytes must stay unchanged until the statement is reset.
    void setUtf8(QByteArrayView text);

private:
    sqlite3_context *ctx_;
};

class MemoryRows {
public:
    static constexpr int MaxColumns = 40;   // c0 ... c39

    virtual ~MemoryRows() = default;
    virtual qsizetype rowCount() const = 0;
    virtual void column(qsizetype row, int column, ColumnValue &out) const = 0;
};
