#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go to a temporary
// file in the same folder, which replaces the target only once it is complete.
#include <QByteArray>
#include <QString>

namespace atomicfile {

// False (and the target untouched) when any step fails; `error` then says why, in Portuguese.
bool write(const QString &path, const QByteArray &data, QString *error = nullptr);

// Tests only: the next writes stop after this many bytes, as a crash or a full disk would
// (negative switches the fault off).
void setFaultAfterBytesForTests(qint64 bytes);

} // namespace atomicfile
