#pragma once
// The presence lock beside a database file ("<file>.lck"): shared while a connection has the
// file open, exclusive for an exclusive open. Open-file-description locks, so two connections
// of one process exclude each other as two processes do.
#include <QString>

namespace presencelock {

enum class Result { Ok, Refused, Unavailable };

// Takes the lock without waiting; *fd receives the descriptor to keep (-1 when Unavailable:
// no lock file can be opened there, e.g. read-only media or a missing folder). Refused only
// when another holds a lock that excludes this one.
Result acquire(const QString &databaseFile, bool exclusive, int *fd);
void release(int fd);

} // namespace presencelock
