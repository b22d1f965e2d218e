#pragma once
// A next year's file made by the opening of the year carries a mark until its FirmasControl row
// is written. A run killed between the two leaves a file no one may use (no row lists it): a
// retry knows it by the mark as its own and replaces it, and it never counts as an open year.
// The mark is the database's user version, read from the file's header without opening it.
#include <QString>

class TDatabase;

namespace anoporregistar {

// Marks the new file (not yet under its name).
void Marcar(TDatabase &novo);
// Once the row is written; a mark left on a listed year is harmless.
void Desmarcar(const QString &ficheiro);
bool Marcado(const QString &ficheiro);
// The file exists, is marked, and FirmasControl holds no live row of (firma, ano).
bool Interrompido(TDatabase &comum, int firma, int ano, const QString &ficheiro);

} // namespace anoporregistar
