/*
 * Records completed imports in the ImportacoesConcluidas table and looks them up, keyed by the
 * file's SHA-256 digest and the import kind. ImportacaoAnterior finds the latest earlier run, and
 * PerguntaRepeticao turns its date into the repeat question. RegistarConcluida inserts into the
 * table, so the table must already exist when it runs; CriarTabelaConcluidas makes it only if it
 * is absent.
 */
#include "interchange/imports/importacoes_concluidas.h"

#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"

#include <QDateTime>

namespace importacao {

std::optional<QDate> ImportacaoAnterior(TDatabase &db, const QByteArray &sha256, const QString &tipo)
{
    // A file without the table has never recorded a run, so the lookup answers "none" instead of
    // failing on a missing table.
    if (!db.tableExists(QStringLiteral("ImportacoesConcluidas")))
        return std::nullopt;
    // Data holds ISO date-time texts, which sort in time order, so DESC with LIMIT 1 gives the
    // most recent run.
    TStatement q(db, "SELECT Data FROM ImportacoesConcluidas WHERE Sha256 = ?1 AND Tipo = ?2 ORDER BY Data DESC LIMIT 1");
    q.bind(1, QString::fromLatin1(sha256)).bind(2, tipo);
    if (!q.step())
        return std::nullopt;
    // Only the date part of the stored moment is kept for the question.
    return QDateTime::fromString(q.toText(0), Qt::ISODate).date();
}

QString PerguntaRepeticao(const QDate &data)
{
    return QStringLiteral("Este ficheiro já foi importado em %1. Importar novamente?").arg(data.toString(QStringLiteral("dd-MM-yyyy")));
}

void CriarTabelaConcluidas(TDatabase &db)
{
    db.execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS ImportacoesConcluidas (Sha256 VARCHAR(64), Tipo VARCHAR(20), "
                              "Data VARCHAR(22), Utilizador VARCHAR(30), Linhas INTEGER)"));
}

void RegistarConcluida(TDatabase &db, const QByteArray &sha256, const QString &tipo, const QString &utilizador, int linhas)
{
    TStatement c(db, "INSERT INTO ImportacoesConcluidas (Sha256, Tipo, Data, Utilizador, Linhas) VALUES (?1, ?2, ?3, ?4, ?5)");
    c.bind(1, QString::fromLatin1(sha256)).bind(2, tipo);
    // Stored as local time in ISO text, the form that ImportacaoAnterior parses and orders by.
    c.bind(3, QDateTime::currentDateTime().toString(Qt::ISODate)).bind(4, utilizador).bind(5, linhas);
    c.execute();
}

} // namespace importacao
