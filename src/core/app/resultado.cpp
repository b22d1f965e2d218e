#include "core/app/resultado.h"

#include "platform/db/dberror.h"

namespace {

CodigoErro codigoDe(int nativo)
{
    switch (nativo) {
    case dbeFileLocked: return CodigoErro::FicheiroBloqueado;
    case dbeRecordLocked: return CodigoErro::RegistoBloqueado;
    case dbeEditChanged:
    case dbeDeleteChanged: return CodigoErro::RegistoAlterado;
    case dbeEditDeleted:
    case dbeDeleteDeleted: return CodigoErro::RegistoApagado;
    case dbeDuplicateKey: return CodigoErro::CodigoRepetido;
    default: return CodigoErro::Falha;
    }
}

} // namespace

Erro ErroDe(const std::exception &e)
{
    if (const auto *levantado = dynamic_cast<const ErroLevantado *>(&e))
        return levantado->erro();
    if (const auto *db = dynamic_cast<const EDatabaseError *>(&e))
        return {codigoDe(db->nativeError()), db->message(), {}};
    const QString texto = QString::fromUtf8(e.what());
    return {CodigoErro::Falha, texto.isEmpty() ? QStringLiteral("Erro desconhecido") : texto, {}};
}
