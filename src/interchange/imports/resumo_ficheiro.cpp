#include "interchange/imports/resumo_ficheiro.h"

#include "platform/sys/resumosha256.h"

namespace importacao {

QByteArray Sha256(const QByteArray &bytes)
{
    return ResumoSha256::de(bytes).toHex();
}

} // namespace importacao
