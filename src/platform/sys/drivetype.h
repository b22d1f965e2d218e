#pragma once
// The kind of storage a folder lies on, numbered as the program's settings and rules expect.
#include <QByteArray>
#include <QString>

namespace drivetype {

enum : int {
    Unknown = 0,   // cannot be determined
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,    // network file systems
    CdRom = 5,
    RamDisk = 6,
};

// From a file-system type name as the kernel reports it ("ext4", "nfs4", "fuse.sshfs", ...).
int fromFileSystemType(const QByteArray &fsType);

// The drive type of the file system holding `path` (Unknown when it cannot be found).
int of(const QString &path);

// The root of the file system holding `path` (the stand-in for a drive letter).
QString rootOf(const QString &path);

} // namespace drivetype
