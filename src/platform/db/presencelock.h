#pragma once
// The presence lock beside a database file ("<file>.lck"): shared while a connection has the
// file open, exclusive for an exclusive open. Open-file-description locks, so two connections
// of one process exclude each other as two processes do.
#include <QString>

namespace presencelock {

enum class Result { Ok, Refused, Unavailable };

// Takes the lock without waiting; *fd receives the descriptor to keep (-1 when Unavailable:
// the folder takes no lock file, e.g. read-only media).
Result acquire(const QString &databaseFile, bool exclusive, int *fd);
void release(int fd);

} // namespace presencelock
