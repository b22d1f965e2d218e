// Reading a SAF-T (PT) invoicing file: any XML layout gives the same lists, bad bytes are kept
// visible without refusing, VAT buckets and marks follow the lines, a value that does not convert
// refuses the whole file, and nothing outside the file is ever read.
#include "testsupport.h"

#include "interchange/saftfaturacao/arvorexml.h"
#include "interchange/saftfaturacao/leitorsaft.h"
#include "interchange/saftfaturacao/saftgrelhas.h"
#include "platform/sys/progresso.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

using namespace saftfaturacao;

namespace {

const QString Esquema = QStringLiteral(CALV_SOURCE_DIR "/System/Schemas/SAFTPT1.04_01-xsd10-noassert.xsd");
const QString Fixture = QStringLiteral(CALV_FIXTURES_DIR "/interchange/saft-faturacao.xml");

Montante euros(const char *t)
{
    return *Montante::parse(QLatin1String(t));
}

ResultadoLeitura ler(const QByteArray &bytes, OpcoesLeitura o = {})
{
    return SaftInvoicingReader(o).lerBytes(bytes, QStringLiteral("teste.xml"));
}

// Everything the lists hold, one field a line, to compare two readings.
QString Descrever(const Listas &l)
{
    QStringList s;
    const Cabecalho &h = l.cabecalho;
    s << h.taxRegistrationNumber << h.companyName << h.startDate.toString(Qt::ISODate)
      << h.endDate.toString(Qt::ISODate) << QString::number(h.fiscalYear) << h.taxAccountingBasis;
    for (const Cliente &c : l.clientes)
        s << QStringList{c.customerID, QString::number(c.numero), c.accountID, c.customerTaxID, c.companyName,
                         c.addressDetail, c.city, c.postalCode, c.country, c.selfBillingIndicator}
                 .join(QLatin1Char('|'));
    for (const Produto &p : l.produtos)
        s << QStringList{p.productType, p.productCode, p.productGroup, p.productDescription, p.productNumberCode}
                 .join(QLatin1Char('|'));
    for (const Fatura &f : l.faturas) {
        QStringList x{f.invoiceNo, f.atcud, f.invoiceStatus, QString::number(f.period), f.invoiceDate.toString(Qt::ISODate),
                      f.invoiceType, f.customerID, QString::number(f.numeroCliente), f.taxPayable.toPlainString(),
                      f.netTotal.toPlainString(), f.grossTotal.toPlainString(), QString::number(f.falhaTaxPayable),
                      QString::number(f.falhaNetTotal), QString::number(f.falhaGrossTotal), QString::number(f.taxasComIva)};
        for (const Montante &b : f.baldes)
            x << b.toPlainString();
        s << x.join(QLatin1Char('|'));
        for (const LinhaFatura &n : f.linhas)
            s << QStringList{n.lineNumber, n.productCode, n.taxType, n.taxCode, n.taxPercentage.toPlainString(),
                             n.creditAmount.toPlainString(), n.debitAmount.toPlainString(), QString::number(n.servico)}
                     .join(QLatin1Char('|'));
    }
    for (const Pagamento &p : l.pagamentos)
        s << QStringList{p.paymentRefNo, p.transactionDate.toString(Qt::ISODate), p.paymentType, p.description,
                         p.paymentStatus, p.sourcePayment, p.customerID, p.grossTotal.toPlainString(),
                         p.somaDebito.toPlainString(), p.somaCredito.toPlainString()}
                 .join(QLatin1Char('|'));
    for (const TotaisControlo *t : {&l.controloFaturas, &l.controloPagamentos})
        s << QStringList{QString::number(t->seccaoPresente), QString::number(t->numberOfEntries.value_or(-1)),
                         t->totalDebit.value_or(Montante()).toPlainString(), t->totalCredit.value_or(Montante()).toPlainString(),
                         QString::number(t->documentos), t->somaDebito.toPlainString(), t->somaCredito.toPlainString()}
                 .join(QLatin1Char('|'));
    s << l.notas;
    return s.join(QLatin1Char('\n'));
}

// One small file, as a list of (tag or text) pieces that the forms below lay out each their own way.
// "{" opens an element, "}" closes the last one, anything else is a text value.
struct Peca {
    enum { Abre, Fecha, Texto } tipo;
    QString texto;
};

QList<Peca> Exemplo()
{
    QList<Peca> p;
    auto abre = [&](const char *n) { p << Peca{Peca::Abre, QLatin1String(n)}; };
    auto fecha = [&]() { p << Peca{Peca::Fecha, {}}; };
    auto campo = [&](const char *n, const QString &v) {
        abre(n);
        p << Peca{Peca::Texto, v};
        fecha();
    };
    abre("AuditFile");
    abre("Header");
    campo("TaxRegistrationNumber", QStringLiteral("999999990"));
    campo("CompanyName", QStringLiteral("Construções & Filhos, Lda"));
    campo("FiscalYear", QStringLiteral("2019"));
    campo("StartDate", QStringLiteral("2019-01-01"));
    campo("EndDate", QStringLiteral("2019-12-31"));
    fecha();
    abre("MasterFiles");
    abre("Customer");
    campo("CustomerID", QStringLiteral("C0042"));
    campo("AccountID", QStringLiteral("Desconhecido"));
    campo("CustomerTaxID", QStringLiteral("500100144"));
    campo("CompanyName", QStringLiteral("Açores <Peixe> & Cª"));
    abre("BillingAddress");
    campo("AddressDetail", QStringLiteral("Rua da Conceição, 5"));
    campo("City", QStringLiteral("Ponta Delgada"));
    campo("PostalCode", QStringLiteral("9500-000"));
    campo("Country", QStringLiteral("PT"));
    fecha();
    campo("SelfBillingIndicator", QStringLiteral("0"));
    fecha();
    abre("Product");
    campo("ProductType", QStringLiteral("S"));
    campo("ProductCode", QStringLiteral("S1"));
    campo("ProductDescription", QStringLiteral("Serviço"));
    campo("ProductNumberCode", QStringLiteral("S1"));
    fecha();
    fecha();
    abre("SourceDocuments");
    abre("SalesInvoices");
    campo("NumberOfEntries", QStringLiteral("1"));
    campo("TotalDebit", QStringLiteral("0.00"));
    campo("TotalCredit", QStringLiteral("150.00"));
    abre("Invoice");
    campo("InvoiceNo", QStringLiteral("FT A/1"));
    abre("DocumentStatus");
    campo("InvoiceStatus", QStringLiteral("N"));
    fecha();
    campo("Period", QStringLiteral("3"));
    campo("InvoiceDate", QStringLiteral("2019-03-04"));
    campo("InvoiceType", QStringLiteral("FT"));
    campo("CustomerID", QStringLiteral("C0042"));
    abre("Line");
    campo("LineNumber", QStringLiteral("1"));
    campo("ProductCode", QStringLiteral("P9"));
    campo("CreditAmount", QStringLiteral("100.00"));
    abre("Tax");
    campo("TaxType", QStringLiteral("IVA"));
    campo("TaxCode", QStringLiteral("NOR"));
    campo("TaxPercentage", QStringLiteral("23"));
    fecha();
    fecha();
    abre("Line");
    campo("LineNumber", QStringLiteral("2"));
    campo("ProductCode", QStringLiteral("S1"));
    campo("CreditAmount", QStringLiteral("50.00"));
    abre("Tax");
    campo("TaxType", QStringLiteral("IVA"));
    campo("TaxCode", QStringLiteral("ISE"));
    campo("TaxPercentage", QStringLiteral("0"));
    fecha();
    fecha();
    abre("DocumentTotals");
    campo("TaxPayable", QStringLiteral("23.00"));
    campo("NetTotal", QStringLiteral("150.00"));
    campo("GrossTotal", QStringLiteral("173.00"));
    fecha();
    fecha();
    fecha();
    abre("Payments");
    campo("NumberOfEntries", QStringLiteral("1"));
    campo("TotalDebit", QStringLiteral("0"));
    campo("TotalCredit", QStringLiteral("173"));
    abre("Payment");
    campo("PaymentRefNo", QStringLiteral("RG A/1"));
    campo("TransactionDate", QStringLiteral("2019-03-30"));
    campo("PaymentType", QStringLiteral("RG"));
    campo("Description", QStringLiteral("Pagamento em «dinheiro»"));
    abre("DocumentStatus");
    campo("PaymentStatus", QStringLiteral("N"));
    campo("SourcePayment", QStringLiteral("P"));
    fecha();
    campo("CustomerID", QStringLiteral("C0042"));
    abre("Line");
    campo("CreditAmount", QStringLiteral("173.00"));
    fecha();
    abre("DocumentTotals");
    campo("GrossTotal", QStringLiteral("173.00"));
    fecha();
    fecha();
    fecha();
    fecha();
    fecha();
    return p;
}

QString Escapar(const QString &t)
{
    QString r = t;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return r;
}

enum class Forma { UmaLinha, CrLfIndentado, AtributosCdataEntidades, Prefixo, BomUtf8, Windows1252 };

QByteArray Escrever(Forma forma)
{
    QString s;
    const bool indentar = forma == Forma::CrLfIndentado;
    const QString prefixo = forma == Forma::Prefixo ? QStringLiteral("saft:") : QString();
    QStringList pilha;
    int n = 0;
    const QList<Peca> pecas = Exemplo();
    for (int i = 0; i < pecas.size(); ++i) {
        const Peca &p = pecas[i];
        const bool folha = i + 1 < pecas.size() && pecas[i + 1].tipo == Peca::Texto;
        if (p.tipo == Peca::Abre) {
            if (indentar)
                s += QString(pilha.size() * 2, QLatin1Char(' '));
            s += QLatin1Char('<') + prefixo + p.texto;
            if (pilha.isEmpty() && forma == Forma::Prefixo)
                s += QStringLiteral(" xmlns:saft=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\"");
            else if (pilha.isEmpty())
                s += QStringLiteral(" xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\"");
            if (forma == Forma::AtributosCdataEntidades)
                s += QStringLiteral(" n=\"%1\" outro='a&amp;b'").arg(++n);
            s += QLatin1Char('>');
            if (indentar && !folha)
                s += QStringLiteral("\r\n");
            pilha << p.texto;
        } else if (p.tipo == Peca::Fecha) {
            const bool depoisDeTexto = i > 0 && pecas[i - 1].tipo == Peca::Texto;
            if (indentar && !depoisDeTexto)
                s += QString((pilha.size() - 1) * 2, QLatin1Char(' '));
            s += QStringLiteral("</") + prefixo + pilha.takeLast() + QLatin1Char('>');
            if (indentar)
                s += QStringLiteral("\r\n");
        } else if (forma == Forma::AtributosCdataEntidades) {
            // "<" and "&" inside CDATA; the other accented letters as character references
            QString t;
            for (const QChar c : p.texto)
                t += c == QChar(0xE7) ? QStringLiteral("&#231;") : c == QChar(0xE3) ? QStringLiteral("&#xE3;") : QString(c);
            if (p.texto.contains(QLatin1Char('<')))
                s += QStringLiteral("<![CDATA[") + p.texto + QStringLiteral("]]>");
            else
                s += t.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1String("&amp;#"), QLatin1String("&#"));
        } else {
            s += Escapar(p.texto);
        }
    }
    switch (forma) {
    case Forma::BomUtf8:
        // the mark wins over a declaration that says otherwise
        return QByteArray("\xEF\xBB\xBF") + "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n" + s.toUtf8();
    case Forma::Windows1252: {
        QByteArray b = "<?xml version='1.0' encoding='windows-1252' standalone='yes'?>\r\n<!-- ç -->";
        for (const QChar c : s)
            b += c == QChar(0xAB) ? '\xAB' : c == QChar(0xBB) ? '\xBB' : c == QChar(0xAA) ? '\xAA' : c.unicode() < 0x100 ? char(c.unicode()) : '?';
        return b;
    }
    case Forma::CrLfIndentado:
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- exportado -->\r\n<?gerador teste?>\r\n" + s.toUtf8();
    default:
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + s.toUtf8();
    }
}

