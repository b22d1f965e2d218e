#include "core/data/copiaficheiro.h"

#include "core/data/tdm.h"
#include "platform/db/tdatabase.h"
#include "platform/sys/progresso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

qint64 falharAposBytes = -1;

const qint64 Bloco = 4097;

QString temporarioDe(const QString &destino)
{
    return destino + QStringLiteral(".copia-tmp");
}

// The connection of the data module that has `caminho` open, if any.
TDatabase *ligacaoAberta(const QString &caminho)
{
    if (!DM)
        return nullptr;
    const QString alvo = QFileInfo(caminho).canonicalFilePath();
    if (alvo.isEmpty())
        return nullptr;
    for (TDatabase *db : {&DM->DatabaseComum, &DM->DatabaseFirma, &DM->DatabaseUpdate, &DM->DbNovoAno})
        if (db->connected() && QFileInfo(db->fileName()).canonicalFilePath() == alvo)
            return db;
    return nullptr;
}

} // namespace

void CopiaFalharAposBytesParaTestes(qint64 bytes)
{
    falharAposBytes = bytes;
}

bool CopiarFicheiro(const QString &origem, const QString &destino, QString *erro,
                    const std::function<void(qint64, qint64)> &progresso)
{
    const auto falha = [&](const QString &m) {
        if (erro)
            *erro = m;
        return false;
    };
    QFile in(origem);
    if (!in.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível abrir o ficheiro %1:\r\n%2").arg(origem, in.errorString()));
    QSaveFile out(destino);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return falha(QStringLiteral("Não foi possível criar o ficheiro %1:\r\n%2").arg(destino, out.errorString()));
    const qint64 total = in.size();
    qint64 feito = 0;
    if (progresso)
        progresso(0, total);
    while (!in.atEnd()) {
        const QByteArray bloco = in.read(Bloco);
        if (bloco.isEmpty() && in.error() != QFile::NoError) {
            out.cancelWriting();
            return falha(QStringLiteral("Erro de leitura do ficheiro %1:\r\n%2").arg(origem, in.errorString()));
        }
        if (falharAposBytes >= 0 && feito + bloco.size() > falharAposBytes) {
            out.cancelWriting();
            out.commit();
            return falha(QStringLiteral("Erro de escrita no ficheiro %1:\r\nsem espaço").arg(destino));
        }
        if (out.write(bloco) != bloco.size()) {
            const QString m = out.errorString();
            out.cancelWriting();
            out.commit();
            return falha(QStringLiteral("Erro de escrita no ficheiro %1:\r\n%2").arg(destino, m));
        }
        feito += bloco.size();
        if (progresso)
            progresso(feito, total);
    }
    if (!out.commit())
        return falha(QStringLiteral("Não foi possível gravar o ficheiro %1:\r\n%2").arg(destino, out.errorString()));
    return true;
}

bool CopiarBaseDeDados(TDatabase &db, const QString &destino, QString *erro,
                       const std::function<void(qint64, qint64)> &progresso)
{
    const auto falha = [&](const QString &m) {
        if (erro)
            *erro = m;
        return false;
    };
    const QString tmp = temporarioDe(destino);
    QFile::remove(tmp);
    sqlite3 *alvo = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(tmp).constData(), &alvo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString m = QString::fromUtf8(sqlite3_errmsg(alvo));
        sqlite3_close(alvo);
        QFile::remove(tmp);
        return falha(QStringLiteral("Não foi possível criar o ficheiro %1:\r\n%2").arg(destino, m));
    }
    sqlite3_backup *b = sqlite3_backup_init(alvo, "main", db.handle(), "main");
    int rc = b ? SQLITE_OK : sqlite3_errcode(alvo);
    QString mensagem;
    if (b) {
        do {
            rc = sqlite3_backup_step(b, 64);
            const qint64 paginas = sqlite3_backup_pagecount(b);
            const qint64 feitas = paginas - sqlite3_backup_remaining(b);
            const qint64 tamanhoPagina = db.selectValue(QStringLiteral("PRAGMA page_size")).toInt64();
            if (falharAposBytes >= 0 && feitas * tamanhoPagina > falharAposBytes) {
                rc = SQLITE_IOERR;
                break;
            }
            if (progresso)
                progresso(feitas * tamanhoPagina, paginas * tamanhoPagina);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(20);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        sqlite3_backup_finish(b);
    }
    if (rc != SQLITE_DONE)
        mensagem = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(alvo);
    if (rc != SQLITE_DONE) {
        QFile::remove(tmp);
        return falha(QStringLiteral("Erro de escrita no ficheiro %1:\r\n%2").arg(destino, mensagem));
    }
    // The rename is the commit, and it replaces an older target in one step: at no moment is
    // there a partial target or none at all.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(destino).constData()) != 0) {
        const QString m = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmp);
        return falha(QStringLiteral("Não foi possível gravar o ficheiro %1:\r\n%2").arg(destino, m));
    }
    return true;
}

bool CopyFileProgress(const QString &origem, const QString &destino, Progresso *progresso, bool contarDecrescente)
{
    // The job starts when the copy knows its size, and ends however the copy ends.
    std::optional<TrabalhoMostrado> trabalho;
    qint64 maximo = 0;
    const auto mover = [&](qint64 feito, qint64 total) {
        if (!trabalho)
            trabalho.emplace(progresso, QString(), total);
        else if (progresso && total != maximo)
            progresso->iniciar(QString(), total);
        maximo = total;
        const qint64 pos = qMin(feito, total);
        trabalho->posicionar(contarDecrescente ? total - pos : pos);
    };
    QString erro;
    bool ok;
    if (TDatabase *db = ligacaoAberta(origem))
        ok = CopiarBaseDeDados(*db, destino, &erro, mover);
    else
        ok = CopiarFicheiro(origem, destino, &erro, mover);
    if (!ok)
        throw std::runtime_error(erro.toStdString());
    return true;
}
