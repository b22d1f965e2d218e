#include "platform/db/presencelock.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace presencelock {

Result acquire(const QString &databaseFile, bool exclusive, int *fd)
{
    *fd = -1;
    const QByteArray path = QFile::encodeName(databaseFile + QStringLiteral(".lck"));
    int f = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (f < 0)
        f = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (f < 0)   // no lock file to be had (read-only media, missing folder): the opening says why
        return Result::Unavailable;

    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    int rc = ::fcntl(f, F_OFD_SETLK, &fl);
    if (rc != 0 && errno == EINVAL)   // no OFD locks here: whole-file flock instead
        rc = ::flock(f, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    if (rc != 0) {
        const int err = errno;
        ::close(f);
        if (err == EBADF && exclusive)   // read-only descriptor cannot lock exclusively
            return Result::Unavailable;
        return Result::Refused;
    }
    *fd = f;
    return Result::Ok;
}

void release(int fd)
{
    if (fd >= 0)
        ::close(fd);   // closing the descriptor drops its lock
}

} // namespace presencelock