// A minimal file around one invoice's body (the Invoice element's children).
QByteArray ComFatura(const QString &fatura, const QString &antes = {}, const QString &depois = {})
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AuditFile><Header><TaxRegistrationNumber>999999990"
                           "</TaxRegistrationNumber></Header>\n<MasterFiles>\n<Product><ProductType>S</ProductType>"
                           "<ProductCode>S1</ProductCode></Product>\n</MasterFiles>\n<SourceDocuments>\n<SalesInvoices>")
            + antes + QStringLiteral("\n<Invoice>\n") + fatura + QStringLiteral("\n</Invoice>\n</SalesInvoices>\n")
            + depois + QStringLiteral("</SourceDocuments>\n</AuditFile>\n"))
        .toUtf8();
}

QString Linha(const QString &tipo, const QString &codigo, const QString &taxa, const QString &credito,
              const QString &debito = {}, const QString &produto = QStringLiteral("P1"))
{
    QString s = QStringLiteral("<Line><ProductCode>%1</ProductCode>").arg(produto);
    if (!credito.isEmpty())
        s += QStringLiteral("<CreditAmount>%1</CreditAmount>").arg(credito);
    if (!debito.isEmpty())
        s += QStringLiteral("<DebitAmount>%1</DebitAmount>").arg(debito);
    return s + QStringLiteral("<Tax><TaxType>%1</TaxType><TaxCode>%2</TaxCode><TaxPercentage>%3</TaxPercentage></Tax></Line>")
                   .arg(tipo, codigo, taxa);
}

QString Totais(const char *iva, const char *liquido, const char *bruto)
{
    return QStringLiteral("<DocumentTotals><TaxPayable>%1</TaxPayable><NetTotal>%2</NetTotal><GrossTotal>%3</GrossTotal>"
                          "</DocumentTotals>")
        .arg(QLatin1String(iva), QLatin1String(liquido), QLatin1String(bruto));
}

QString Cabeca(const char *numero = "FT A/1", const char *estado = "N", const char *data = "2019-05-06")
{
    return QStringLiteral("<InvoiceNo>%1</InvoiceNo><DocumentStatus><InvoiceStatus>%2</InvoiceStatus></DocumentStatus>"
                          "<InvoiceDate>%3</InvoiceDate><InvoiceType>FT</InvoiceType><CustomerID>1</CustomerID>")
        .arg(QLatin1String(numero), QLatin1String(estado), QLatin1String(data));
}

// Every document and line, with the file's lines, and how the reading ended: two readings of a
// file compare equal only when a user could tell no difference.
QString Tudo(const ResultadoLeitura &r)
{
    QStringList s{QString::number(r.lido), r.erro, QString::number(r.linhaErro), r.listas.ficheiro,
                  QString::fromLatin1(r.listas.sha256.toHex()), r.listas.codificacao, Descrever(r.listas)};
    for (const Cliente &c : r.listas.clientes)
        s << QString::number(c.linhaFicheiro);
    for (const Produto &p : r.listas.produtos)
        s << QString::number(p.linhaFicheiro);
    for (const Fatura &f : r.listas.faturas) {
        s << QString::number(f.linhaFicheiro);
        for (const LinhaFatura &n : f.linhas)
            s << QString::number(n.linhaFicheiro);
    }
    for (const Pagamento &p : r.listas.pagamentos)
        s << QString::number(p.linhaFicheiro);
    return s.join(QLatin1Char('\n'));
}

// A file of many sales documents and receipts as programs lay it out; `fatura` and `pagamento`
// may change the text of document i, `entre` adds what stands before it.
struct Grande {
    int faturas = 30, pagamentos = 12;
    bool windows1252 = false, umaLinha = false;
    QString prefixo;   // of every element ("saft:")
    std::function<QString(int, QString)> fatura = [](int, QString s) { return s; };
    std::function<QString(int)> entre = [](int) { return QString(); };
    std::function<QString(int, QString)> pagamento = [](int, QString s) { return s; };
    QByteArray cabecaExtra;   // raw bytes after the declaration
    QString depoisDasFaturas, noFim;

