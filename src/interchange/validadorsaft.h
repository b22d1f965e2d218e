#pragma once
// Reads a written SAF-T (PT) file once, as a stream: the schema's rules (its XSD 1.0 form, with
// libxml2) and the two rules on accounts that only XSD 1.1 can state.
#include <QString>
#include <QStringList>

namespace validadorsaft {

// One text per rule broken, in Portuguese, with the file's line; empty when valid. Past 200
// texts the rest is one line that counts them; `total`, when given, gets every rule broken.
QStringList validar(const QString &ficheiro, const QString &esquema, int *total = nullptr);

} // namespace validadorsaft
