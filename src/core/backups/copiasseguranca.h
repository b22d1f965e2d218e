#pragma once
// Backups of one database file into a ZIP archive, and their restore: the names of the archives
// and the work itself, without a window.
//
// A copy never touches the last good archive until the new one has been written beside it,
// read back and checked; a restore takes only an archive that holds exactly the expected file
// and swaps it in only once it opens as a sound database.
#include <QDate>
#include <QString>
#include <functional>

// A restored file larger than `tamanhoSensato` (more than a company-year holds) is written only
// when `confirmarTamanho`, given its size in bytes, says so; without it, it is refused.
struct LimitesReposicao {
    qint64 tamanhoSensato = qint64(1) << 30;
    std::function<bool(qint64 bytes)> confirmarTamanho;
};

class CopiasSeguranca {
public:
    enum class Ficheiros { FirmaAno, ListaFirmas };

    // Folders relative to the program folder, except a drive's archive folder.
    struct Nomes {
        QString pastaArquivo;   // where the archive goes
        QString nomeArquivo;
        QString pastaOrigem;    // the database file's folder
        QString ficheiro;       // the database file's name
        QString pastaDatada;    // the dated duplicate (always local)
        QString nomeDatado;
        QString arquivo() const { return pastaArquivo + QLatin1Char('/') + nomeArquivo; }
        QString origem() const { return pastaOrigem + QLatin1Char('/') + ficheiro; }
        QString datado() const { return pastaDatada + QLatin1Char('/') + nomeDatado; }
    };
    // raizUnidade empty: the local disk; else the root of the chosen drive.
    static Nomes nomes(Ficheiros qual, int firma, int ano, const QDate &dataTrabalho,
                       const QString &raizUnidade = {});

    struct Resultado {
        bool ok = false;
        QString mensagem;   // the reason, in Portuguese, when not ok
    };
    // Receives 0..100; returning false stops the work as a failure.
    using Progresso = std::function<bool(int percent)>;

    // Writes `arquivo` from a snapshot of `ficheiro` taken in `pastaTemp`, once the snapshot has
    // passed the engine's full check; a company-year's carries its company and year in
    // `PLA_Control`. On failure the archive that was there stays byte for byte and no
    // "<arquivo>.tmp" is left.
    static Resultado copiar(const QString &ficheiro, const QString &arquivo, const QString &pastaTemp,
                            const Progresso &progresso = {});

    // The dated duplicate of a written archive, replacing one of the same name (a second copy on
    // one working date leaves one duplicate). False when it could not be written; nothing half
    // written is left.
    static bool duplicar(const QString &arquivo, const QString &datado);

    using Limites = LimitesReposicao;

    // Puts the file held in `arquivo` in place of `ficheiro`. Refused whole (nothing written)
    // unless the archive holds exactly that file, sound, of the company and year its name gives;
    // any failure leaves `ficheiro` as it was. Before a byte is written the file's header and
    // schema are checked and its size must be believable for the archive and the disk, so a
    // restore never writes more than that size. The databases on `ficheiro` must be closed.
    static Resultado repor(const QString &arquivo, const QString &ficheiro, const Progresso &progresso = {},
                           const Limites &limites = {});

    static QString naoReposta();   // the first line of every refused restore
};