    QByteArray escrever() const
    {
        const QString fim = umaLinha ? QString() : QStringLiteral("\r\n");
        auto el = [&](const QString &nome, const QString &valor) {
            return QStringLiteral("<%1%2>%3</%1%2>").arg(prefixo, nome, valor) + fim;
        };
        auto abre = [&](const QString &nome) { return QStringLiteral("<%1%2>").arg(prefixo, nome) + fim; };
        auto fecha = [&](const QString &nome) { return QStringLiteral("</%1%2>").arg(prefixo, nome) + fim; };
        const QString espaco = prefixo.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefixo.chopped(1);
        QString s = QStringLiteral("<%1AuditFile %2=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\"%3 nota='a>b'>")
                        .arg(prefixo, espaco, umaLinha ? QStringLiteral(" ") : QStringLiteral("\r\n   "))
                    + fim;
        s += QStringLiteral("<!-- não é o primeiro: <Invoice> -->") + fim;
        s += abre(QStringLiteral("Header")) + el(QStringLiteral("TaxRegistrationNumber"), QStringLiteral("999999990"))
             + el(QStringLiteral("CompanyName"), QStringLiteral("Conceição &amp; Filhos")) + fecha(QStringLiteral("Header"));
        s += abre(QStringLiteral("MasterFiles"));
        for (int p = 1; p <= 3; ++p)
            s += abre(QStringLiteral("Product")) + el(QStringLiteral("ProductType"), p == 3 ? QStringLiteral("S") : QStringLiteral("P"))
                 + el(QStringLiteral("ProductCode"), QStringLiteral("P%1").arg(p)) + fecha(QStringLiteral("Product"));
        s += fecha(QStringLiteral("MasterFiles")) + abre(QStringLiteral("SourceDocuments")) + abre(QStringLiteral("SalesInvoices"));
        s += el(QStringLiteral("NumberOfEntries"), QString::number(faturas)) + el(QStringLiteral("TotalDebit"), QStringLiteral("0"))
             + el(QStringLiteral("TotalCredit"), QStringLiteral("%1").arg(faturas * 150));
        for (int i = 0; i < faturas; ++i) {
            QString f = abre(QStringLiteral("Invoice")) + el(QStringLiteral("InvoiceNo"), QStringLiteral("FT A/%1").arg(i + 1))
                        + abre(QStringLiteral("DocumentStatus")) + el(QStringLiteral("InvoiceStatus"), i % 7 == 3 ? QStringLiteral("A") : QStringLiteral("N"))
                        + fecha(QStringLiteral("DocumentStatus")) + el(QStringLiteral("Period"), QString::number(i % 12 + 1))
                        + el(QStringLiteral("InvoiceDate"), QStringLiteral("2019-%1-10").arg(i % 12 + 1, 2, 10, QLatin1Char('0')))
                        + el(QStringLiteral("InvoiceType"), QStringLiteral("FT")) + el(QStringLiteral("CustomerID"), QStringLiteral("Açor%1").arg(i));
            for (int n = 1; n <= 2; ++n)
                f += abre(QStringLiteral("Line")) + el(QStringLiteral("LineNumber"), QString::number(n))
                     + el(QStringLiteral("ProductCode"), QStringLiteral("P%1").arg((i + n) % 3 + 1))
                     + el(QStringLiteral("CreditAmount"), QStringLiteral("75.0%1").arg(n)) + abre(QStringLiteral("Tax"))
                     + el(QStringLiteral("TaxType"), QStringLiteral("IVA")) + el(QStringLiteral("TaxCode"), QStringLiteral("NOR"))
                     + el(QStringLiteral("TaxPercentage"), QStringLiteral("23")) + fecha(QStringLiteral("Tax")) + fecha(QStringLiteral("Line"));
            f += abre(QStringLiteral("DocumentTotals")) + el(QStringLiteral("TaxPayable"), QStringLiteral("34.51"))
                 + el(QStringLiteral("NetTotal"), QStringLiteral("150.03")) + el(QStringLiteral("GrossTotal"), QStringLiteral("184.54"))
                 + fecha(QStringLiteral("DocumentTotals")) + fecha(QStringLiteral("Invoice"));
            s += entre(i) + fatura(i, f);
        }
        s += fecha(QStringLiteral("SalesInvoices")) + depoisDasFaturas + abre(QStringLiteral("Payments"));
        for (int i = 0; i < pagamentos; ++i)
            s += pagamento(i, abre(QStringLiteral("Payment")) + el(QStringLiteral("PaymentRefNo"), QStringLiteral("RG A/%1").arg(i + 1))
                                  + el(QStringLiteral("TransactionDate"), QStringLiteral("2019-05-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')))
                                  + el(QStringLiteral("PaymentType"), QStringLiteral("RG")) + el(QStringLiteral("Description"), QStringLiteral("Recibo «%1»").arg(i))
                                  + el(QStringLiteral("CustomerID"), QStringLiteral("Açor%1").arg(i)) + abre(QStringLiteral("Line"))
                                  + el(QStringLiteral("CreditAmount"), QStringLiteral("10.%1").arg(i % 10)) + fecha(QStringLiteral("Line"))
                                  + abre(QStringLiteral("DocumentTotals")) + el(QStringLiteral("GrossTotal"), QStringLiteral("10"))
                                  + fecha(QStringLiteral("DocumentTotals")) + fecha(QStringLiteral("Payment")));
        s += fecha(QStringLiteral("Payments")) + fecha(QStringLiteral("SourceDocuments")) + noFim + fecha(QStringLiteral("AuditFile"));
        if (windows1252) {
            QByteArray b = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n" + cabecaExtra;
            for (const QChar c : s)
                b += c == QChar(0xAB) ? '\xAB' : c == QChar(0xBB) ? '\xBB' : c.unicode() < 0x100 ? char(c.unicode()) : '?';
            return b;
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + cabecaExtra + s.toUtf8();
    }
};

class ProgressoGravado : public Progresso {
public:
    void iniciar(const QString &, qint64 m) override { maximo = m; }
    void posicionar(qint64 p) override { ultima = p; ++passos; }
    void terminar() override { terminado = true; }
    qint64 maximo = -1, ultima = -1;
    int passos = 0;
    bool terminado = false;
};

} // namespace

class TstSaftLeitura : public QObject {
    Q_OBJECT
private slots:
    void ficheiroDeExemplo();
    void ficheiroDeExemploValidaNoEsquema();
    void formasIguais_data();
    void formasIguais();
    void byteInvalido_data();
    void byteInvalido();
    void baldes_data();
    void baldes();
    void cores_data();
    void cores();
    void coresPagamentos();
    void numeroCliente_data();
    void numeroCliente();
    void pagamentoDoDocumentoNaoEPagamento();
    void valorQueNaoConverte_data();
    void valorQueNaoConverte();
    void totaisDeControlo_data();
    void totaisDeControlo();
    void recusasDeSeguranca_data();
    void recusasDeSeguranca();
    void prologoLongo_data();
    void prologoLongo();
    void recusasDoXml_data();
    void recusasDoXml();
    void textosLimitadosEProgresso();
    void comentariosNaoFicamEmMemoria_data();
    void comentariosNaoFicamEmMemoria();
    void emPedacosComoNumaPassagem_data();
    void emPedacosComoNumaPassagem();
    void emPedacosTextosEProgresso();
};

void TstSaftLeitura::ficheiroDeExemplo()
{
    const ResultadoLeitura r = SaftInvoicingReader().lerFicheiro(Fixture);
    QVERIFY2(r.lido, qPrintable(r.erro));
    const Listas &l = r.listas;
    QCOMPARE(l.codificacao, QStringLiteral("WINDOWS-1252"));
    QCOMPARE(l.cabecalho.taxRegistrationNumber, QStringLiteral("999999990"));
    QCOMPARE(l.cabecalho.companyName, QStringLiteral("Empresa de Demonstração, Lda"));
    QCOMPARE(l.cabecalho.startDate, QDate(2019, 1, 1));
    QCOMPARE(l.cabecalho.fiscalYear, 2019);
    QCOMPARE(l.clientes.size(), 8);
    QCOMPARE(l.clientes[1].companyName, QStringLiteral("Construções Ávila, Lda"));
    QCOMPARE(l.clientes[2].numero, 12);
    QCOMPARE(l.clientes[3].numero, 12);
    QCOMPARE(l.clientes[4].numero, NumeroClienteSemDigitos);
    QCOMPARE(l.produtos.size(), 2);
    QCOMPARE(l.faturas.size(), 15);
    QCOMPARE(l.pagamentos.size(), 4);
    QVERIFY2(l.totaisConferem(), qPrintable(l.notas.join(QLatin1Char('\n'))));
    QVERIFY(l.notas.isEmpty());
    QCOMPARE(l.sha256.size(), 32);
    for (const Fatura &f : l.faturas)
        QVERIFY2(!f.totaisFalham(), qPrintable(f.invoiceNo));

    const Fatura &misto = l.faturas[1];   // goods at 23 % and an exempt service
    QCOMPARE(misto.baldeMostrado(incNOR), euros("200"));
    QCOMPARE(misto.baldeMostrado(ivaNOR), euros("46"));
    QCOMPARE(misto.baldeMostrado(incISE_S), euros("50"));
    QCOMPARE(misto.baldeMostrado(incISE), Montante());
    const Fatura &nc = l.faturas[4];
    QCOMPARE(nc.invoiceType, QStringLiteral("NC"));
    QCOMPARE(nc.baldeMostrado(incNOR), euros("50"));
    QCOMPARE(nc.baldeMostrado(ivaNOR), euros("11.5"));
    QCOMPARE(l.faturas[13].invoiceDate, QDate(2018, 12, 28));
    QCOMPARE(l.pagamentos[2].paymentType, QStringLiteral("RC"));
    QCOMPARE(l.pagamentos[1].paymentStatus, QStringLiteral("A"));
}

void TstSaftLeitura::ficheiroDeExemploValidaNoEsquema()
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        QSKIP("xmllint não está instalado");
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), Esquema, Fixture});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

void TstSaftLeitura::formasIguais_data()
{
    QTest::addColumn<int>("forma");
    QTest::newRow("CRLF, indentado, comentário e instrução") << int(Forma::CrLfIndentado);
    QTest::newRow("atributos, CDATA, &amp; e &#231;") << int(Forma::AtributosCdataEntidades);
    QTest::newRow("prefixo de espaço de nomes") << int(Forma::Prefixo);
    QTest::newRow("marca UTF-8 contra a declaração") << int(Forma::BomUtf8);
    QTest::newRow("Windows-1252") << int(Forma::Windows1252);
}

