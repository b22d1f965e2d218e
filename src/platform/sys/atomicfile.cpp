/*
 * Writes a whole file through QSaveFile, which puts the bytes in a temporary file and renames it
 * over the target on commit. A process-wide setting can cut writes short to simulate a failure.
 */
#include "platform/sys/atomicfile.h"

#include <QSaveFile>

namespace atomicfile {

namespace {
// Negative means no fault; a set value stays in force for every later write until it is reset.
qint64 faultAfter = -1;
}

void setFaultAfterBytesForTests(qint64 bytes) { faultAfter = bytes; }

bool write(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile f(path);
    // Without the fallback, a folder where no temporary file can be made fails at open instead of
    // being written in place.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o ficheiro \"%1\": %2").arg(path, f.errorString());
        return false;
    }
    // Data no longer than the limit is written normally; a limit of 10 cuts a 100-byte write after
    // 10 bytes.
    if (faultAfter >= 0 && faultAfter < data.size()) {
        f.write(data.constData(), faultAfter);
        // After cancelWriting, the following commit discards the temporary file and returns false,
        // leaving the target as it was.
        f.cancelWriting();
        f.commit();
        if (error)
            *error = QStringLiteral("A gravação do ficheiro \"%1\" foi interrompida.").arg(path);
        return false;
    }
    // A short write and a failed commit both report QSaveFile's error string.
    if (f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace atomicfile
