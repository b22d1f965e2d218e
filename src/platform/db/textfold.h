#pragma once
// Text folded for searches that ignore case and accents: "Conceição" and "CONCEICAO" fold alike.
// The same folding runs inside SQL as unofold(x), registered on every connection beside the
// UNOCASE collation, so a filter binds the folded text and compares it with unofold(column).
#include <QString>

struct sqlite3;

namespace textfold {

// Lower case with the accents taken off (decomposed, combining marks dropped; "ß" stays).
QString fold(const QString &text);

// The condition "column contains the text, ignoring case and accents" for a column name, with
// its one parameter: bind fold(text) to it. The column is quoted here; the text never enters SQL.
QString containsCondition(const QString &column);

// Registers unofold() on a connection.
void registerSqlFunction(sqlite3 *db);

} // namespace textfold
