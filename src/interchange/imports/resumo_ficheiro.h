#pragma once
// The digest by which the table of completed imports knows a file again.
#include <QByteArray>

namespace importacao {

// The SHA-256 of the bytes, in lower-case hexadecimal.
QByteArray Sha256(const QByteArray &bytes);

} // namespace importacao
