/*
 * Builds the database error with both codes and a UTF-8 copy that what() points into; fileDamaged
 * tests only the primary code held in the low byte.
 */
#include "platform/db/dberror.h"
#include "platform/db/dbinternal.h"

#include <sqlite3.h>

EDatabaseError::EDatabaseError(int nativeError, const QString &message, int sqliteCode)
    : native_(nativeError), sqlite_(sqliteCode), message_(message), utf8_(message.toUtf8())
{
}

bool EDatabaseError::fileDamaged() const
{
    const int primary = sqlite_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

QString integrityComplaintText(const QString &engine) { return dbinternal::integrityText(engine); }