void TstSaftLeitura::formasIguais()
{
    QFETCH(int, forma);
    const ResultadoLeitura base = ler(Escrever(Forma::UmaLinha));
    QVERIFY2(base.lido, qPrintable(base.erro));
    const Listas &l = base.listas;
    // the one-line form itself reads right
    QCOMPARE(l.cabecalho.companyName, QStringLiteral("Construções & Filhos, Lda"));
    QCOMPARE(l.clientes.size(), 1);
    QCOMPARE(l.clientes[0].companyName, QStringLiteral("Açores <Peixe> & Cª"));
    QCOMPARE(l.clientes[0].numero, 42);
    QCOMPARE(l.faturas.size(), 1);
    QCOMPARE(l.faturas[0].linhas.size(), 2);
    QCOMPARE(l.faturas[0].baldeMostrado(incNOR), euros("100"));
    QCOMPARE(l.faturas[0].baldeMostrado(ivaNOR), euros("23"));
    QCOMPARE(l.faturas[0].baldeMostrado(incISE_S), euros("50"));
    QCOMPARE(l.pagamentos.size(), 1);
    QCOMPARE(l.pagamentos[0].description, QStringLiteral("Pagamento em «dinheiro»"));
    QVERIFY(l.totaisConferem());

    const ResultadoLeitura outra = ler(Escrever(Forma(forma)));
    QVERIFY2(outra.lido, qPrintable(outra.erro));
    QCOMPARE(Descrever(outra.listas), Descrever(l));
}

void TstSaftLeitura::byteInvalido_data()
{
    QTest::addColumn<QByteArray>("declaracao");
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<QString>("lido");
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QByteArray cp = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
    const QString s = QStringLiteral("\uFFFD");
    QTest::newRow("UTF-8: byte de Windows-1252") << utf8 << QByteArray("Jo\xE3o Ara\xFAjo") << QStringLiteral("Jo%1o Ara%1jo").arg(s);
    QTest::newRow("UTF-8: sequência cortada") << utf8 << QByteArray("Pre\xE2\x82o certo") << QStringLiteral("Pre%1o certo").arg(s);
    QTest::newRow("UTF-8: sequência longa") << utf8 << QByteArray("A\xC0\xAF" "B") << QStringLiteral("A%1%1B").arg(s);
    QTest::newRow("UTF-8: carácter de controlo") << utf8 << QByteArray("Tab\x01" "ela") << QStringLiteral("Tab%1ela").arg(s);
    QTest::newRow("UTF-8: letra partida entre dois blocos") << utf8 << QByteArray("Gon\xC3\xA7" "alves") << QStringLiteral("Gonçalves");
    QTest::newRow("Windows-1252: byte sem carácter") << cp << QByteArray("Caf\xE9 \x81 Lda") << QStringLiteral("Café %1 Lda").arg(s);
    QTest::newRow("UTF-16 declarado em bytes de UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")
                                                         << QByteArray("Jo\xC3\xA3o") << QStringLiteral("João");
    QTest::newRow("Windows-1252: controlo") << cp << QByteArray("A\x02" "B\x80") << QStringLiteral("A%1B€").arg(s);
}

void TstSaftLeitura::byteInvalido()
{
    QFETCH(QByteArray, declaracao);
    QFETCH(QByteArray, nome);
    QFETCH(QString, lido);
    QByteArray f = declaracao + "\n<AuditFile>\n<MasterFiles>\n<Customer>\n<CustomerID>1</CustomerID>\n<CompanyName>"
                   + nome + "</CompanyName>\n</Customer>\n</MasterFiles>\n</AuditFile>";
    if (nome.contains("\xC3\xA7")) {
        // a comment on the first line pushes the "ç" across the reader's 256 KiB blocks
        const qsizetype alvo = 256 * 1024 - 1;
        const qsizetype onde = f.indexOf("\xC3\xA7");
        f.insert(declaracao.size(), "<!--" + QByteArray(alvo - onde - 7, 'x') + "-->");
        QCOMPARE(f.indexOf("\xC3\xA7"), alvo);
    }
    const ResultadoLeitura r = ler(f);
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(r.listas.clientes.size(), 1);
    QCOMPARE(r.listas.clientes[0].companyName, lido);
    if (lido.contains(QChar::ReplacementCharacter)) {
        QCOMPARE(r.listas.notas.size(), 1);
        QVERIFY2(r.listas.notas[0].startsWith(QStringLiteral("Linha 6:")), qPrintable(r.listas.notas[0]));
    } else {
        QVERIFY(r.listas.notas.isEmpty());
    }
}

void TstSaftLeitura::baldes_data()
{
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<bool>("ignorarServicos");
    QTest::addColumn<QStringList>("esperado");   // "balde=valor" of every bucket not zero, exact
    QTest::newRow("mercadoria a 23 %") << Linha("IVA", "NOR", "23", "100") << false
                                       << QStringList{"incNOR=100", "ivaNOR=23"};
    QTest::newRow("taxa 0 com NOR vai a ISE e a NOR") << Linha("IVA", "NOR", "0", "100") << false
                                                       << QStringList{"incNOR=100", "incISE=100"};
    QTest::newRow("outro imposto com taxa nada soma") << Linha("IS", "NOR", "10", "100") << false << QStringList{};
    QTest::newRow("outro imposto sem taxa é isento") << Linha("IS", "OUT", "0.05", "7") << false
                                                      << QStringList{"incISE=7"};
    QTest::newRow("débito de nota de crédito soma positivo") << Linha("IVA", "NOR", "23", {}, "50") << false
                                                              << QStringList{"incNOR=50", "ivaNOR=11.5"};
    QTest::newRow("serviço intermédio") << Linha("IVA", "INT", "13", "100", {}, "S1") << false
                                        << QStringList{"incINT_S=100", "ivaINT_S=13"};
    QTest::newRow("serviço lido como mercadoria") << Linha("IVA", "INT", "13", "100", {}, "S1") << true
                                                  << QStringList{"incINT=100", "ivaINT=13"};
    QTest::newRow("produto desconhecido é mercadoria") << Linha("IVA", "RED", "6", "33.33", {}, "X") << false
                                                       << QStringList{"incRED=33.33", "ivaRED=1.9998"};
    QTest::newRow("isento de serviço") << Linha("IVA", "ISE", "0", "50", {}, "S1") << false
                                       << QStringList{"incISE_S=50"};
    QTest::newRow("meia unidade arredonda para longe do zero") << Linha("IVA", "NOR", "25", "0.0002") << false
                                                               << QStringList{"incNOR=0.0002", "ivaNOR=0.0001"};
    QTest::newRow("negativa também") << Linha("IVA", "NOR", "25", "-0.0002") << false
                                     << QStringList{"incNOR=-0.0002", "ivaNOR=-0.0001"};
    QTest::newRow("quinta casa decimal arredonda") << Linha("IVA", "RED", "6", "10.00005") << false
                                                   << QStringList{"incRED=10.0001", "ivaRED=0.6"};
    QTest::newRow("duas linhas, duas taxas")
        << Linha("IVA", "NOR", "23", "10.01") + Linha("IVA", "RED", "6", "3.35") << false
        << QStringList{"incNOR=10.01", "ivaNOR=2.3023", "incRED=3.35", "ivaRED=0.201"};
}

