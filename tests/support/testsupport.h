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

// Where a test leaves the files a user would look at (exports, PDFs, created company-years):
// $CALVINOR_TEST_OUT/<test program> when that variable is set, else a temporary folder removed
// with this object.
class TestOutputFolder {
public:
    TestOutputFolder();
    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString filePath(const QString &name) const;

private:
    std::unique_ptr<QTemporaryDir> temp_;
    QString path_;
};

// One entry of a ZIP file (an XLSX, an ODF document...), empty when missing; its index in the
// archive and compression method when asked.
QByteArray unzipEntry(const QString &zipPath, const char *entry, int *index = nullptr, int *method = nullptr);

// The text of a PDF file as pdftotext lays it out; empty when it cannot be read.
QString pdfText(const QString &pdf);

// The process's peak of resident memory (VmHWM) in MB since the last reset, -1 when unknown.
qint64 peakMemoryMB();
// Starts the peak again from the memory resident now.
void resetPeakMemory();
// False in a build whose sanitizer keeps freed memory and its own shadow resident: its peak says
// nothing of the program's.
bool peakMemoryIsMeaningful();

} // namespace testsupport
