#pragma once
// Pieces the layer's own files share; not for callers.
#include "platform/db/dbvalue.h"
#include <QString>
#include <sqlite3.h>

class TDatabase;

namespace dbinternal {

[[noreturn]] void raiseResult(const TDatabase &db, int rc, const QString &context);

// The one check of what a prepare or a step answered: rc when it is `expected` (or
// `alsoExpected`), else EDatabaseError on db's connection (busy or locked: -13) naming the
// context that context() gives (worked out only then).
template <class Context>
int checkResult(const TDatabase &db, int rc, int expected, int alsoExpected, Context &&context)
{
    if (rc == expected || rc == alsoExpected) [[likely]]
        return rc;
    raiseResult(db, rc, context());
}

// The engine's process-wide settings, made before its first connection (later calls do nothing).
void configureEngine();

// The Unicode case-insensitive collation "UNOCASE": ASCII compared in place, anything else
// folded by Qt. Registered on every connection.
int unocaseCompare(void *, int la, const void *a, int lb, const void *b);
void registerFunctions(sqlite3 *db);

// The table-valued function calv_rows over MemoryRows (platform/db/memoryrows.h), registered
// with the other functions; bindRows hands it the rows.
int registerMemoryRows(sqlite3 *db);
int bindRows(sqlite3_stmt *st, int p, const class MemoryRows &rows);

// Binds a value to a statement parameter (1-based).
int bindValue(sqlite3_stmt *st, int p, const DbValue &v);

// "name" quoted as an SQL identifier.
QString quoteId(const QString &name);

// Native code for an SQLite result code (-13 busy/locked, -8 unique/primary key, else 0).
int nativeFor(int rc);
// The layer's message for the engine's error rc: ours for every code, never the engine's English.
QString messageFor(sqlite3 *db, int rc, const QString &context);
// A complaint of the engine's integrity check in the user's words.
QString integrityText(const QString &engine);

} // namespace dbinternal
