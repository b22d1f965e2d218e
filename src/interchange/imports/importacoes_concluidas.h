#pragma once
// The table of completed imports in the company-year file: a row for each run, by the file's
// digest and the kind of import, so that a repeat is noticed before it posts twice.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class TDatabase;

namespace importacao {

// The date of an earlier run of the same file and kind, when there was one.
std::optional<QDate> ImportacaoAnterior(TDatabase &db, const QByteArray &sha256, const QString &tipo);
QString PerguntaRepeticao(const QDate &data);

// The table, made when a run first writes to the file.
void CriarTabelaConcluidas(TDatabase &db);
// A finished run's row, written in the run's own transaction.
void RegistarConcluida(TDatabase &db, const QByteArray &sha256, const QString &tipo, const QString &utilizador, int linhas);

} // namespace importacao