void TstSaftLeitura::baldes()
{
    QFETCH(QString, linhas);
    QFETCH(bool, ignorarServicos);
    QFETCH(QStringList, esperado);
    OpcoesLeitura o;
    o.ignorarServicos = ignorarServicos;
    const ResultadoLeitura r = ler(ComFatura(Cabeca() + linhas + Totais("0", "0", "0")), o);
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(r.listas.faturas.size(), 1);
    QStringList obtido;
    const Fatura &f = r.listas.faturas[0];
    for (int b = 0; b < NumeroBaldes; ++b)
        if (!f.baldes[b].isZero())
            obtido << NomeBalde(Balde(b)) + QLatin1Char('=') + f.baldes[b].toPlainString(4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    QStringList e = esperado;
    std::sort(e.begin(), e.end());
    std::sort(obtido.begin(), obtido.end());
    QCOMPARE(obtido, e);
}

void TstSaftLeitura::cores_data()
{
    QTest::addColumn<QString>("corpo");
    // "coluna=#rrggbb" of a coloured cell; "realce" the first seven cells and the goods buckets; "*" the others
    QTest::addColumn<QStringList>("esperado");
    const QString nor = Linha("IVA", "NOR", "23", "100");
    const QString duas = nor + Linha("IVA", "RED", "6", "100");
    QTest::newRow("tudo confere") << Cabeca() + nor + Totais("23.00", "100.00", "123.00") << QStringList{"*="};
    QTest::newRow("uma taxa, IVA com um cêntimo a mais")
        << Cabeca() + nor + Totais("23.01", "100.00", "123.01")
        << QStringList{"TaxPayable=#ffffd0", "GrossTotal=#ffffd0", "realce=#eeece5", "*="};
    QTest::newRow("duas taxas, IVA com um cêntimo a menos")
        << Cabeca() + duas + Totais("28.99", "200.00", "228.99")
        << QStringList{"TaxPayable=#ffd0d0", "GrossTotal=#ffd0d0", "realce=#eeece5", "*="};
    QTest::newRow("menos de um cêntimo confere") << Cabeca() + nor + Totais("23.009", "100.0099", "123.0099")
                                                 << QStringList{"*="};
    QTest::newRow("líquido errado") << Cabeca() + nor + Totais("23.00", "101.00", "123.00")
                                    << QStringList{"NetTotal=#ffffd0", "realce=#eeece5", "*="};
    QTest::newRow("anulado") << Cabeca("FT A/1", "A") + nor + Totais("99", "100.00", "123.00")
                             << QStringList{"InvoiceStatus=#ffd0d0", "*=#fff0f0"};
}

void TstSaftLeitura::cores()
{
    QFETCH(QString, corpo);
    QFETCH(QStringList, esperado);
    const ResultadoLeitura r = ler(ComFatura(corpo));
    QVERIFY2(r.lido, qPrintable(r.erro));
    ModeloListaSaft m(Lista::Documentos);
    m.setListas(&r.listas);
    QCOMPARE(m.rowCount(), 1);
    const QStringList titulos = TitulosColunas(Lista::Documentos);
    QCOMPARE(titulos.size(), 24);
    QCOMPARE(m.columnCount(), 24);
    QMap<QString, QString> e;
    for (const QString &x : esperado)
        e.insert(x.section(QLatin1Char('='), 0, 0), x.section(QLatin1Char('='), 1));
    for (int c = 0; c < titulos.size(); ++c) {
        const QColor cor = m.cor(0, c);
        const QString obtido = cor.isValid() ? cor.name() : QString();
        const bool realce = c <= coluna::CustomerID || (c >= coluna::PrimeiroBalde + incNOR && c <= coluna::PrimeiroBalde + incISE);
        const QString quer = e.contains(titulos[c])                        ? e.value(titulos[c])
                             : realce && e.contains(QStringLiteral("realce")) ? e.value(QStringLiteral("realce"))
                                                                             : e.value(QStringLiteral("*"));
        QVERIFY2(obtido == quer, qPrintable(titulos[c] + QStringLiteral(": ") + obtido + QStringLiteral(" em vez de ") + quer));
    }
}

void TstSaftLeitura::coresPagamentos()
{
    Pagamento p;
    p.paymentType = QStringLiteral("RG");
    p.paymentStatus = QStringLiteral("N");
    for (int c = 0; c < 8; ++c)
        QVERIFY(!CorPagamento(p, c).isValid());
    p.paymentStatus = QStringLiteral("A");
    QCOMPARE(CorPagamento(p, coluna::PaymentStatus), CorTotalVarias);
    QCOMPARE(CorPagamento(p, coluna::PaymentType), CorAnulado);
    QCOMPARE(CorPagamento(p, coluna::PaymentRefNo), CorAnulado);
    p.paymentStatus = QStringLiteral("N");
    p.paymentType = QStringLiteral("RC");
    QCOMPARE(CorPagamento(p, coluna::PaymentType), CorTotalVarias);
    QCOMPARE(CorPagamento(p, coluna::PaymentStatus), CorAnulado);
    QCOMPARE(CorPagamento(p, coluna::PagamentoGrossTotal), CorAnulado);
}

void TstSaftLeitura::numeroCliente_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("numero");
    QTest::newRow("letras, dígitos e zeros à esquerda") << "A0012" << qint64(12);
    QTest::newRow("outra letra, o mesmo número") << "B12" << qint64(12);
    QTest::newRow("só letras") << "CF" << qint64(999999990);
    QTest::newRow("vazio") << "" << qint64(999999990);
    QTest::newRow("mais de nove dígitos") << "C-1234567890123" << qint64(123456789);
    QTest::newRow("dígitos separados") << "12/34-5" << qint64(12345);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("nove dígitos") << "999999990" << qint64(999999990);
}

void TstSaftLeitura::numeroCliente()
{
    QFETCH(QString, id);
    QFETCH(qint64, numero);
    QCOMPARE(NumeroCliente(id), numero);
    // the lists keep the raw ID beside the number
    const QByteArray f = ComFatura(QStringLiteral("<InvoiceNo>FT A/1</InvoiceNo><InvoiceDate>2019-01-01</InvoiceDate>"
                                                  "<CustomerID>%1</CustomerID>")
                                       .arg(id));
    const ResultadoLeitura r = ler(f);
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(r.listas.faturas[0].customerID, id);
    QCOMPARE(r.listas.faturas[0].numeroCliente, numero);
}

void TstSaftLeitura::pagamentoDoDocumentoNaoEPagamento()
{
    const QString fatura = Cabeca() + Linha("IVA", "NOR", "23", "100")
                           + QStringLiteral("<DocumentTotals><TaxPayable>23</TaxPayable><NetTotal>100</NetTotal>"
                                            "<GrossTotal>123</GrossTotal><Payment><PaymentMechanism>NU</PaymentMechanism>"
                                            "<PaymentAmount>500.00</PaymentAmount><PaymentDate>2019-05-06</PaymentDate>"
                                            "</Payment></DocumentTotals>");
    const QString recibos = QStringLiteral(
        "<Payments><NumberOfEntries>1</NumberOfEntries><TotalDebit>0</TotalDebit><TotalCredit>50</TotalCredit>"
        "<Payment><PaymentRefNo>RG A/7</PaymentRefNo><TransactionDate>2019-06-01</TransactionDate>"
        "<PaymentType>RG</PaymentType><DocumentStatus><PaymentStatus>N</PaymentStatus></DocumentStatus>"
        "<CustomerID>1</CustomerID><Line><SourceDocumentID><OriginatingON>FT A/1</OriginatingON>"
        "<InvoiceDate>2019-05-06</InvoiceDate><Description>não é do recibo</Description></SourceDocumentID>"
        "<CreditAmount>50</CreditAmount></Line><DocumentTotals><GrossTotal>50</GrossTotal></DocumentTotals>"
        "</Payment></Payments>");
    const ResultadoLeitura r = ler(ComFatura(fatura, {}, recibos));
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(r.listas.faturas.size(), 1);
    QCOMPARE(r.listas.faturas[0].grossTotal, euros("123"));
    QVERIFY(!r.listas.faturas[0].totaisFalham());
    QCOMPARE(r.listas.pagamentos.size(), 1);
    const Pagamento &p = r.listas.pagamentos[0];
    QCOMPARE(p.paymentRefNo, QStringLiteral("RG A/7"));
    QCOMPARE(p.grossTotal, euros("50"));
    QCOMPARE(p.transactionDate, QDate(2019, 6, 1));
    QVERIFY(p.description.isEmpty());
    QVERIFY(r.listas.controloPagamentos.conferem());
}

void TstSaftLeitura::valorQueNaoConverte_data()
{
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QStringList>("mensagem");   // pieces the refusal must name
    const QString nor = Linha("IVA", "NOR", "23", "100");
    QTest::newRow("montante com vírgula") << Cabeca() + nor + Totais("23,00", "100", "123")
                                          << QStringList{"\"23,00\"", "TaxPayable", "FT A/1", "linha 9"};
    QTest::newRow("montante vazio") << Cabeca() + Linha("IVA", "NOR", "23", " ") + Totais("23", "100", "123")
                                    << QStringList{"CreditAmount", "FT A/1", "linha 9"};
    QTest::newRow("montante com letras") << Cabeca() + Linha("IVA", "NOR", "23", "1e3") + Totais("23", "100", "123")
                                         << QStringList{"\"1e3\"", "CreditAmount", "FT A/1"};
    QTest::newRow("taxa com sinal de percentagem") << Cabeca() + Linha("IVA", "NOR", "23%", "100") + Totais("23", "100", "123")
                                                   << QStringList{"TaxPercentage", "FT A/1"};
    QTest::newRow("data inexistente") << Cabeca("FT A/9", "N", "2019-02-30") + nor + Totais("23", "100", "123")
                                      << QStringList{"\"2019-02-30\"", "InvoiceDate", "FT A/9", "não é uma data", "linha 9"};
    QTest::newRow("data noutro formato") << Cabeca("FT A/9", "N", "06/05/2019") + nor + Totais("23", "100", "123")
                                         << QStringList{"InvoiceDate", "FT A/9"};
    QTest::newRow("documento sem data") << QStringLiteral("<InvoiceNo>FT A/3</InvoiceNo>") + nor
                                        << QStringList{"FT A/3", "InvoiceDate"};
    QTest::newRow("período não numérico") << Cabeca() + QStringLiteral("<Period>Março</Period>") + nor
                                          << QStringList{"Period", "FT A/1"};
    QTest::newRow("montante fora do intervalo") << Cabeca() + Linha("IVA", "NOR", "23", "99999999999999999") + Totais("0", "0", "0")
                                                << QStringList{"CreditAmount", "FT A/1"};
}

