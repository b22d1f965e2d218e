#include "platform/db/dberror.h"

EDatabaseError::EDatabaseError(int nativeError, const QString &message, int sqliteCode)
    : native_(nativeError), sqlite_(sqliteCode), message_(message), utf8_(message.toUtf8())
{
}
