/*
 * Finds a WAVE file's length by walking its chunk headers, then plays the file with paplay, or
 * with aplay when paplay is not found. playWave blocks until the player exits, or until the
 * sound's length plus three seconds has passed.
 */
#include "platform/sys/soundplayer.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace soundplayer {

int waveDurationMs(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() != 8)
            return -1;
        // Chunk sizes are little-endian; a chunk of odd size is followed by one pad byte, which is
        // skipped.
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = f.read(size);
            if (fmt.size() < 16)
                return -1;
            // The byte rate is bytes 8 to 11 of the format chunk.
            byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            if (size & 1)
                f.skip(1);
        } else if (chunk.startsWith("data")) {
            // A data chunk before any fmt chunk leaves the length unknown, so the file is refused.
            if (byteRate == 0)
                return -1;
            // 176400 bytes of data at a byte rate of 176400 (44100 Hz, 16-bit stereo) give 1000
            // ms; the samples themselves are never read.
            return int(qint64(size) * 1000 / byteRate);
        } else if (!f.skip(qint64(size) + (size & 1))) {
            return -1;
        }
    }
    return -1;
}

bool playWave(const QString &path)
{
    const int ms = waveDurationMs(path);
    if (ms < 0)
        return false;
    // paplay takes the path alone; aplay is given -q as well.
    QString program = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    QStringList args{path};
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("aplay"));
        args = QStringList{QStringLiteral("-q"), path};
    }
    if (program.isEmpty())
        return false;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(2000))
        return false;
    // A player that has not ended after the length plus three seconds is killed and counted as a
    // failure.
    if (!p.waitForFinished(ms + 3000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace soundplayer
