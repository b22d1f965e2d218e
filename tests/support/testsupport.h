#pragma once
// Shared by every test program: a fresh temporary program folder per test case.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// The program folder laid out by the build (executable's folder with System/ in it).
QString builtProgramDir();
// tests/fixtures in the source tree.
QString fixturesDir();

// A throw-away program folder: System/ copied (or linked) from the build, nothing else.
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool withSystem = true);
    bool isValid() const { return dir_ && dir_->isValid(); }
    QString path() const { return dir_->path(); }
    QString filePath(const QString &rel) const { return dir_->filePath(rel); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

bool copyTree(const QString &from, const QString &to);

// One entry of a ZIP file (an XLSX, an ODF document...), empty when missing; its index in the
// archive and compression method when asked.
QByteArray unzipEntry(const QString &zipPath, const char *entry, int *index = nullptr, int *method = nullptr);

} // namespace testsupport
