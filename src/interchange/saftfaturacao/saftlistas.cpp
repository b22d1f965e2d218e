#include "interchange/saftfaturacao/saftlistas.h"

namespace saftfaturacao {

qint64 NumeroCliente(const QString &customerID)
{
    qint64 n = 0;
    int digitos = 0;
    for (const QChar c : customerID) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        n = n * 10 + (c.unicode() - '0');
        if (++digitos == 9)
            break;
    }
    return digitos ? n : NumeroClienteSemDigitos;
}

Montante Iva(Montante a, Montante taxa)
{
    const __int128 p = __int128(a.unidades()) * taxa.unidades();
    const __int128 d = __int128(100) * Montante::Escala;
    __int128 q = p / d;
    const __int128 r = p % d;
    if ((r < 0 ? -r : r) * 2 >= d)
        q += p < 0 ? -1 : 1;
    if (q > INT64_MAX || q < -INT64_MAX)
        throw MontanteForaDoIntervalo();
    return Montante::fromUnidades(int64_t(q));
}

void Fatura::verificarTotais()
{
    Montante v, b;
    taxasComIva = 0;
    for (int k = 0; k < NumeroBaldes; ++k) {
        const Montante m = baldeMostrado(Balde(k));
        if (BaldeDeIva(Balde(k))) {
            v += m;
            if (!baldes[k].isZero())
                ++taxasComIva;
        } else {
            b += m;
        }
    }
    const Montante centimo = Montante::fromUnidades(100);
    falhaTaxPayable = (taxPayable - v).abs() >= centimo;
    falhaNetTotal = (netTotal - b).abs() >= centimo;
    falhaGrossTotal = (grossTotal - (v + b)).abs() >= centimo;
}

QString NomeBalde(Balde b)
{
    static const char *const nomes[NumeroBaldes] = {
        "incNOR", "ivaNOR", "incINT", "ivaINT", "incRED", "ivaRED", "incISE",
        "incNOR_S", "ivaNOR_S", "incINT_S", "ivaINT_S", "incRED_S", "ivaRED_S", "incISE_S"};
    return b >= 0 && b < NumeroBaldes ? QString::fromLatin1(nomes[b]) : QString();
}

QStringList TotaisControlo::diferencas(const QString &seccao) const
{
    QStringList r;
    if (!seccaoPresente)
        return r;
    const Montante centimo = Montante::fromUnidades(100);
    if (numberOfEntries && *numberOfEntries != documentos)
        r << QStringLiteral("%1: NumberOfEntries %2, documentos no ficheiro %3")
                 .arg(seccao).arg(*numberOfEntries).arg(documentos);
    auto comparar = [&](const char *nome, const std::optional<Montante> &declarado, Montante soma) {
        if (!declarado)
            return;
        const Montante d = (*declarado - soma).abs();
        if (d >= centimo)
            r << QStringLiteral("%1: %2 %3, soma das linhas %4 (diferença %5)")
                     .arg(seccao, QLatin1String(nome), declarado->toDisplayString(2), soma.toDisplayString(2),
                          d.toDisplayString(2));
    };
    comparar("TotalDebit", totalDebit, somaDebito);
    comparar("TotalCredit", totalCredit, somaCredito);
    return r;
}

const Cliente *Listas::clientePorId(const QString &customerID) const
{
    for (const Cliente &c : clientes)
        if (c.customerID == customerID)
            return &c;
    return nullptr;
}

} // namespace saftfaturacao
