#pragma once
// What the user reads when libxml2 refuses a file: the parser's or the schema validator's error
// told in Portuguese from its code and the names and values it carries, never its own English words. To be called from the parser's
// error handler, while the parser still stands (a file that ends early is told from its state).
#include <QString>

struct _xmlError;

namespace errosxml {

// "o ficheiro acaba antes do fim do documento, dentro do elemento <Invoice>...", without the
// line, which the caller places. `entradaLida`: the parser has had the whole file.
QString Descrever(const _xmlError &erro, bool entradaLida);

// The column of the error, 0 when the parser gives none.
int Coluna(const _xmlError &erro);

// "Linha 3: ... (coluna 8)", as the tree views show it.
QString ComLinha(const _xmlError &erro, bool entradaLida);

} // namespace errosxml
