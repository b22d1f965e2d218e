#pragma once
// One SQL statement on a connection: prepared (kept in the connection's cache, or its own),
// bound by position or by name, stepped, its columns read.
//
// However the scope is left (an exception included), a cached statement is reset with its
// bindings cleared, ready for its next user, and a statement of its own is finalized.
// Every failure of the engine raises EDatabaseError (busy or locked: -13) naming the context
// given (a cursor's name, a table) or else the first 200 characters of the SQL.
#include "platform/db/dberror.h"
#include "platform/db/dbvalue.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

struct sqlite3_stmt;
class TDatabase;
class RecordBuffer;
class MemoryRows;

class TStatement {
public:
    enum class Prepare {
        Cached,   // from TDatabase's cache: prepared once per connection, for hot paths
        Own,      // prepared for this use and finalized after it
    };

    TStatement(TDatabase &db, const QByteArray &sql, Prepare how = Prepare::Cached, const QString &context = {});
    // The first statement of a script (an own one); *rest receives the text after it. A piece of
    // blanks and comments only gives a statement that is !valid().
    TStatement(TDatabase &db, QByteArrayView script, QByteArrayView *rest, const QString &context = {});
    // A statement TDatabase::cachedStatement handed out; reset and cleared when the scope ends.
    TStatement(TDatabase &db, sqlite3_stmt *cached, const QString &context = {});
    ~TStatement();
    TStatement(TStatement &&other) noexcept;
    TStatement &operator=(TStatement &&other) noexcept;
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    bool valid() const { return st_ != nullptr; }

    // --- parameters (1-based positions); a null QString binds NULL
    TStatement &bind(int position, const DbValue &value);
    // A row buffer's slot, without copying: the buffer stays unchanged until the statement is
    // reset (its scope ends).
    TStatement &bind(int position, const RecordBuffer &row, int slot);
    // Rows for calv_rows(?) (platform/db/memoryrows.h): they must outlive the statement's run.
    TStatement &bindRows(int position, const MemoryRows &rows);
    // Every parameter of that name (":Nome", "@Nome", "$Nome" or "Nome", case-insensitive).
    TStatement &bind(const QString &name, const DbValue &value);
    // Named parameters from values keyed by parameterKey(); those not given stay NULL. "?"
    // parameters take `unnamed` in order.
    void bindByName(const QMap<QString, DbValue> &values, const DbValues &unnamed = {});
    // Parameters 1, 2... from values[from...]; returns how many values it took.
    int bindInOrder(const DbValues &values, int from = 0);
    void clearBindings();
    int parameterCount() const;
    // A parameter's name as parameterKey() gives it ("" for "?").
    QString parameterName(int position) const;
    // "Nome" of ":Nome", lower-cased: the key named parameters are looked up by.
    static QString parameterKey(const QString &name);

    // --- running
    bool step();     // true while there is a row; raises on anything but a row or the end
    int execute();   // runs to the end and resets (bindings kept); the rows it changed
    void reset();    // ready to run again, bindings kept
    int changes() const;              // rows changed by the connection's last statement
    qint64 lastInsertRowId() const;   // row id of the connection's last insert

    // --- the current row's columns (0-based)
    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclaredType(int column) const;   // "" for an expression
    DbValue::Kind columnKind(int column) const;
    bool isNull(int column) const;
    qint64 toInt64(int column) const;    // a real rounds, never truncates
    // A column that holds an integer by construction (a row id, a count): read without asking its
    // type, for loops over a million rows.
    qint64 rowIdAt(int column) const;
    double toDouble(int column) const;
    QString toText(int column) const;    // NULL reads as a null QString
    // The text as stored, without conversion: valid until the next step or reset (empty for NULL).
    QByteArrayView utf8(int column) const;
    // The same with the column's kind, the column read once: an integer or a real gives an empty
    // view (its text is the caller's to make).
    QByteArrayView utf8(int column, DbValue::Kind &kind) const;
    DbValue value(int column) const;
    // Columns [first, first + count) into a row buffer's slots [0, count).
    void load(RecordBuffer &into, int first, int count) const;

    const QString &context() const { return context_; }
    QString sql() const;
    sqlite3_stmt *handle() const { return st_; }
    TDatabase &database() const { return *db_; }

    // Checks a result code of the engine on this statement's connection: returns it when it is
    // one of the expected, else raises with the statement's context.
    int check(int rc, int expected, int alsoExpected = -1) const;

private:
    void release() noexcept;
    QString errorContext() const;

    TDatabase *db_;
    sqlite3_stmt *st_ = nullptr;
    bool own_ = false;
    QString context_;
};