void TstSaftLeitura::valorQueNaoConverte()
{
    QFETCH(QString, corpo);
    QFETCH(QStringList, mensagem);
    const ResultadoLeitura r = ler(ComFatura(corpo));
    QVERIFY(!r.lido);
    for (const QString &m : mensagem)
        QVERIFY2(r.erro.contains(m), qPrintable(r.erro + QStringLiteral(" — falta ") + m));
    // nothing half read is handed over
    QVERIFY(r.listas.faturas.isEmpty());
    QVERIFY(r.listas.produtos.isEmpty());
    QVERIFY(r.listas.cabecalho.taxRegistrationNumber.isEmpty());
}

void TstSaftLeitura::totaisDeControlo_data()
{
    QTest::addColumn<QString>("controlo");
    QTest::addColumn<QStringList>("diferencas");
    QTest::newRow("conferem") << "<NumberOfEntries>4</NumberOfEntries><TotalDebit>30.00</TotalDebit><TotalCredit>100.00</TotalCredit>"
                              << QStringList{};
    QTest::newRow("crédito com um cêntimo a mais")
        << "<NumberOfEntries>4</NumberOfEntries><TotalDebit>30.00</TotalDebit><TotalCredit>100.01</TotalCredit>"
        << QStringList{"SalesInvoices: TotalCredit 100,01, soma das linhas 100,00 (diferença 0,01)"};
    QTest::newRow("débito com um cêntimo a menos")
        << "<NumberOfEntries>4</NumberOfEntries><TotalDebit>29.99</TotalDebit><TotalCredit>100</TotalCredit>"
        << QStringList{"SalesInvoices: TotalDebit 29,99, soma das linhas 30,00 (diferença 0,01)"};
    QTest::newRow("menos de um cêntimo confere")
        << "<NumberOfEntries>4</NumberOfEntries><TotalDebit>30.0099</TotalDebit><TotalCredit>99.991</TotalCredit>"
        << QStringList{};
    QTest::newRow("anulados e faturados somados por engano")
        << "<NumberOfEntries>4</NumberOfEntries><TotalDebit>30</TotalDebit><TotalCredit>1100</TotalCredit>"
        << QStringList{"SalesInvoices: TotalCredit 1.100,00, soma das linhas 100,00 (diferença 1.000,00)"};
    QTest::newRow("contagem sem os anulados")
        << "<NumberOfEntries>2</NumberOfEntries><TotalDebit>30</TotalDebit><TotalCredit>100</TotalCredit>"
        << QStringList{"SalesInvoices: NumberOfEntries 2, documentos no ficheiro 4"};
}

void TstSaftLeitura::totaisDeControlo()
{
    QFETCH(QString, controlo);
    QFETCH(QStringList, diferencas);
    QString corpo = Cabeca("FT A/1") + Linha("IVA", "NOR", "23", "100") + QStringLiteral("</Invoice><Invoice>")
                    + Cabeca("FT A/2", "A") + Linha("IVA", "NOR", "23", "700") + QStringLiteral("</Invoice><Invoice>")
                    + Cabeca("FS A/1", "F") + Linha("IVA", "NOR", "23", "300") + QStringLiteral("</Invoice><Invoice>")
                    + Cabeca("NC A/1") + Linha("IVA", "NOR", "23", {}, "30");
    const ResultadoLeitura r = ler(ComFatura(corpo, controlo));
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(r.listas.faturas.size(), 4);
    QCOMPARE(r.listas.controloFaturas.diferencas(QStringLiteral("SalesInvoices")), diferencas);
    QCOMPARE(r.listas.totaisConferem(), diferencas.isEmpty());
    for (const QString &d : diferencas)
        QVERIFY(r.listas.notas.contains(d));
}

void TstSaftLeitura::recusasDeSeguranca_data()
{
    QTest::addColumn<QByteArray>("ficheiro");
    QTest::addColumn<QString>("mensagem");
    const QByteArray corpo = "<AuditFile><Header><CompanyName>&x;</CompanyName></Header></AuditFile>";
    const QString doctype = QStringLiteral("DOCTYPE");
    QTest::newRow("entidade externa")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE AuditFile [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n") + corpo
        << doctype;
    QTest::newRow("DTD externa") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE AuditFile SYSTEM \"http://127.0.0.1:9/saft.dtd\">"
                                               "<AuditFile/>")
                                 << doctype;
    QByteArray risos = "<?xml version=\"1.0\"?>\n<!-- um comentário antes -->\n<!DOCTYPE AuditFile [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i < 10; ++i)
        risos += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">\n").arg(i).arg(i - 1).toUtf8();
    risos += "]>\n<AuditFile><Header><CompanyName>&l9;</CompanyName></Header></AuditFile>";
    QTest::newRow("mil milhões de risos") << risos << doctype;
    const QString utf16 = QStringLiteral("<!DOCTYPE a SYSTEM \"/etc/passwd\"><AuditFile/>");
    QTest::newRow("DOCTYPE em UTF-16")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2) << doctype;
    QTest::newRow("entidade não declarada") << corpo << QStringLiteral("bem formado");
    QTest::newRow("não é SAF-T") << QByteArray("<Outro><AuditFile/></Outro>") << QStringLiteral("AuditFile");
    QTest::newRow("codificação desconhecida") << QByteArray("<?xml version=\"1.0\" encoding=\"EBCDIC-XY\"?><AuditFile/>")
                                              << QStringLiteral("EBCDIC-XY");
    QTest::newRow("vazio") << QByteArray() << QStringLiteral("O ficheiro está vazio.");
}

void TstSaftLeitura::recusasDeSeguranca()
{
    QFETCH(QByteArray, ficheiro);
    QFETCH(QString, mensagem);
    QElapsedTimer t;
    t.start();
    const ResultadoLeitura r = ler(ficheiro);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!r.lido);
    QVERIFY2(r.erro.contains(mensagem), qPrintable(r.erro));
    QVERIFY(!r.erro.contains(QStringLiteral("root:")));
    QVERIFY(r.listas.cabecalho.companyName.isEmpty());
}

void TstSaftLeitura::prologoLongo_data()
{
    QTest::addColumn<QByteArray>("prologo");
    QTest::addColumn<QString>("recusa");   // empty: read as without the prolog
    const int MB = 1024 * 1024;
    QByteArray linhas;
    while (linhas.size() < 3 * MB)
        linhas += "  \t \r\n";
    QTest::newRow("3 MB de espaços e linhas") << linhas << QString();
    QTest::newRow("comentário de 2 MB entre blocos e instrução")
        << "\n<!--" + QByteArray(2 * MB, 'x') + "-->\n<?gerador x?>\n<!---->" << QString();
    QTest::newRow("instrução de 1 MB") << "\n<?gerador " + QByteArray(MB, '?') + "?>\n" << QString();
    QTest::newRow("DOCTYPE depois de 1 MB de espaços") << QByteArray(MB, ' ') + "<!DOCTYPE AuditFile>" << QStringLiteral("DOCTYPE");
    // The refusal names the file and what filled the 16 MB.
    const QString mais = QStringLiteral("O ficheiro teste.xml tem mais de 16 MB antes do primeiro elemento, quase tudo ");
    QTest::newRow("17 MB de espaços") << QByteArray(17 * MB, ' ') << mais + QStringLiteral("espaços e texto fora de qualquer elemento.");
    QTest::newRow("comentário de 17 MB") << "<!--" + QByteArray(17 * MB, '-') + "-->"
                                         << mais + QStringLiteral("um comentário que não acaba dentro deles.");
    QTest::newRow("17 MB de comentários") << QByteArray("<!-- x -->\n").repeated(17 * MB / 11) << mais + QStringLiteral("comentários.");
    QTest::newRow("17 MB de instruções") << QByteArray("<?x y?>\n").repeated(17 * MB / 8)
                                         << mais + QStringLiteral("instruções de processamento.");
}

void TstSaftLeitura::prologoLongo()
{
    QFETCH(QByteArray, prologo);
    QFETCH(QString, recusa);
    const QByteArray declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    auto comPrologo = [&](const QByteArray &f) {
        Q_ASSERT(f.startsWith(declaracao));
        return declaracao + prologo + f.mid(declaracao.size());
    };
    const ResultadoLeitura r = ler(comPrologo(Escrever(Forma::UmaLinha)));
    if (!recusa.isEmpty()) {
        QVERIFY(!r.lido);
        QVERIFY2(r.erro.contains(recusa), qPrintable(r.erro));
        QVERIFY(r.listas.clientes.isEmpty());
        return;
    }
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(Descrever(r.listas), Descrever(ler(Escrever(Forma::UmaLinha)).listas));
    // the lines of the prolog count: a bad value after it is placed where it stands
    const ResultadoLeitura mau = ler(comPrologo(ComFatura(Cabeca() + Linha("IVA", "NOR", "23", "1e3"))));
    QVERIFY(!mau.lido);
    const QString linha = QStringLiteral("(linha %1)").arg(9 + prologo.count('\n'));
    QVERIFY2(mau.erro.contains(linha), qPrintable(mau.erro + QStringLiteral(" — falta ") + linha));
}

