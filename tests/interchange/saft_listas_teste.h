#pragma once
// Customers, documents and payments of a SAF-T invoicing file made by hand, for the planner's
// and the integration's tests.
#include "interchange/saftfaturacao/saftlistas.h"

#include <QStringList>

namespace saftfaturacao {

inline Montante m(const char *texto)
{
    return *Montante::parse(QString::fromLatin1(texto));
}

inline Cliente cliente(const QString &id, const QString &nif, const QString &pais, const QString &nome = QStringLiteral("Cliente"))
{
    Cliente c;
    c.customerID = id;
    c.numero = NumeroCliente(id);
    c.customerTaxID = nif;
    c.country = pais;
    c.companyName = nome;
    return c;
}

// "incNOR=100.00 ivaNOR=23.00" into the buckets.
inline Fatura fatura(const QString &tipo, const QString &cliente, const QString &baldes, const char *net, const char *tax,
              const char *gross, const QString &estado = QStringLiteral("N"), QDate data = QDate(2019, 5, 20))
{
    Fatura f;
    f.invoiceNo = tipo + QStringLiteral(" A/1");
    f.invoiceType = tipo;
    f.invoiceStatus = estado;
    f.invoiceDate = data;
    f.customerID = cliente;
    f.numeroCliente = NumeroCliente(cliente);
    f.netTotal = m(net);
    f.taxPayable = m(tax);
    f.grossTotal = m(gross);
    for (const QString &par : baldes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = par.split(QLatin1Char('='));
        for (int b = 0; b < NumeroBaldes; ++b)
            if (NomeBalde(Balde(b)) == kv[0])
                f.baldes[b] = m(kv[1].toLatin1().constData());
    }
    return f;
}

inline Pagamento pagamento(const QString &ref, const QString &cliente, const char *valor, const QString &tipo = QStringLiteral("RG"),
                    const QString &estado = QStringLiteral("N"), QDate data = QDate(2019, 3, 15))
{
    Pagamento p;
    p.paymentRefNo = ref;
    p.customerID = cliente;
    p.numeroCliente = NumeroCliente(cliente);
    p.grossTotal = m(valor);
    p.paymentType = tipo;
    p.paymentStatus = estado;
    p.transactionDate = data;
    return p;
}

} // namespace saftfaturacao
