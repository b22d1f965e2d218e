// Any bytes as a SAF-T (PT) invoicing file: the reader never crashes or reads outside the bytes,
// and what it hands over holds together: read twice it gives the same, a refusal comes with its
// reason and empty lists, and every document it keeps has its date and its control count.
#include "fuzzsupport.h"

#include "interchange/saftfaturacao/leitorsaft.h"

#include <cstdio>
#include <cstdlib>

using namespace saftfaturacao;

namespace {

void falha(const char *o_que, const uint8_t *data, size_t size)
{
    std::fprintf(stderr, "%s\n%s\n", o_que, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).toHex(' ').constData());
    std::abort();
}

QString resumo(const ResultadoLeitura &r)
{
    QStringList s{r.erro, QString::number(r.linhaErro), r.listas.cabecalho.companyName};
    for (const Fatura &f : r.listas.faturas) {
        s << f.invoiceNo << f.customerID << f.grossTotal.toPlainString() << f.invoiceDate.toString(Qt::ISODate);
        for (const Montante &b : f.baldes)
            s << b.toPlainString();
    }
    for (const Pagamento &p : r.listas.pagamentos)
        s << p.paymentRefNo << p.grossTotal.toPlainString();
    for (const Cliente &c : r.listas.clientes)
        s << c.customerID << c.companyName;
    return s.join(QLatin1Char('|')) + r.listas.notas.join(QLatin1Char('|'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    OpcoesLeitura o;
    o.limiteTextos = 4096;
    const SaftInvoicingReader leitor(o);
    const ResultadoLeitura r = leitor.lerBytes(bytes, QStringLiteral("fuzz.xml"));
    if (resumo(r) != resumo(leitor.lerBytes(bytes, QStringLiteral("fuzz.xml"))))
        falha("duas leituras diferentes", data, size);
    if (r.lido != r.erro.isEmpty())
        falha("recusa sem razão ou razão sem recusa", data, size);
    if (!r.lido && (!r.listas.faturas.isEmpty() || !r.listas.clientes.isEmpty() || !r.listas.pagamentos.isEmpty()))
        falha("listas parciais de um ficheiro recusado", data, size);
    if (r.lido) {
        if (r.listas.controloFaturas.documentos != r.listas.faturas.size()
            || r.listas.controloPagamentos.documentos != r.listas.pagamentos.size())
            falha("contagem de controlo errada", data, size);
        for (const Fatura &f : r.listas.faturas)
            if (!f.invoiceDate.isValid())
                falha("documento sem data", data, size);
        for (const Pagamento &p : r.listas.pagamentos)
            if (!p.transactionDate.isValid())
                falha("recibo sem data", data, size);
        if (r.textoOriginal.toUtf8().size() > 4096 || r.textoProcessado.toUtf8().size() > 4096)
            falha("texto além do limite", data, size);
    }
    return 0;
}