void TstSaftLeitura::recusasDoXml_data()
{
    QTest::addColumn<QByteArray>("ficheiro");
    QTest::addColumn<QString>("mensagem");
    const QByteArray inteiro = Escrever(Forma::UmaLinha);
    const QByteArray declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("só espaços") << QByteArray("  \r\n\t ") << QStringLiteral("não tem nenhum elemento");
    QTest::newRow("só a declaração") << declaracao << QStringLiteral("não tem nenhum elemento");
    QTest::newRow("cortado") << inteiro.left(inteiro.indexOf("</Customer>"))
                             << QStringLiteral("O ficheiro acaba antes do fim do documento, dentro do elemento <Customer>: está "
                                               "incompleto (linha 1, coluna");
    QTest::newRow("cortado numa etiqueta") << inteiro.left(inteiro.indexOf("<Invoice>") + 4) << QStringLiteral("incompleto");
    QTest::newRow("cortado no texto") << inteiro.left(inteiro.indexOf("999999990") + 4) << QStringLiteral("incompleto");
    QTest::newRow("mais depois do fim") << inteiro + "\n<AuditFile/>" << QStringLiteral("depois do fim do documento");
    QTest::newRow("entidade não declarada")
        << declaracao + "<AuditFile><Header><CompanyName>&xxe;</CompanyName></Header></AuditFile>"
        << QStringLiteral("a entidade &xxe; não está declarada (linha 2, coluna");
    QByteArray fundo = declaracao + "<AuditFile>";
    for (int i = 0; i < 300; ++i)
        fundo += "<a>";
    QTest::newRow("fundo demais") << fundo << QStringLiteral("mais de 256 níveis de elementos");
    QTest::newRow("fechos trocados") << declaracao + "<AuditFile>\n<Header>\n</AuditFile>"
                                     << QStringLiteral("o elemento <Header>, aberto na linha 3, é fechado por </AuditFile>");
    QTest::newRow("& sozinho") << declaracao + "<AuditFile><Header><CompanyName>A & B</CompanyName></Header></AuditFile>"
                               << QStringLiteral("&amp;");
    QTest::newRow("< num atributo") << declaracao + "<AuditFile a=\"<\"/>" << QStringLiteral("dentro do valor de um atributo");
}

void TstSaftLeitura::recusasDoXml()
{
    QFETCH(QByteArray, ficheiro);
    QFETCH(QString, mensagem);
    const ResultadoLeitura r = ler(ficheiro);
    QVERIFY(!r.lido);
    QVERIFY2(r.erro.contains(mensagem), qPrintable(r.erro));
    // the parser's own (English) words never reach the user
    static const QRegularExpression ingles(
        QStringLiteral("Extra content|not defined|Excessive|Premature|mismatch|expected|found|Document|error|Entity"));
    QVERIFY2(!r.erro.contains(ingles), qPrintable(r.erro));
    QVERIFY(r.listas.clientes.isEmpty());
    // the tree view says the same where it stops
    if (ficheiro.isEmpty())
        return;
    QBuffer b(&ficheiro);
    QVERIFY(b.open(QIODevice::ReadOnly));
    const ArvoreXml a = LerArvoreXml(b, ficheiro.size());
    QVERIFY2(a.erro.startsWith(QStringLiteral("Linha %1: ").arg(r.linhaErro)), qPrintable(a.erro + QStringLiteral(" / ") + r.erro));
    QVERIFY2(!a.erro.contains(ingles), qPrintable(a.erro));
}

void TstSaftLeitura::textosLimitadosEProgresso()
{
    QFile f(Fixture);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const qint64 tamanho = f.size();

    ProgressoGravado p;
    OpcoesLeitura o;
    o.limiteTextos = 1000;
    SaftInvoicingReader leitor(o);
    leitor.setProgresso(&p);
    const ResultadoLeitura r = leitor.lerFicheiro(Fixture);
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(p.maximo, tamanho);
    QCOMPARE(p.ultima, tamanho);
    QVERIFY(p.terminado);
    QVERIFY(r.textosCortados);
    QVERIFY(r.textoOriginal.toUtf8().size() <= 1000);
    QVERIFY(r.textoOriginal.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>")));
    QVERIFY(r.textoOriginal.contains(QStringLiteral("Demonstração")));
    QVERIFY(r.textoProcessado.startsWith(QStringLiteral("<AuditFile>\n  <Header>\n    <AuditFileVersion>1.04_01</AuditFileVersion>")));
    QVERIFY(r.textoProcessado.toUtf8().size() <= 1000);

    o.limiteTextos = 4 * 1024 * 1024;
    const ResultadoLeitura inteiro = SaftInvoicingReader(o).lerFicheiro(Fixture);
    QVERIFY(!inteiro.textosCortados);
    QVERIFY(inteiro.textoOriginal.endsWith(QStringLiteral("</AuditFile>\r\n")));
    QVERIFY(inteiro.textoProcessado.endsWith(QStringLiteral("</AuditFile>")));
    QVERIFY(!inteiro.textoProcessado.contains(QStringLiteral("xmlns")));
}

void TstSaftLeitura::comentariosNaoFicamEmMemoria_data()
{
    QTest::addColumn<QByteArray>("peca");
    QTest::addColumn<int>("megas");
    // 300 MB as the fault was found with (a few seconds); the other forms at a third of it.
    QTest::newRow("comentários") << QByteArray("<!-- c -->\n") << 300;
    QTest::newRow("instruções") << QByteArray("<?p d?>\n") << 100;
    QTest::newRow("comentários colados") << QByteArray("<!---->") << 100;
}

// A file of hundreds of MB of comments or instructions inside the root element, written to disk
// as it is made, is read within a fixed bound of memory; the lists are those of the file without
// them.
void TstSaftLeitura::comentariosNaoFicamEmMemoria()
{
    QFETCH(QByteArray, peca);
    QFETCH(int, megas);
    const qint64 Tamanho = qint64(megas) * 1024 * 1024;
    const QByteArray saft = Escrever(Forma::UmaLinha);
    const qsizetype depoisDaRaiz = saft.indexOf('>', saft.indexOf("<AuditFile")) + 1;
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("comentarios.xml"));
    {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(saft.left(depoisDaRaiz)) == depoisDaRaiz);
        const QByteArray bloco = peca.repeated(1024 * 1024 / peca.size());
        for (qint64 escritos = 0; escritos < Tamanho; escritos += bloco.size())
            QVERIFY2(f.write(bloco) == bloco.size(), qPrintable(f.errorString()));
        QVERIFY(f.write(saft.mid(depoisDaRaiz)) == saft.size() - depoisDaRaiz);
    }
    testsupport::resetPeakMemory();
    const qint64 antes = testsupport::peakMemoryMB();
    QElapsedTimer t;
    t.start();
    const ResultadoLeitura r = SaftInvoicingReader().lerFicheiro(caminho);
    const qint64 pico = testsupport::peakMemoryMB();
    qInfo("%d MB lidos em %lld ms, pico de memória %lld MB (antes %lld MB)", megas, t.elapsed(), pico, antes);
    QVERIFY2(r.lido, qPrintable(r.erro));
    QCOMPARE(Descrever(r.listas), Descrever(ler(saft).listas));
    if (testsupport::peakMemoryIsMeaningful())
        QVERIFY2(pico < 256, qPrintable(QString::number(pico)));
}

