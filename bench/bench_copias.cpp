// The backup of a year whose journal holds 1,000,000 lines: the copy into its archive with the
// engine's full check of the file beside the compression, and the restore that checks the
// archive, writes the file, checks it in full and swaps it in, each against `gzip -6` of the same
// file timed in the same run. Limit: 1.5 times that gzip for each.
#include "bench_db_diario.h"

#include "core/backups/copiasseguranca.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The times measured before the full check, with the check of the pages' structure alone
// (gzip -6 6.5 s in that run).
constexpr double CopiaAntes = 5.0;
constexpr double ReposicaoAntes = 1.8;
constexpr double Folga = 1.5;

// Seconds `gzip -6` takes over the file, its output thrown away; negative when it cannot run.
double gzip6(const QString &ficheiro)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer relogio;
    relogio.start();
    p.start(QStringLiteral("gzip"), {QStringLiteral("-6"), QStringLiteral("-c"), ficheiro});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return relogio.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"));
    QDir().mkpath(QFileInfo(ficheiro).path());
    if (!pasta.isValid() || !QFile::copy(journalFile(), ficheiro)) {
        std::fprintf(stderr, "backup benchmark: the journal file could not be prepared\n");
        return 1;
    }
    QFile::setPermissions(ficheiro, QFile::ReadOwner | QFile::WriteOwner);
    const QString arquivo = pasta.filePath(QStringLiteral("Backups/001/SNC_Firma001_2024.zip"));

    const double gzip = gzip6(ficheiro);
    QElapsedTimer relogio;
    relogio.start();
    const auto c = CopiasSeguranca::copiar(ficheiro, arquivo, pasta.filePath(QStringLiteral("Temp")));
    const double copia = relogio.elapsed() / 1000.0;
    if (!c.ok) {
        std::fprintf(stderr, "backup benchmark: the copy failed: %s\n", qPrintable(c.mensagem));
        return 1;
    }
    relogio.restart();
    const auto r = CopiasSeguranca::repor(arquivo, ficheiro);
    const double reposicao = relogio.elapsed() / 1000.0;
    if (!r.ok) {
        std::fprintf(stderr, "backup benchmark: the restore failed: %s\n", qPrintable(r.mensagem));
        return 1;
    }
    const double mb = 1024.0 * 1024.0;
    const double limite = gzip * Folga;
    const auto linha = [&](const char *o, double agora, double antes) {
        std::fprintf(stderr, "  %-8s %5.1f s  (earlier %4.1f s, limit %4.1f s = %.1f x gzip -6)%s\n", o, agora, antes, limite,
                     Folga, gzip < 0 ? "  (gzip did not run)" : agora <= limite ? "" : "  OVER THE LIMIT");
    };
    std::fprintf(stderr, "backup of a 1,000,000-line year (%.0f MB, archive %.0f MB); gzip -6 of the same file %.1f s\n",
                 QFileInfo(ficheiro).size() / mb, QFileInfo(arquivo).size() / mb, gzip);
    linha("copy", copia, CopiaAntes);
    linha("restore", reposicao, ReposicaoAntes);
    return 0;
}
