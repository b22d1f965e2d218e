/*
 * Maps a mount's file-system type name to the drive-type numbers; of() and rootOf() read the mount
 * holding a path through QStorageInfo. Names are compared after trimming and lowercasing. The
 * remote list gives Remote, tmpfs and ramfs give RamDisk, iso9660 and udf give CdRom, and any
 * other name gives Fixed.
 */
#include "platform/sys/drivetype.h"

#include <QStorageInfo>

namespace drivetype {

int fromFileSystemType(const QByteArray &fsType)
{
    // " NFS4 " becomes "nfs4" and so returns Remote.
    const QByteArray t = fsType.trimmed().toLower();
    if (t.isEmpty())
        return Unknown;
    static const char *const remote[] = {
        "nfs", "nfs4", "cifs", "smb", "smbfs", "smb3", "ncpfs", "afs", "coda", "9p", "ceph", "glusterfs",
        "lustre", "gfs2", "ocfs2", "davfs", "fuse.sshfs", "sshfs", "fuse.davfs", "fuse.glusterfs",
        "fuse.cephfs", "fuse.s3fs", "fuse.rclone", "fuse.smbnetfs", "fuse.gvfsd-fuse", "beegfs", "gpfs",
    };
    for (const char *r : remote)
        if (t == r)
            return Remote;
    if (t == "tmpfs" || t == "ramfs")
        return RamDisk;
    if (t == "iso9660" || t == "udf")
        return CdRom;
    return Fixed;
}

// Returns Unknown when QStorageInfo finds no file system for the path.
int of(const QString &path)
{
    const QStorageInfo info(path);
    if (!info.isValid())
        return Unknown;
    return fromFileSystemType(info.fileSystemType());
}

// Returns an empty string when no file system is found for the path.
QString rootOf(const QString &path)
{
    const QStorageInfo info(path);
    return info.isValid() ? info.rootPath() : QString();
}

} // namespace drivetype
