#include "interchange/saftfaturacao/leitorsaft.h"

namespace saftfaturacao {

ResultadoLeitura SaftInvoicingReader::lerFicheiro(const QString &caminho) const
{
    ResultadoLeitura r;
    r.erro = QStringLiteral("Leitura de ficheiros SAF-T de faturação ainda não disponível.");
    return r;
}

ResultadoLeitura SaftInvoicingReader::lerBytes(const QByteArray &bytes, const QString &nome) const
{
    ResultadoLeitura r;
    r.erro = QStringLiteral("Leitura de ficheiros SAF-T de faturação ainda não disponível.");
    return r;
}

} // namespace saftfaturacao
