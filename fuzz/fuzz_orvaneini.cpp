// The settings file as found on disk: any bytes must read, and a write must keep every other
// value as it read before (the file is rewritten whole at each change).
#include "fuzzsupport.h"

#include "core/app/orvaneini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *folder = nullptr;

// Every section and key as the reads see them, first occurrence winning as in the reads.
QStringList everything(const OrvaneIni &ini)
{
    QStringList out;
    for (const QString &s : ini.ReadSections()) {
        out << QStringLiteral("[%1]").arg(s);
        for (const QString &k : ini.ReadSection(s)) {
            out << k + QChar('=') + ini.ReadString(s, k, QStringLiteral("<nada>"))
                       + QStringLiteral(" %1 %2").arg(ini.ReadInteger(s, k, -7)).arg(ini.ReadBool(s, k, false))
                       + OrvaneIni::DateToText(ini.ReadDate(s, k, QDate()));
        }
    }
    return out;
}

void failWith(const char *what, const QStringList &before, const QStringList &after)
{
    std::fprintf(stderr, "%s\nbefore:\n%s\nafter:\n%s\n", what, qPrintable(before.join(QChar('\n'))),
                 qPrintable(after.join(QChar('\n'))));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    // Each input is saved with a flush to disk: in memory when the system has a folder for it.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    folder = new QTemporaryDir(base + QStringLiteral("/calvinor-fuzz-XXXXXX"));
    if (!folder->isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("Calvinor.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    OrvaneIni ini(path);
    const QStringList before = everything(ini);
    const QString section = QStringLiteral("Fuzz \u00e7");
    if (ini.SectionExists(section))
        return 0;

    // A key of a section of its own: nothing read before may change.
    if (!ini.WriteString(section, QStringLiteral("Chave nova"), QStringLiteral("valor"))) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(ini.LastError()));
        std::abort();
    }
    ini.Reload();
    QStringList after = everything(ini);
    const qsizetype at = after.lastIndexOf(QStringLiteral("[%1]").arg(section));
    if (at < 0 || ini.ReadString(QStringLiteral("fuzz \u00c7"), QStringLiteral("chave nova"), QString()) != QStringLiteral("valor"))
        failWith("the new value does not read back", before, after);
    after.remove(at, 2);
    if (after != before)
        failWith("a write changed what other keys read", before, after);
    return 0;
}
