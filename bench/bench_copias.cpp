// The backup of a year whose journal holds 1,000,000 lines: the verified copy into its archive
// and the restore that checks and swaps the file back in. Limits: copy under 20 s, restore
// under 10 s.
#include "bench_db_diario.h"

#include "core/backups/copiasseguranca.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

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
    const bool dentro = copia < 20 && reposicao < 10;
    std::fprintf(stderr, "backup of a 1,000,000-line year (%.0f MB): copy %.1f s, restore %.1f s, archive %.0f MB "
                 "(limits 20 s and 10 s)%s\n",
                 QFileInfo(ficheiro).size() / mb, copia, reposicao, QFileInfo(arquivo).size() / mb,
                 dentro ? "" : "  OVER THE LIMIT");
    return 0;
}
