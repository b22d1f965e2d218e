/*
 * Helpers shared by the tests. They locate the program and fixture folders fixed at build time,
 * copy directory trees, and provide an output folder and a throwaway program folder. They also
 * read one entry from a zip with libzip, turn a PDF into text through the external pdftotext tool,
 * and read or reset the process's peak resident memory from /proc.
 */
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <zip.h>

namespace testsupport {

QString builtProgramDir() { return QStringLiteral(CALV_PROGRAM_DIR); }
QString fixturesDir() { return QStringLiteral(CALV_FIXTURES_DIR); }

// Returns false when the source is missing or any file copy fails, and stops at the first failure,
// leaving a partial copy behind; QFile::copy does not overwrite, so a target file that already
// exists counts as a failure.
bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists())
        return false;
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString rel = src.relativeFilePath(p);
        const QString target = QDir(to).filePath(rel);
        if (QFileInfo(p).isDir()) {
            QDir().mkpath(target);
        } else {
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(p, target))
                return false;
        }
    }
    return true;
}

TestOutputFolder::TestOutputFolder()
{
    // When CALVINOR_TEST_OUT is set, output goes to a lasting subfolder named after the test
    // executable and no temporary folder is made; if mkpath fails, path_ stays empty.
    const QString env = qEnvironmentVariable("CALVINOR_TEST_OUT");
    if (!env.isEmpty()) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        const QString p = QDir(env).filePath(program);
        if (QDir().mkpath(p))
            path_ = p;
        return;
    }
    temp_ = std::make_unique<QTemporaryDir>();
    if (temp_->isValid())
        path_ = temp_->path();
}

QString TestOutputFolder::filePath(const QString &name) const { return QDir(path_).filePath(name); }

TempProgramFolder::TempProgramFolder(bool withSystem)
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/calvinor-test-XXXXXX")))
{
    // The System tree is copied only when asked for and the temporary folder exists, and the
    // result of the copy is ignored.
    if (withSystem && dir_->isValid())
        copyTree(QDir(builtProgramDir()).filePath(QStringLiteral("System")), dir_->filePath(QStringLiteral("System")));
}

// Returns an empty array when the archive cannot be opened or the entry is missing; index and
// method are written only when the entry is found.
QByteArray unzipEntry(const QString &zipPath, const char *entry, int *index, int *method)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!za)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(za, entry, 0, &st) == 0) {
        if (index)
            *index = int(st.index);
        if (method)
            *method = st.comp_method;
        zip_file_t *f = zip_fopen_index(za, st.index, 0);
        if (f) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(za);
    return out;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits at most 30 seconds and returns empty on a timeout or when the tool fails to start.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

qint64 peakMemoryMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   204800 kB" yields 204800 / 1024 = 200 MB; the function returns -1
    // when the file or the line is absent.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

bool peakMemoryIsMeaningful()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

void resetPeakMemory()
{
    // Writing "5" to clear_refs resets the kernel's VmHWM mark; if the file cannot be opened,
    // nothing happens.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace testsupport
