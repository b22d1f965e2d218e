/*
 * Builds the year file with a million-line journal once, beside the running executable, and
 * returns its path; later calls and later runs reuse it. The lines go into a .tmp copy of the
 * template, and that copy is renamed only after the commit, so a build that is cut short never
 * leaves a file the next call would take as finished.
 */
#include "bench_db_diario.h"

#include "platform/db/db.h"

#include <QFile>
#include <QFileInfo>

QString journalFile()
{
    // /proc/self/exe links to the running program's real path, so the file sits beside the binary
    // whatever the working folder.
    const QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString file = QFileInfo(dir).absolutePath() + QStringLiteral("/bench_db_plamov_1m.abs");
    if (QFileInfo::exists(file))
        return file;
    const QString tmp = file + QStringLiteral(".tmp");
    QFile::remove(tmp);
    QFile::copy(QStringLiteral(CALV_PROGRAM_DIR "/System/Data/Std_SNC_Firma000.abs"), tmp);
    QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
    {
        TDatabase db(tmp);
        db.open();
        db.startTransaction();
        // For i from 0 to 999999: 4000 accounts from i % 4000, period (i * 7919) % 15 in 0..14,
        // journals 1..5, and document i / 4, so four lines per document. For example, i = 5 gives
        // account 21000005, period 5, document 1.
        db.execSQL(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
            "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, "
            "MovValor, MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7, MovBanConciliado, MovPais, MovContrib, MovFullNIF, MovDataDoc) "
            "SELECT '21' || printf('%06d', i % 4000), '', '', (i * 7919) % 15, 1 + i % 28, 1 + i % 5, i / 4, 'Linha ' || i, 0, i % 2, "
            "(i % 100000) * 100, '1', 0, '2024-01-15', '2024-01-15T10:00:00', 0, 0, 'PT', '', '', '2024-01-15' FROM n"),
            DbValues{});
        db.commit();
    }
    QFile::remove(tmp + QStringLiteral(".lck"));
    QFile::rename(tmp, file);
    return file;
}

