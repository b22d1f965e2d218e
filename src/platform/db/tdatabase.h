#pragma once
// One connection to one database file (SQLite inside, ".abs" outside).
//
// - Every connection registers the UNOCASE collation (Unicode case-insensitive), switches off
//   double-quoted string literals and attaches the process-wide in-memory database as `memory`
//   (work tables: CREATE TABLE memory.NewTable1 ...). That database lives for the whole run, so
//   work tables survive a reconnect.
// - A presence lock "<file>.lck" beside the file: every open connection holds it shared for its
//   whole life; an exclusive open takes it exclusively without waiting and fails (-13) while any
//   other connection, of this or another process, has the file open.
// - Journal mode DELETE (network folders); write transactions begin IMMEDIATE. Such a
//   transaction takes the `memory` database too: until it ends, other connections read work
//   tables but cannot write them (-13).
// - Index names inside a file are "<table>_<index>" (one namespace per file); the layer finds
//   index "ixPlaCon" of PLA_GER as PLA_GER_ixPlaCon (or a bare "ixPlaCon").
// - All cursors of one TDatabase share its connection and see each other's uncommitted writes.
// - Threads: one connection, one thread. A TDatabase, its cursors and its statements are used
//   only by the thread that opened it (the connection is opened without SQLite's mutexes); a
//   worker thread opens a TDatabase of its own on the same file, or a reader beside one that is
//   open (platform/db/readersbeside.h).
// - A commit first makes again the indexes a bulk write set aside in the transaction
//   (platform/db/suspendedindexes.h); the engine refuses any commit while one is missing.
// - No failure of the engine passes unseen: a read that meets another connection's lock
//   (schema look-ups included) raises -13, never answers "no such table".
#include "platform/db/dberror.h"
#include "platform/db/dbvalue.h"
#include <QString>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class TDataSet;
class TTransaction;

class TDatabase {
public:
    TDatabase();
    explicit TDatabase(const QString &fileName);
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // Alias for messages and the developer log (dbComum, dbFirma...).
    void setAlias(const QString &alias) { alias_ = alias; }
    const QString &alias() const { return alias_; }

    // Path of the database file; set while disconnected.
    void setFileName(const QString &fileName);
    const QString &fileName() const { return fileName_; }
    void setExclusive(bool exclusive);
    bool exclusive() const { return exclusive_; }
    // Milliseconds a statement waits for another connection's lock before failing with -13.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeout_; }

    // Opens the file (which must exist unless createIfMissing). Throws EDatabaseError:
    // -13 when the presence lock is refused (exclusive use by another, or exclusive wanted while
    // others have the file open). A file of 0 bytes is refused unless createIfMissing: SQLite
    // would take it for an empty database and the first write would make it one.
    void open(bool createIfMissing = false);
    // Closes every cursor of this database first (they become inactive), then the connection.
    void close();
    bool connected() const { return db_ != nullptr; }

    // Transactions (BEGIN IMMEDIATE: -13 when another connection is writing). A COMMIT the file
    // refuses (-13 while others still read it) leaves the transaction open: retry or roll back.
    // TTransaction pairs them for a scope (and nests as savepoints).
    void startTransaction();
    void commit();
    void rollback();                 // no-op when no transaction is active
    bool inTransaction() const;

    // Runs one statement or a script of several (each bound by name from params; parameters
    // not given are NULL). Returns the rows changed by the last statement.
    int execSQL(const QString &sql, const QMap<QString, DbValue> &params = {});
    // The same with "?" parameters: the values are taken in order across the statements.
    int execSQL(const QString &sql, const DbValues &positional);
    // First column of the first row, or NULL.
    DbValue selectValue(const QString &sql, const DbValues &positional = {});

    // Table operations. Names compare without regard to case; a table of the `memory`
    // database is found by its bare name too.
    bool tableExists(const QString &table) const;
    QStringList tableNames() const;  // of the main database, in name order
    void emptyTable(const QString &table);
    void deleteTable(const QString &table);  // DROP TABLE IF EXISTS
    // Renames the table and its "<table>_<index>" indexes.
    void renameTable(const QString &from, const QString &to);
    // Copies a table's shape (columns, defaults, indexes) and rows from another database.
    // Throws when the target table exists.
    static void copyTable(TDatabase &from, const QString &table, TDatabase &to, const QString &newName = {});

    // A consistent copy of the open database (SQLite's backup interface, pages read while others
    // may write) into a temporary file beside `path`, renamed over `path` only when complete.
    // `progress` receives the bytes copied and the total after each step; whatever it throws
    // ends the copy like a failure: the temporary file goes, `path` stays as it was.
    void backupTo(const QString &path, std::function<void(qint64 done, qint64 total)> progress = {});

    // Rebuilds the file without its free pages (VACUUM); outside a transaction. `progress`
    // receives 0 to 100 as it goes: an estimate from the file's size, since the engine does not
    // say how far it is; 100 comes once, at the end.
    void compact(const std::function<void(int percent)> &progress = {});

    // Resolves the stored name of a table ("pla_ger" -> "PLA_GER") and its schema ("main" or "memory").
    bool resolveTable(const QString &table, QString *storedName, QString *schema) const;

    // Changes made by this connection so far (for the layer's cursors; sqlite3_total_changes).
    int64_t totalChanges() const;
    // Increments at every transaction start, so a cursor can tell whether a row it read
    // belongs to the current write transaction.
    uint64_t transactionSerial() const { return txnSerial_; }

    sqlite3 *handle() const { return db_; }
    // A statement prepared once per connection and kept (reset before it is returned; the
    // caller resets it and clears its bindings when done: TStatement does). One still stepping
    // is never handed out again: a nested use of the same text gets a copy of its own. A
    // failure to prepare raises naming context, else the start of the SQL.
    sqlite3_stmt *cachedStatement(const QByteArray &sql, const QString &context = {});
    // Throws the EDatabaseError for an SQLite result code on this connection.
    [[noreturn]] void raise(int rc, const QString &context = {}) const;

    // The process-wide in-memory database's URI and name as attached.
    static const char *memoryUri();
    static constexpr const char *memorySchema = "memory";

private:
    friend class TDataSet;
    friend class TTransaction;
    friend class ReadersBeside;
    friend class SuspendedIndexes;
    // Read-only on `fileName`, without a presence lock or `memory`, never waiting for a lock.
    void openBeside(const QString &fileName);
    void registerDataSet(TDataSet *ds);
    void unregisterDataSet(TDataSet *ds);
    void finalizeStatements();

    QString alias_;
    QString fileName_;
    bool exclusive_ = false;
    int busyTimeout_ = 3000;
    sqlite3 *db_ = nullptr;
    int lockFd_ = -1;
    uint64_t txnSerial_ = 0;
    int savepoints_ = 0;   // TTransaction savepoints open inside the transaction
    struct StatementCache;
    std::unique_ptr<StatementCache> stmts_;
    QList<TDataSet *> dataSets_;
    // Indexes dropped in the open transaction, each with the SQL that made it: made again before
    // the transaction commits (platform/db/suspendedindexes.h); a rollback forgets them.
    struct Suspended {
        QString name;
        QString sql;
    };
    QList<Suspended> suspended_;
    // Makes those of `names` (all when empty) that are still missing again, and forgets them.
    void restoreSuspended(const QStringList &names = {});
};
