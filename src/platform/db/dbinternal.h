#pragma once
// Pieces the layer's own files share; not for callers.
#include "platform/db/dbvalue.h"
#include <QString>
#include <sqlite3.h>

namespace dbinternal {

// The Unicode case-insensitive collation "UNOCASE": ASCII compared in place, anything else
// folded by Qt. Registered on every connection.
int unocaseCompare(void *, int la, const void *a, int lb, const void *b);
void registerFunctions(sqlite3 *db);

// Binds a value to a statement parameter (1-based).
int bindValue(sqlite3_stmt *st, int p, const DbValue &v);

// Resets a statement and clears its bindings when the scope ends.
class StmtScope {
public:
    explicit StmtScope(sqlite3_stmt *st) : st_(st) {}
    ~StmtScope() { if (st_) { sqlite3_reset(st_); sqlite3_clear_bindings(st_); } }
    StmtScope(const StmtScope &) = delete;
    StmtScope &operator=(const StmtScope &) = delete;
private:
    sqlite3_stmt *st_;
};

// "name" quoted as an SQL identifier.
QString quoteId(const QString &name);

// Native code for an SQLite result code (-13 busy/locked, -8 unique/primary key, else 0).
int nativeFor(int rc);
QString messageFor(sqlite3 *db, int rc, const QString &context);

} // namespace dbinternal