void TstSaftLeitura::emPedacosComoNumaPassagem_data()
{
    QTest::addColumn<QByteArray>("ficheiro");
    QTest::addColumn<int>("divide");   // 1: read in pieces, 0: in one pass, -1: either
    auto bytes = [](const std::function<void(Grande &)> &mudar) {
        Grande g;
        mudar(g);
        return g.escrever();
    };
    auto mau = [](int alvo, const char *de, const char *para) {
        return [=](int i, QString s) { return i == alvo ? s.replace(QLatin1String(de), QLatin1String(para)) : s; };
    };
    QTest::newRow("UTF-8, CRLF e indentado") << bytes([](Grande &) {}) << 1;
    QTest::newRow("Windows-1252") << bytes([](Grande &g) { g.windows1252 = true; }) << 1;
    QTest::newRow("numa só linha") << bytes([](Grande &g) { g.umaLinha = true; }) << 1;
    QTest::newRow("prefixo de espaço de nomes") << bytes([](Grande &g) { g.prefixo = QStringLiteral("saft:"); }) << 1;
    QTest::newRow("um só documento") << bytes([](Grande &g) {
        g.faturas = 1;
        g.pagamentos = 0;
    }) << 1;
    auto comentarios = [](const char *entre, const char *dentro) {
        return [=](Grande &g) {
            g.entre = [=](int i) { return i % 4 == 1 ? QString::fromUtf8(entre) : QString(); };
            g.fatura = [=](int i, QString s) {
                return i % 5 == 2 ? s.replace(QLatin1String("<InvoiceType>FT"), QLatin1String("<InvoiceType>") + QLatin1String(dentro)) : s;
            };
        };
    };
    QTest::newRow("comentários, instruções e CDATA") << bytes(comentarios("<!-- nota --><?x y?>", "<![CDATA[F]]>T<!-- x -->")) << 1;
    // A cut may fall on these: that piece does not read, and the file is read in one pass.
    QTest::newRow("comentários, instruções e CDATA com <Invoice>")
        << bytes(comentarios("<!-- <Invoice> --><?x <Invoice>?>", "<![CDATA[FT<Invoice>]]><!-- <Invoice> -->")) << -1;
    QTest::newRow("bytes inválidos dentro e à volta dos documentos") << bytes([](Grande &g) {
        g.cabecaExtra = "<!-- \xFF -->\r\n";
        // and between the runs and after them, where the lines are the rest's
        g.depoisDasFaturas = QStringLiteral("<!-- \x01 -->\r\n");
        g.noFim = QStringLiteral("<MasterFiles>\r\n<Customer><CustomerID>Z\x02</CustomerID></Customer>\r\n</MasterFiles>\r\n");
        g.entre = [](int i) { return i % 3 == 0 ? QStringLiteral("\x01") : QString(); };
        g.fatura = [](int i, QString s) { return i % 4 == 0 ? s.replace(QLatin1String("FT A/"), QStringLiteral("FT\x02A/")) : s; };
    }) << 1;
    QTest::newRow("bytes inválidos em Windows-1252") << bytes([](Grande &g) {
        g.windows1252 = true;
        g.entre = [](int i) { return i % 2 ? QStringLiteral("\x01") : QString(); };
    }) << 1;
    QTest::newRow("UTF-8 que não o é") << [] {
        QByteArray b = Grande().escrever();
        return b.replace("A\xC3\xA7or1<", "A\xE7or1<").replace("A\xC3\xA7or2", "A\xC3or2");
    }() << 1;
    QTest::newRow("comentário com o fim da secção entre os documentos") << bytes([](Grande &g) {
        g.entre = [](int i) { return i == 20 ? QStringLiteral("<!-- </SalesInvoices> -->") : QString(); };
    }) << 1;
    QTest::newRow("comentário com o fim da secção depois dela")
        << bytes([](Grande &g) { g.depoisDasFaturas = QStringLiteral("<!-- </SalesInvoices> -->"); }) << 0;
    QTest::newRow("duas secções de documentos de venda") << bytes([](Grande &g) {
        g.depoisDasFaturas = QStringLiteral("<SalesInvoices><Invoice><InvoiceNo>FT B/1</InvoiceNo><InvoiceDate>2019-02-02</InvoiceDate>"
                                            "</Invoice></SalesInvoices>");
    }) << -1;
    QTest::newRow("outro elemento entre os documentos") << bytes([](Grande &g) {
        g.entre = [](int i) { return i == 17 ? QStringLiteral("<NumberOfEntries>3</NumberOfEntries>") : QString(); };
    }) << 0;
    QTest::newRow("valor que não converte no primeiro documento") << bytes([&](Grande &g) { g.fatura = mau(0, "75.01", "7,5"); }) << 0;
    QTest::newRow("valor que não converte num do meio") << bytes([&](Grande &g) { g.fatura = mau(13, "75.02", "1e3"); }) << 0;
    QTest::newRow("valor que não converte no último") << bytes([&](Grande &g) { g.fatura = mau(29, "2019-", "19-"); }) << 0;
    QTest::newRow("recibo sem data") << bytes([&](Grande &g) { g.pagamento = mau(5, "TransactionDate", "Outra"); }) << 0;
    QTest::newRow("fechos trocados num documento") << bytes([&](Grande &g) { g.fatura = mau(11, "</Tax>", "</Line>"); }) << 0;
    QTest::newRow("entidade não declarada") << bytes([&](Grande &g) { g.fatura = mau(8, "FT A/", "&xxe;"); }) << 0;
    QTest::newRow("montante fora do intervalo") << bytes([&](Grande &g) { g.fatura = mau(16, "75.01", "922337203685477"); }) << 0;
    QTest::newRow("cortado a meio de um documento") << Grande().escrever().left(Grande().escrever().indexOf("FT A/21") + 3) << 0;
    // The end of a comment or an instruction is searched for in growing windows (4 KB, then
    // 8 KB): these ends straddle a window's border.
    for (const int tamanho : {4093, 4094, 4095, 12284, 12285}) {
        QTest::addRow("comentário de %d caracteres", tamanho) << bytes([=](Grande &g) {
            g.cabecaExtra = "<!--" + QByteArray(tamanho, 'c') + "-->";
        }) << 1;
        QTest::addRow("instrução de %d caracteres", tamanho + 1) << bytes([=](Grande &g) {
            g.cabecaExtra = "<?x" + QByteArray(tamanho, 'i') + "?>";
        }) << 1;
    }
    QTest::newRow("instrução com o nome da divisão") << bytes([](Grande &g) { g.cabecaExtra = "<?calvinor-divisao?>"; }) << 0;
    QTest::newRow("DOCTYPE") << bytes([](Grande &g) { g.cabecaExtra = "<!DOCTYPE AuditFile>"; }) << 0;
}

// The same file read in pieces by several threads, cut wherever the pieces' size falls, gives
// what the reading in one pass gives, refusal, message and lines included.
void TstSaftLeitura::emPedacosComoNumaPassagem()
{
    QFETCH(QByteArray, ficheiro);
    QFETCH(int, divide);
    SaftInvoicingReader umaPassagem;
    umaPassagem.setDivisao(DivisaoLeitura{qint64(1) << 40, 0, 1});
    const ResultadoLeitura esperado = umaPassagem.lerBytes(ficheiro, QStringLiteral("teste.xml"));
    QCOMPARE(esperado.pedacos, 0);
    if (divide == 1)
        QVERIFY2(esperado.lido, qPrintable(esperado.erro));
    else if (!esperado.lido)
        QVERIFY(!esperado.erro.isEmpty());
    for (const qint64 pedaco : {qint64(1), qint64(900), qint64(5000)}) {
        SaftInvoicingReader emPedacos;
        emPedacos.setDivisao(DivisaoLeitura{0, pedaco, 3});
        const ResultadoLeitura r = emPedacos.lerBytes(ficheiro, QStringLiteral("teste.xml"));
        QCOMPARE(Tudo(r), Tudo(esperado));
        if (divide == 1)
            QVERIFY2(r.pedacos >= (pedaco == 1 && ficheiro.size() > 10000 ? 10 : 1), qPrintable(QString::number(r.pedacos)));
        else if (divide == 0)
            QCOMPARE(r.pedacos, 0);
    }
}

// The texts for showing and the bar are those of the reading in one pass.
void TstSaftLeitura::emPedacosTextosEProgresso()
{
    Grande g;
    g.faturas = 200;
    g.windows1252 = true;
    const QByteArray ficheiro = g.escrever();
    for (const qint64 limite : {qint64(3000), qint64(ficheiro.size() * 2)}) {
        OpcoesLeitura o;
        o.limiteTextos = limite;
        SaftInvoicingReader umaPassagem(o);
        umaPassagem.setDivisao(DivisaoLeitura{qint64(1) << 40, 0, 1});
        const ResultadoLeitura esperado = umaPassagem.lerBytes(ficheiro);
        ProgressoGravado p;
        SaftInvoicingReader emPedacos(o);
        emPedacos.setDivisao(DivisaoLeitura{0, 2000, 4});
        emPedacos.setProgresso(&p);
        const ResultadoLeitura r = emPedacos.lerBytes(ficheiro);
        QVERIFY(r.pedacos > 10);
        QCOMPARE(Tudo(r), Tudo(esperado));
        QCOMPARE(r.textoOriginal, esperado.textoOriginal);
        QCOMPARE(r.textoProcessado, esperado.textoProcessado);
        QCOMPARE(r.textosCortados, esperado.textosCortados);
        QCOMPARE(r.textosCortados, limite < ficheiro.size());
        QCOMPARE(p.maximo, ficheiro.size());
        QCOMPARE(p.ultima, ficheiro.size());
        QVERIFY(p.passos > 10);
        QVERIFY(p.terminado);
    }
    // From a file on disk, mapped and let go of piece by piece.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("grande.xml"));
    {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(ficheiro), ficheiro.size());
    }
    SaftInvoicingReader umaPassagem;
    umaPassagem.setDivisao(DivisaoLeitura{qint64(1) << 40, 0, 1});
    SaftInvoicingReader emPedacos;
    emPedacos.setDivisao(DivisaoLeitura{0, 5000, 4});
    const ResultadoLeitura r = emPedacos.lerFicheiro(caminho);
    QVERIFY(r.pedacos > 10);
    QCOMPARE(Tudo(r), Tudo(umaPassagem.lerFicheiro(caminho)));
}

QTEST_GUILESS_MAIN(TstSaftLeitura)
#include "tst_saftleitura.moc"
