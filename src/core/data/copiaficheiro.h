#pragma once
// File copies that never leave a partial target: the bytes go to a temporary file beside the
// target, which takes the target's name only when the copy is complete. A database file that one
// of our connections has open is copied through SQLite's backup interface.
#include <QString>

#include <functional>

class Progresso;
class TDatabase;

// Copies `origem` to `destino` (replacing it). `progresso`, when given, receives the bytes done
// and the total. False with `erro` set on failure; `destino` is then as it was before.
bool CopiarFicheiro(const QString &origem, const QString &destino, QString *erro = nullptr,
                    const std::function<void(qint64, qint64)> &progresso = {});

// Copies the database that `db` has open to `destino`, through the backup interface.
bool CopiarBaseDeDados(TDatabase &db, const QString &destino, QString *erro = nullptr,
                       const std::function<void(qint64, qint64)> &progresso = {});

// The copy shown as a job on `progresso` (may be null): its steps the source's size, the position
// moving up from 0 or, counting down, down from the size. Throws std::runtime_error (the message
// in Portuguese) when the copy fails; the job has ended then too.
bool CopyFileProgress(const QString &origem, const QString &destino, Progresso *progresso, bool contarDecrescente);

// Tests only: the next copies fail after this many bytes (negative switches the fault off).
void CopiaFalharAposBytesParaTestes(qint64 bytes);
