#pragma once
// What a SAF-T (PT) invoicing file holds for the books, as read from it: the header, customers,
// products, sales documents with their lines and VAT buckets, payments, and the file's control
// totals against the sums of what was read. Amounts are exact (`Montante`), dates are dates; a
// file whose value does not convert is refused whole, so lists are never partial.
#include "platform/sys/montante.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace saftfaturacao {

// The customer number the books use: the first nine digits of a CustomerID, without leading
// zeros ("A0012" → 12, "C-1234567890" → 123456789); none at all gives 999999990 (the final
// consumer's tax number).
qint64 NumeroCliente(const QString &customerID);
inline constexpr qint64 NumeroClienteSemDigitos = 999999990;

struct Cabecalho {
    QString taxRegistrationNumber;
    QString companyName;
    QDate startDate, endDate;
    int fiscalYear = 0;       // 0: not in the file
    QString taxAccountingBasis;
};

struct Cliente {
    QString customerID;       // as in the file
    qint64 numero = 0;        // NumeroCliente(customerID)
    QString accountID, customerTaxID, companyName;
    QString addressDetail, city, postalCode, country;   // of the billing address
    QString selfBillingIndicator;
    int linhaFicheiro = 0;    // where its element starts
};

struct Produto {
    QString productType, productCode, productGroup, productDescription, productNumberCode;
    int linhaFicheiro = 0;
};

// The fourteen VAT buckets of a document: "inc" a taxable base, "iva" its VAT; NOR, INT, RED the
// normal, intermediate and reduced rates, ISE exempt; "_S" services, no suffix goods.
enum Balde {
    incNOR, ivaNOR, incINT, ivaINT, incRED, ivaRED, incISE,
    incNOR_S, ivaNOR_S, incINT_S, ivaINT_S, incRED_S, ivaRED_S, incISE_S,
    NumeroBaldes
};
QString NomeBalde(Balde b);   // "incNOR", ...
inline bool BaldeDeIva(Balde b)
{
    return b == ivaNOR || b == ivaINT || b == ivaRED || b == ivaNOR_S || b == ivaINT_S || b == ivaRED_S;
}

// a × rate ÷ 100 in units of 1/10000, half away from zero.
Montante Iva(Montante a, Montante taxa);

struct LinhaFatura {
    QString lineNumber;       // as in the file
    QString productCode;
    QString taxType, taxCode;
    Montante taxPercentage;   // 23 % is 23.0000
    Montante creditAmount, debitAmount;
    bool servico = false;     // went to the service buckets
    int linhaFicheiro = 0;
};

struct Fatura {
    QString invoiceNo, atcud, invoiceStatus;
    int period = 0;           // 0: not in the file
    QDate invoiceDate;
    QString invoiceType;
    QString customerID;       // as in the file
    qint64 numeroCliente = 0; // NumeroCliente(customerID)
    Montante taxPayable, netTotal, grossTotal;   // DocumentTotals, as in the file
    QList<LinhaFatura> linhas;

    // Exact sums while reading (1/10000); the lists and the posting use the shown values.
    std::array<Montante, NumeroBaldes> baldes{};
    Montante balde(Balde b) const { return baldes[b]; }
    Montante baldeMostrado(Balde b) const { return baldes[b].arredondado(2); }

    // The document's totals against its buckets: each fails at a difference of 0.01 or more.
    bool falhaTaxPayable = false, falhaNetTotal = false, falhaGrossTotal = false;
    int taxasComIva = 0;      // "iva" buckets that are not zero
    bool anulado() const { return invoiceStatus == QLatin1String("A"); }
    // Sets the three failures and the count of rates from the buckets as shown.
    void verificarTotais();
    bool totaisFalham() const { return falhaTaxPayable || falhaNetTotal || falhaGrossTotal; }

    int linhaFicheiro = 0;
};

struct Pagamento {
    QString paymentRefNo;
    QDate transactionDate;
    QString paymentType, description, paymentStatus, sourcePayment;
    QString customerID;       // as in the file
    qint64 numeroCliente = 0; // NumeroCliente(customerID)
    Montante grossTotal;      // DocumentTotals/GrossTotal
    Montante somaDebito, somaCredito;   // of its lines
    bool anulado() const { return paymentStatus == QLatin1String("A"); }
    bool marcado() const { return anulado() || paymentType != QLatin1String("RG"); }
    int linhaFicheiro = 0;
};

// A section's control totals as the file states them, and as its documents sum up: all documents
// counted, the debit and credit amounts of the lines summed without the "A" (and, for sales
// documents, "F") ones.
struct TotaisControlo {
    bool seccaoPresente = false;
    std::optional<qint64> numberOfEntries;
    std::optional<Montante> totalDebit, totalCredit;
    qint64 documentos = 0;
    Montante somaDebito, somaCredito;
    // Differences of 0.01 or more (and a count that differs), each as a line for the notes;
    // empty when the section is absent or everything agrees.
    QStringList diferencas(const QString &seccao) const;
    bool conferem() const { return diferencas(QString()).isEmpty(); }
};

struct Listas {
    QString ficheiro;         // absolute path of the file read
    QByteArray sha256;        // of its bytes
    QString codificacao;      // the encoding it was read in ("UTF-8", "WINDOWS-1252", ...)
    Cabecalho cabecalho;
    QList<Cliente> clientes;
    QList<Produto> produtos;
    QList<Fatura> faturas;
    QList<Pagamento> pagamentos;
    TotaisControlo controloFaturas, controloPagamentos;
    // Everything worth a look that did not refuse the file: replaced bytes by line, totals that
    // do not agree. In file order, "Linha n: ..." where a line is known.
    QStringList notas;

    bool totaisConferem() const { return controloFaturas.conferem() && controloPagamentos.conferem(); }
    // The first customers row whose CustomerID is this one, as in the file; null when none.
    const Cliente *clientePorId(const QString &customerID) const;
};

} // namespace saftfaturacao
