#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString builtProgramDir() { return QStringLiteral(CALV_PROGRAM_DIR); }
QString fixturesDir() { return QStringLiteral(CALV_FIXTURES_DIR); }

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

TempProgramFolder::TempProgramFolder(bool withSystem)
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/calvinor-test-XXXXXX")))
{
    if (withSystem && dir_->isValid())
        copyTree(QDir(builtProgramDir()).filePath(QStringLiteral("System")), dir_->filePath(QStringLiteral("System")));
}

} // namespace testsupport
