#pragma once
// Reads the bytes of a written SAF-T (PT) accounting file, independently of the code that wrote
// them, and lists every way it breaks the layout or its own figures.
#include "platform/sys/codepage.h"
#include "platform/sys/montante.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

// One Transaction element as written, with the sums of its lines.
struct TransacaoLida {
    QString diario, id, periodo, data, arquivo;
    Montante debito, credito;
    int linhas = 0;
};

struct LeituraSaft {
    QStringList falhas;
    QList<TransacaoLida> transacoesLidas;
    qint64 transacoes = 0, linhas = 0;
    Montante totalDebito, totalCredito;
    Montante somaDebitos, somaCreditos;   // of the lines
    Montante movimentoDebitoGM, movimentoCreditoGM;   // closing less opening of the GM accounts
    QSet<QString> contas, clientes, fornecedores, transacaoIds;
    QMap<QString, QString> valores;       // the last value of each element name

    void falha(const QString &t) { falhas << t; }
};

inline Montante valorSaft(LeituraSaft &r, const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^\\d+\\.\\d\\d$"));
    if (!re.match(t).hasMatch())
        r.falha(QStringLiteral("valor mal escrito: ") + t);
    return Montante::parse(t).value_or(Montante());
}

inline LeituraSaft lerSaft(const QByteArray &bytes)
{
    LeituraSaft r;
    const QByteArray inicio = "<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n"
                              "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\" "
                              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n";
    if (!bytes.startsWith(inicio))
        r.falha(QStringLiteral("linhas 1-2 diferentes: ") + QString::fromLatin1(bytes.left(160)));
    if (!bytes.endsWith("\r\n</AuditFile>\r\n"))
        r.falha(QStringLiteral("não acaba em </AuditFile> CR LF"));
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1))
        if (i == 0 || bytes[i - 1] != '\r') {
            r.falha(QStringLiteral("fim de linha sem CR no byte %1").arg(i));
            break;
        }
    QString texto = codepage::decode(bytes, "WINDOWS-1252");
    texto.replace(0, texto.indexOf(QLatin1String("?>")) + 2, QStringLiteral("<?xml version=\"1.0\"?>"));

    struct Conta { QString id, categoria, agrupamento; bool taxonomia = false; Montante abD, abC, feD, feC; };
    Conta conta;
    QStringList agrupamentos, linhasConta, transTerceiros;
    QString terceiroTransacao, diario;
    QXmlStreamReader x(texto);
    QStringList caminho;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            caminho << x.name().toString();
            if (x.name() == QLatin1String("Account"))
                conta = Conta();
            else if (x.name() == QLatin1String("Transaction"))
                r.transacoesLidas << TransacaoLida{diario, {}, {}, {}, {}, {}, {}, 0};
            continue;
        }
        if (x.isEndElement()) {
            const QString nome = caminho.takeLast();
            if (nome == QLatin1String("Account")) {
                r.contas.insert(conta.id);
                const bool gm = conta.categoria == QLatin1String("GM");
                if (conta.taxonomia != gm)
                    r.falha(QStringLiteral("TaxonomyCode e GM na conta ") + conta.id);
                if (conta.agrupamento.isEmpty() != (conta.categoria == QLatin1String("GR")))
                    r.falha(QStringLiteral("GroupingCode e GR na conta ") + conta.id);
                if (!conta.agrupamento.isEmpty())
                    agrupamentos << conta.agrupamento;
                if (gm) {
                    r.movimentoDebitoGM += conta.feD - conta.abD;
                    r.movimentoCreditoGM += conta.feC - conta.abC;
                }
            } else if (nome == QLatin1String("Transaction")) {
                ++r.transacoes;
            }
            continue;
        }
        if (!x.isCharacters() || x.isWhitespace() || caminho.isEmpty())
            continue;
        const QString nome = caminho.last();
        const QString pai = caminho.size() > 1 ? caminho[caminho.size() - 2] : QString();
        const QString v = x.text().toString();
        r.valores[nome] = v;
        if (pai == QLatin1String("Account")) {
            if (nome == QLatin1String("AccountID")) conta.id = v;
            else if (nome == QLatin1String("GroupingCategory")) conta.categoria = v;
            else if (nome == QLatin1String("GroupingCode")) conta.agrupamento = v;
            else if (nome == QLatin1String("TaxonomyCode")) conta.taxonomia = true;
            else if (nome == QLatin1String("OpeningDebitBalance")) conta.abD = valorSaft(r, v);
            else if (nome == QLatin1String("OpeningCreditBalance")) conta.abC = valorSaft(r, v);
            else if (nome == QLatin1String("ClosingDebitBalance")) conta.feD = valorSaft(r, v);
            else if (nome == QLatin1String("ClosingCreditBalance")) conta.feC = valorSaft(r, v);
        } else if (pai == QLatin1String("Customer") && nome == QLatin1String("CustomerID")) {
            r.clientes.insert(v);
        } else if (pai == QLatin1String("Supplier") && nome == QLatin1String("SupplierID")) {
            r.fornecedores.insert(v);
        } else if (pai == QLatin1String("GeneralLedgerEntries")) {
            if (nome == QLatin1String("TotalDebit")) r.totalDebito = valorSaft(r, v);
            if (nome == QLatin1String("TotalCredit")) r.totalCredito = valorSaft(r, v);
        } else if (pai == QLatin1String("Journal") && nome == QLatin1String("JournalID")) {
            diario = v;
        } else if (pai == QLatin1String("Transaction")) {
            TransacaoLida &t = r.transacoesLidas.last();
            if (nome == QLatin1String("TransactionID")) t.id = v;
            else if (nome == QLatin1String("Period")) t.periodo = v;
            else if (nome == QLatin1String("TransactionDate")) t.data = v;
            else if (nome == QLatin1String("DocArchivalNumber")) t.arquivo = v;
            if (nome == QLatin1String("TransactionID") && !r.transacaoIds.contains(v)) {
                r.transacaoIds.insert(v);
            } else if (nome == QLatin1String("TransactionID")) {
                r.falha(QStringLiteral("TransactionID repetido: ") + v);
            } else if (nome == QLatin1String("CustomerID") || nome == QLatin1String("SupplierID")) {
                transTerceiros << nome + QLatin1Char(':') + v;
            }
        } else if (pai == QLatin1String("DebitLine") || pai == QLatin1String("CreditLine")) {
            TransacaoLida &t = r.transacoesLidas.last();
            if (nome == QLatin1String("AccountID")) {
                linhasConta << v;
                ++r.linhas;
                ++t.linhas;
            } else if (nome == QLatin1String("DebitAmount")) {
                const Montante m = valorSaft(r, v);
                r.somaDebitos += m;
                t.debito += m;
            } else if (nome == QLatin1String("CreditAmount")) {
                const Montante m = valorSaft(r, v);
                r.somaCreditos += m;
                t.credito += m;
            }
        }
    }
    if (x.hasError())
        r.falha(QStringLiteral("XML: ") + x.errorString());
    if (r.valores.value(QStringLiteral("NumberOfEntries")) != QString::number(r.transacoes))
        r.falha(QStringLiteral("NumberOfEntries %1, transações %2").arg(r.valores.value(QStringLiteral("NumberOfEntries"))).arg(r.transacoes));
    if (r.totalDebito != r.somaDebitos || r.totalCredito != r.somaCreditos)
        r.falha(QStringLiteral("totais %1/%2, linhas %3/%4")
                    .arg(r.totalDebito.toPlainString(2), r.totalCredito.toPlainString(2), r.somaDebitos.toPlainString(2),
                         r.somaCreditos.toPlainString(2)));
    for (const QString &c : std::as_const(agrupamentos))
        if (!r.contas.contains(c))
            r.falha(QStringLiteral("GroupingCode sem conta: ") + c);
    for (const QString &c : std::as_const(linhasConta))
        if (!r.contas.contains(c))
            r.falha(QStringLiteral("linha numa conta não exportada: ") + c);
    for (const QString &t : std::as_const(transTerceiros)) {
        const QString id = t.section(QLatin1Char(':'), 1);
        if (!(t.startsWith(QLatin1String("Customer")) ? r.clientes : r.fornecedores).contains(id))
            r.falha(QStringLiteral("terceiro da transação sem ficha: ") + t);
    }
    return r;
}

// xmllint's own verdict against the schema: empty when valid.
inline QString xmllint(const QString &ficheiro, const QString &esquema)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), esquema, ficheiro});
    if (!p.waitForFinished(120000))
        return QStringLiteral("xmllint não terminou");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError()).left(2000);
}
