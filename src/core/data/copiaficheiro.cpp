#include "core/data/copiaficheiro.h"

#include "core/data/tdm.h"
#include "platform/db/tdatabase.h"
#include "platform/sys/progresso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <stdexcept>

namespace {

qint64 falharAposBytes = -1;

const qint64 Bloco = 4097;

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
    try {
        db.backupTo(destino, [&](qint64 feito, qint64 total) {
            if (falharAposBytes >= 0 && feito > falharAposBytes)
                throw EDatabaseError(dbeOther, QStringLiteral("Erro de escrita no ficheiro %1:\r\nsem espaço").arg(destino));
            if (progresso)
                progresso(feito, total);
        });
    } catch (const EDatabaseError &e) {
        return falha(e.message());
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
