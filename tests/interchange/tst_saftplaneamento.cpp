// The SAF-T invoicing planner: each kind of document gives its lines under one number, skipped
// records take none and say why, customers whose numbers collide keep accounts of their own, every
// document of a customer finds the party and account its kind and customer number give, and the
// settings keep their keys and the journal by its code.
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "interchange/saftfaturacao/contassaft.h"
#include "interchange/saftfaturacao/planeamentosaft.h"
#include "saft_listas_teste.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace saftfaturacao;
using importacao::DocumentoPlaneado;
using importacao::PlanoImportacao;

using Guardadas = QHash<QString, QString>;

namespace {

// The customers every sales case uses.
QList<Cliente> clientesBase()
{
    return {cliente(QStringLiteral("0"), QStringLiteral("999999990"), QStringLiteral("PT"), QStringLiteral("Consumidor final")),
            cliente(QStringLiteral("1"), QStringLiteral("501234560"), QStringLiteral("PT"), QStringLiteral("Um, Lda")),
            cliente(QStringLiteral("2"), QStringLiteral("ESB12345678"), QStringLiteral("es"), QStringLiteral("Dos SL")),
            cliente(QStringLiteral("3"), QStringLiteral("12345"), QStringLiteral("BR"), QStringLiteral("Três Ltda")),
            cliente(QStringLiteral("4"), QStringLiteral("502345670"), QString(), QStringLiteral("Quatro"))};
}

// Options shared by every plan: the year 2019, the first document number 70001 that `vendas` reads
// back from the plan, and the list of EU countries that `PaisesUEList` gives.
OpcoesIntegracao opcoes()
{
    OpcoesIntegracao o;
    o.ano = 2019;
    o.primeiroNumero = 70001;
    o.paisesUE = PaisesUEList();
    return o;
}

// Journal 10 is what each planned line must carry in `vendas`. Every other account is left at the
// `ContasSaft` defaults, so 243313 and 243311 are the VAT accounts `definicoes` reads from an
// empty file.
ContasSaft contas()
{
    ContasSaft c;
    c.diario = 10;
    return c;
}

// `valor()` unwraps the planner's result directly, so this helper only suits cases expected to
// succeed. `segundaColisaoRecusa` keeps the raw result instead, to check its error. `guardado`
// maps an account code to the tax number already stored for it, or nothing.
PlanoImportacao planear(const Listas &l, ContribGuardado guardado = {})
{
    return SaftInvoicingPlanner(contas(), opcoes(), std::move(guardado)).planear(l).valor();
}

// Skipped records stay in `documentos` with notes but no lines. Filtering them out leaves only the
// documents that post and so take a number.
QList<DocumentoPlaneado> comLinhas(const PlanoImportacao &p)
{
    QList<DocumentoPlaneado> r;
    for (const DocumentoPlaneado &d : p.documentos)
        if (!d.linhas.isEmpty())
            r << d;
    return r;
}

// Renders each line as side, account and value rounded to two places, joined by " | ". For
// example, a debit of 123 to 2111100000001 reads "D 2111100000001 123.00".
QString linhas(const DocumentoPlaneado &d)
{
    QStringList r;
    for (const importacao::LinhaPlaneada &l : d.linhas)
        r << QStringLiteral("%1 %2 %3").arg(l.debito ? QStringLiteral("D") : QStringLiteral("C"), l.conta, l.valor.toPlainString(2));
    return r.join(QStringLiteral(" | "));
}

// Gathers the notes of all documents in order, whether or not they have lines, so a skip or a
// collision warning is counted once wherever it lands.
QStringList notas(const PlanoImportacao &p)
{
    QStringList r;
    for (const DocumentoPlaneado &d : p.documentos)
        r << d.notas;
    return r;
}

} // namespace

class TstSaftPlaneamento : public QObject {
    Q_OBJECT
private slots:
    void vendas_data();
    void vendas();
    void clientesPrimeiro();
    void saltados_data();
    void saltados();
    void recibo();
    void documentosDoMesmoCliente_data();
    void documentosDoMesmoCliente();
    void contasQueColidem_data();
    void contasQueColidem();
    void segundaColisaoRecusa();
    void numerosUsadosRecusam();
    void outrosAnos();
    void definicoes();
    void diarioPadrao_data();
    void diarioPadrao();
};

void TstSaftPlaneamento::vendas_data()
{
    QTest::addColumn<Fatura>("f");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("equilibrado");
    const QString nor = QStringLiteral("incNOR=100.00 ivaNOR=23.00");
    const QString v = QStringLiteral(" | C 71113 100.00 | C 243313 23.00");
    QTest::newRow("FT a 23 %") << fatura("FT", "1", nor, "100.00", "23.00", "123.00")
                                << QStringLiteral("D 2111100000001 123.00") + v << true;
    QTest::newRow("FT mercadorias e serviço isento")
        << fatura("FT", "1", nor + QStringLiteral(" incISE_S=50.00"), "150.00", "23.00", "173.00")
        << QStringLiteral("D 2111100000001 173.00") + v + QStringLiteral(" | C 721 50.00") << true;
    // Customer 0 takes no customer account: the total is debited to 111 at once. An FR of a real
    // customer instead posts to the customer and then settles it, with D 111 and C the same
    // account for the same 123.00.
    QTest::newRow("FR do cliente 0") << fatura("FR", "0", nor, "100.00", "23.00", "123.00") << QStringLiteral("D 111 123.00") + v << true;
    QTest::newRow("FR com cliente") << fatura("FR", "1", nor, "100.00", "23.00", "123.00")
                                    << QStringLiteral("D 2111100000001 123.00") + v
            + QStringLiteral(" | D 111 123.00 | C 2111100000001 123.00") << true;
    QTest::newRow("FS com cliente") << fatura("FS", "1", nor, "100.00", "23.00", "123.00") << QStringLiteral("D 111 123.00") + v << true;
    QTest::newRow("ND com cliente") << fatura("ND", "1", nor, "100.00", "23.00", "123.00")
                                    << QStringLiteral("D 2111100000001 123.00") + v << true;
    QTest::newRow("ND sem cliente") << fatura("ND", "0", nor, "100.00", "23.00", "123.00") << QStringLiteral("D 111 123.00") + v << true;
    // A credit note mirrors the invoice: the customer is credited and the base and VAT are
    // debited, to 71713 and 24341 rather than to the sales accounts.
    QTest::newRow("NC com cliente") << fatura("NC", "1", nor, "100.00", "23.00", "123.00")
                                    << QStringLiteral("C 2111100000001 123.00 | D 71713 100.00 | D 24341 23.00") << true;
    QTest::newRow("NC sem cliente, serviços") << fatura("NC", "0", QStringLiteral("incRED_S=10.00 ivaRED_S=0.60"), "10.00", "0.60", "10.60")
                                              << QStringLiteral("C 111 10.60 | D 71711 10.00 | D 24341 0.60") << true;
    // Customer 2's country is given as lower-case "es", yet the account takes prefix 21112 rather
    // than the 21111 of PT. Customer 4 has no country and falls back to 21111.
    QTest::newRow("FT de Espanha") << fatura("FT", "2", nor, "100.00", "23.00", "123.00")
                                   << QStringLiteral("D 2111200000002 123.00") + v << true;
    QTest::newRow("FT do Brasil") << fatura("FT", "3", nor, "100.00", "23.00", "123.00")
                                  << QStringLiteral("D 2111300000003 123.00") + v << true;
    QTest::newRow("FT sem país") << fatura("FT", "4", nor, "100.00", "23.00", "123.00")
                                 << QStringLiteral("D 2111100000004 123.00") + v << true;
    // One rate: the document's own totals, not the buckets.
    QTest::newRow("taxa única de serviços") << fatura("FT", "1", QStringLiteral("incINT_S=99.995 ivaINT_S=13.004"), "100.01", "13.00", "113.01")
                                            << QStringLiteral("D 2111100000001 113.01 | C 721 100.01 | C 243312 13.00") << true;
    // Two rates: each bucket as shown; the rounding difference stays in the document.
    QTest::newRow("duas taxas") << fatura("FT", "1", QStringLiteral("incRED=10.005 ivaRED=0.6003 incNOR=100.00 ivaNOR=23.00"), "110.01",
                                          "23.60", "133.61")
                                << QStringLiteral("D 2111100000001 133.61 | C 71111 10.01 | C 243311 0.60") + v << true;
    // incRED has no matching VAT, and the ISE base is negative, so both are left out and only NOR
    // is credited. Credits then total 123.00 against the 128.00 debit, which is why the row
    // expects an unbalanced document.
    QTest::newRow("par incompleto e valor negativo")
        << fatura("FT", "1", QStringLiteral("incRED=10.00 incNOR=100.00 ivaNOR=23.00 incISE=-5.00"), "105.00", "23.00", "128.00")
        << QStringLiteral("D 2111100000001 128.00") + v << false;
}

// Plans a single invoice and checks four things: its one set of lines, that every line carries the
// date and journal, that the balance matches the row, and that the party fields match.
void TstSaftPlaneamento::vendas()
{
    QFETCH(Fatura, f);
    QFETCH(QString, esperado);
    QFETCH(bool, equilibrado);
    Listas l;
    l.clientes = clientesBase();
    l.faturas = {f};
    const PlanoImportacao p = planear(l);
    const QList<DocumentoPlaneado> docs = comLinhas(p);
    QCOMPARE(docs.size(), 1);
    QCOMPARE(linhas(docs[0]), esperado);
    Montante debitos, creditos;
    for (const importacao::LinhaPlaneada &x : docs[0].linhas) {
        (x.debito ? debitos : creditos) += x.valor;
        // Every line takes the document's own date, 20 May 2019, split into month and day, plus
        // journal 10 from `contas()`. Its description ends with the invoice number.
        QCOMPARE(x.mes, 5);
        QCOMPARE(x.dia, 20);
        QCOMPARE(x.diario, 10);
        QCOMPARE(x.dataDocumento, QDate(2019, 5, 20));
        QVERIFY(x.descricao.endsWith(QLatin1Char(' ') + f.invoiceNo));
    }
    QCOMPARE(debitos == creditos, equilibrado);
    // The party on the lines: the customer's, or none for customer 0.
    const importacao::LinhaPlaneada &x = docs[0].linhas.first();
    // A numbered customer puts its tax number on the line, and `fullNif` is the line's country
    // code prefixed to it. Customer 0 leaves the tax number empty and the country PT.
    if (f.numeroCliente > 0) {
        const Cliente *c = l.clientePorId(f.customerID);
        QCOMPARE(x.contrib, c->customerTaxID);
        QCOMPARE(x.fullNif, x.pais + c->customerTaxID);
    } else {
        QCOMPARE(x.pais, QStringLiteral("PT"));
        QVERIFY(x.contrib.isEmpty());
    }
    // Every sales plan asks the core to refuse numbers already in use, and carries 70001 from the
    // options as its first number.
    QVERIFY(p.recusarNumerosUsados);
    QCOMPARE(p.primeiroNumero, 70001);
}

// With no documents at all, the plan still lists a party for each of the five customers in file
// order. That includes customer 0, whose account ends in 00000000.
void TstSaftPlaneamento::clientesPrimeiro()
{
    Listas l;
    l.clientes = clientesBase();
    const PlanoImportacao p = planear(l);
    QCOMPARE(p.partes.size(), 5);
    QStringList codigos;
    for (const importacao::Parte &x : p.partes) {
        codigos << x.codigo + QLatin1Char(' ') + x.pais;
        QVERIFY(x.completa);
    }
    // The codes are a prefix followed by the customer number padded to eight digits, the default
    // `digitos`. PT and customers without a country take 21111, Spain 21112, Brazil 21113, and the
    // country code is upper-cased.
    QCOMPARE(codigos, QStringList({"2111100000000 PT", "2111100000001 PT", "2111200000002 ES", "2111300000003 BR", "2111100000004 PT"}));
    QCOMPARE(p.partes[2].contrib, QStringLiteral("ESB12345678"));
    // `numGes` holds the customer number parsed from CustomerID, here 3 for the Brazilian
    // customer.
    QCOMPARE(*p.partes[3].numGes, 3);
}

// Each row holds one record that must be skipped, either an invoice or a payment, and the single
// note its skip should leave.
void TstSaftPlaneamento::saltados_data()
{
    QTest::addColumn<Fatura>("f");
    QTest::addColumn<Pagamento>("pg");
    QTest::addColumn<QString>("nota");
    const Fatura ft = fatura("FT", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00");
    const Pagamento rg = pagamento(QStringLiteral("RG 1"), QStringLiteral("1"), "123.00");
    // The three invoice rows differ from the good invoice only by status A or F, or by type GT.
    // The note still names the record by its FT A/1 reference.
    Fatura anulada = ft, faturada = ft, guia = ft;
    anulada.invoiceStatus = QStringLiteral("A");
    faturada.invoiceStatus = QStringLiteral("F");
    guia.invoiceType = QStringLiteral("GT");
    QTest::newRow("A") << anulada << Pagamento() << QStringLiteral(" - Documento FT A/1 não importado: anulado (Status = A)");
    QTest::newRow("F") << faturada << Pagamento()
                       << QStringLiteral(" - Documento FT A/1 não importado: facturado noutro documento (Status = F)");
    QTest::newRow("GT") << guia << Pagamento() << QStringLiteral(" - Documento FT A/1 não importado: tipo \"GT\"");
    QTest::newRow("RC") << Fatura() << pagamento(QStringLiteral("RC 1"), QStringLiteral("1"), "10.00", QStringLiteral("RC"))
                        << QStringLiteral(" - Recibo RC 1 não importado: recibo de IVA de caixa (RC)");
    QTest::newRow("recibo anulado") << Fatura() << pagamento(QStringLiteral("RG 2"), QStringLiteral("1"), "10.00", QStringLiteral("RG"), QStringLiteral("A"))
                                    << QStringLiteral(" - Recibo RG 2 não importado: anulado (Status = A)");
    Q_UNUSED(rg);
}

// A good FT of customer 1 is always added next to the skipped record. Empty `Fatura()` or
// `Pagamento()` values mark the side a row does not use.
void TstSaftPlaneamento::saltados()
{
    QFETCH(Fatura, f);
    QFETCH(Pagamento, pg);
    QFETCH(QString, nota);
    Listas l;
    l.clientes = clientesBase();
    if (!f.invoiceType.isEmpty())
        l.faturas << f;
    l.faturas << fatura("FT", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00");
    if (!pg.paymentRefNo.isEmpty())
        l.pagamentos << pg;
    const PlanoImportacao p = planear(l);
    // Only the good invoice has lines, so it alone takes a number; the skip is said in its place.
    QCOMPARE(comLinhas(p).size(), 1);
    QCOMPARE(notas(p), QStringList{nota});
    // The count stays at 1 in every row, so the skipped record is never counted as outside 2018.
    // Only the good invoice is.
    const ForaDoAno fora = DocumentosForaDoAno(l, 2018);
    QCOMPARE(fora.quantos, 1);
}

// One invoice and two receipts: RG 7 of the Spanish customer 2, and RG 8 of customer 0. Setting
// `preRec` to 21119 sets the receipt prefix.
void TstSaftPlaneamento::recibo()
{
    Listas l;
    l.clientes = clientesBase();
    l.faturas << fatura("FT", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00");
    l.pagamentos << pagamento(QStringLiteral("RG 7"), QStringLiteral("2"), "50.0050") << pagamento(QStringLiteral("RG 8"), QStringLiteral("0"), "9.00");
    ContasSaft c = contas();
    c.preRec = QStringLiteral("21119");
    const PlanoImportacao p = SaftInvoicingPlanner(c, opcoes(), {}).planear(l).valor();
    const QList<DocumentoPlaneado> docs = comLinhas(p);
    QCOMPARE(docs.size(), 3);
    // Spain keeps the EU prefix; the receipt's own date, in its own month.
    QCOMPARE(linhas(docs[1]), QStringLiteral("C 2111200000002 50.01 | D 111 50.01"));
    // The receipt value keeps its full precision of 50.005. Only the two-place rendering shows
    // 50.01. Its month and day come from the receipt's own date, 15 March, not from the invoice's.
    QCOMPARE(docs[1].linhas[0].valor, m("50.005"));
    QCOMPARE(docs[1].linhas[0].mes, 3);
    QCOMPARE(docs[1].linhas[0].dia, 15);
    QCOMPARE(docs[1].linhas[0].descricao, QStringLiteral("RC: RG 7"));
    QCOMPARE(docs[1].abrir.size(), 1);
    // Customer 0's receipt still takes a customer-style account, the receipt prefix 21119 followed
    // by eight zeros.
    QCOMPARE(linhas(docs[2]), QStringLiteral("C 2111900000000 9.00 | D 111 9.00"));
}

void TstSaftPlaneamento::documentosDoMesmoCliente_data()
{
    QTest::addColumn<QList<Cliente>>("clientes");
    // "FT 2", or "FT 2 0" with the customer number the document gives; invoices first, as planned.
    QTest::addColumn<QStringList>("documentos");
    // By document: the account it opens and its first line takes, the party's tax number, full
    // number and name on the lines.
    QTest::addColumn<QStringList>("esperado");
    const QString a = QStringLiteral("501234560"), b = QStringLiteral("502345670");
    const QString um = QStringLiteral("2111100000001|501234560|PT501234560|Um");
    // The PT customer's invoices both use 2111100000001, while its receipt uses the receipt prefix
    // with the same eight digits.
    QTest::newRow("faturas e recibo") << QList<Cliente>{cliente("1", a, "PT", "Um")} << QStringList{"FT 1", "FT 1", "RG 1"}
                                      << QStringList{um, um, "2111900000001|501234560|PT501234560|Um"};
    const QString movido = QStringLiteral("2111102345670|502345670|PT502345670|B");
    // A12 and B12 both give number 12. The first planned document, B12's, claims it, so B12 moves
    // to its tax number's last eight digits, 02345670. Its receipt keeps those digits under 21119.
    QTest::newRow("cliente noutra conta")
        << QList<Cliente>{cliente("A12", a, "PT", "A"), cliente("B12", b, "PT", "B")} << QStringList{"FT B12", "FT A12", "FT B12", "RG B12"}
        << QStringList{movido, "2111100000012|501234560|PT501234560|A", movido, "2111902345670|502345670|PT502345670|B"};
    // Without a customer number a document takes no party and the national prefix, its customer's
    // number still.
    const QString dos = QStringLiteral("2111200000002|ESB12345678|ESESB12345678|Dos");
    // "FT 2 0" sets the customer number to 0. That invoice takes national prefix 21111 with digits
    // 00000002 and no party. A receipt set that way takes 21119 instead of the Spanish 21112 the
    // others keep.
    QTest::newRow("sem número de cliente") << QList<Cliente>{cliente("2", "ESB12345678", "es", "Dos")}
                                           << QStringList{"FT 2", "FT 2 0", "FT 2", "RG 2 0", "RG 2"}
                                           << QStringList{dos, "2111100000002||PT|", dos, "2111900000002||PT|", dos};
    // Customer 77 is not in the list, so its documents have no party and use their own number. "FT
    // 77 78" overrides that number, and its account ends in 78.
    QTest::newRow("cliente fora do ficheiro") << QList<Cliente>{cliente("1", a, "PT", "Um")} << QStringList{"FT 77", "FT 77 78", "FT 1", "RG 77"}
                                              << QStringList{"2111100000077||PT|", "2111100000078||PT|", um, "2111900000077||PT|"};
}

void TstSaftPlaneamento::documentosDoMesmoCliente()
{
    QFETCH(QList<Cliente>, clientes);
    QFETCH(QStringList, documentos);
    QFETCH(QStringList, esperado);
    Listas l;
    l.clientes = clientes;
    // Each spec is split on spaces. A third token overrides the helper's customer number through
    // `value_or`. Receipts are named "RG 0", "RG 1" and so on by their position.
    for (const QString &d : documentos) {
        const QStringList p = d.split(QLatin1Char(' '));
        const std::optional<qint64> numero = p.size() > 2 ? std::optional<qint64>(p[2].toLongLong()) : std::nullopt;
        if (p[0] == QLatin1String("RG")) {
            l.pagamentos << pagamento(QStringLiteral("RG %1").arg(l.pagamentos.size()), p[1], "10.00");
            l.pagamentos.last().numeroCliente = numero.value_or(l.pagamentos.last().numeroCliente);
        } else {
            l.faturas << fatura(p[0], p[1], "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00");
            l.faturas.last().numeroCliente = numero.value_or(l.faturas.last().numeroCliente);
        }
    }
    ContasSaft c = contas();
    c.preRec = QStringLiteral("21119");
    const QList<DocumentoPlaneado> docs = comLinhas(SaftInvoicingPlanner(c, opcoes(), {}).planear(l).valor());
    QStringList obtido;
    // Every document opens exactly one party, whose code, tax number and country equal its first
    // line's. All its lines share one `fullNif`, so a document never mixes parties.
    for (const DocumentoPlaneado &d : docs) {
        QCOMPARE(d.abrir.size(), 1);
        const importacao::Parte &aberta = d.abrir.first();
        const importacao::LinhaPlaneada &x = d.linhas.first();
        QCOMPARE(aberta.codigo, x.conta);
        QCOMPARE(aberta.contrib, x.contrib);
        QCOMPARE(aberta.pais, x.pais);
        for (const importacao::LinhaPlaneada &y : d.linhas)
            QCOMPARE(y.fullNif, x.fullNif);
        obtido << QStringList{x.conta, x.contrib, x.fullNif, aberta.nome}.join(QLatin1Char('|'));
    }
    QCOMPARE(obtido, esperado);
}

// Each row is a customer list and the codes already stored in accounts with their tax numbers. It
// also gives the account each customer must end with, in customer order, and how many collision
// warnings the plan must note.
void TstSaftPlaneamento::contasQueColidem_data()
{
    QTest::addColumn<QList<Cliente>>("clientes");
    QTest::addColumn<Guardadas>("guardadas");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<int>("avisos");
    const QString a = QStringLiteral("501234560"), b = QStringLiteral("502345670");
    QTest::newRow("A12 e B12") << QList<Cliente>{cliente("A12", a, "PT"), cliente("B12", b, "PT")} << Guardadas()
                               << QStringList{"2111100000012", "2111102345670"} << 1;
    // With no digits in either CustomerID, ABC takes 2111199999990 and XYZ, colliding with it,
    // moves to the last eight digits of its tax number.
    QTest::newRow("só letras") << QList<Cliente>{cliente("ABC", a, "PT"), cliente("XYZ", b, "PT")} << Guardadas()
                               << QStringList{"2111199999990", "2111102345670"} << 1;
    // A leading space does not make the tax number differ, and a customer without one shares the
    // account too. Neither case raises a warning.
    QTest::newRow("mesmo contribuinte") << QList<Cliente>{cliente("A12", a, "PT"), cliente("B12", QStringLiteral(" 501234560"), "PT")}
                                        << Guardadas() << QStringList{"2111100000012", "2111100000012"} << 0;
    QTest::newRow("sem contribuinte partilha") << QList<Cliente>{cliente("A12", a, "PT"), cliente("B12", QString(), "PT")}
                                               << Guardadas() << QStringList{"2111100000012", "2111100000012"} << 0;
    // The stored owner of ...00000012 is another tax number, so customer 12 moves to its own tax
    // digits, 01234560. A stored blank owner or the same tax number keeps the code without a
    // warning.
    QTest::newRow("conta guardada de outro") << QList<Cliente>{cliente("12", a, "PT")}
                                             << Guardadas{{"2111100000012", b}} << QStringList{"2111101234560"} << 1;
    QTest::newRow("conta guardada sem contribuinte") << QList<Cliente>{cliente("12", a, "PT")}
                                                     << Guardadas{{"2111100000012", "  "}} << QStringList{"2111100000012"} << 0;
    QTest::newRow("conta guardada do mesmo") << QList<Cliente>{cliente("12", a, "PT")}
                                             << Guardadas{{"2111100000012", a}} << QStringList{"2111100000012"} << 0;
    // An account keeps twelve characters of a tax number: a long foreign one is still its own.
    QTest::newRow("contribuinte longo cortado") << QList<Cliente>{cliente("8", QStringLiteral("BR12345678000190"), "PT")}
                                                << Guardadas{{"2111100000008", "BR1234567800"}} << QStringList{"2111100000008"} << 0;
    // The moved customer now holds the code a later one would take by its own number.
    QTest::newRow("em cadeia") << QList<Cliente>{cliente("A12", a, "PT"), cliente("B12", b, "PT"), cliente("2345670", QStringLiteral("503456780"), "PT")}
                               << Guardadas() << QStringList{"2111100000012", "2111102345670", "2111103456780"} << 2;
}

void TstSaftPlaneamento::contasQueColidem()
{
    QFETCH(QList<Cliente>, clientes);
    QFETCH(Guardadas, guardadas);
    QFETCH(QStringList, codigos);
    QFETCH(int, avisos);
    Listas l;
    l.clientes = clientes;
    // Each customer's invoice finds it by its CustomerID as in the file.
    for (const Cliente &c : clientes)
        l.faturas << fatura("FT", c.customerID, "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00");
    // The lambda turns the row's hash into the lookup the planner expects: a stored tax number for
    // a known code, `nullopt` for an unknown one.
    const PlanoImportacao p = planear(l, [guardadas](const QString &codigo) -> std::optional<QString> {
        if (guardadas.contains(codigo))
            return guardadas.value(codigo);
        return std::nullopt;
    });
    QStringList partes, documentos;
    for (const importacao::Parte &x : p.partes)
        partes << x.codigo;
    // Each invoice's first line posts to the account of the party it opens. Invoices are taken in
    // customer order, so the lists line up with `codigos`.
    for (const DocumentoPlaneado &d : comLinhas(p)) {
        documentos << d.linhas.first().conta;
        QCOMPARE(d.abrir.first().codigo, d.linhas.first().conta);
    }
    QCOMPARE(partes, codigos);
    QCOMPARE(documentos, codigos);
    QCOMPARE(notas(p).size(), avisos);
    for (const QString &n : notas(p))
        QVERIFY2(n.contains(QStringLiteral("é de outro contribuinte; fica na conta")), qPrintable(n));
}

// Customer 12's own code is held by 502345670 and its tax-number fallback 2111101234560 by
// 503456780. With no code left, planning fails with Recusado and names both accounts.
void TstSaftPlaneamento::segundaColisaoRecusa()
{
    Listas l;
    l.clientes = {cliente("12", QStringLiteral("501234560"), "PT")};
    const QHash<QString, QString> guardadas{{"2111100000012", "502345670"}, {"2111101234560", "503456780"}};
    const auto r = SaftInvoicingPlanner(contas(), opcoes(), [guardadas](const QString &c) -> std::optional<QString> {
                       if (guardadas.contains(c))
                           return guardadas.value(c);
                       return std::nullopt;
                   }).planear(l);
    QVERIFY2(r.falhou(CodigoErro::Recusado), "devia recusar");
    QCOMPARE(r.erro().texto, QStringLiteral("O cliente 12 (contribuinte 501234560) não tem conta própria: as contas 2111100000012 e "
                                            "2111101234560 pertencem a outros contribuintes."));
    // In the run too: a third customer whose both codes are held.
    l.clientes = {cliente("A12", "501234560", "PT"), cliente("1234560", "502345670", "PT"), cliente("B12", "501234560", "PT"),
                  cliente("C12", "601234560", "PT")};
    QVERIFY(SaftInvoicingPlanner(contas(), opcoes(), {}).planear(l).falhou(CodigoErro::Recusado));
}

void TstSaftPlaneamento::numerosUsadosRecusam()
{
    // The core refuses the run when a number it would give is in use in that month; the plan
    // asks it to, and gives handled documents consecutive numbers only.
    Listas l;
    l.clientes = clientesBase();
    // The annulled FT with empty buckets stays in `documentos`, flagged `numerar` like the rest,
    // yet only the other two get lines.
    l.faturas << fatura("FT", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00")
              << fatura("FT", "1", "", "0", "0", "0", QStringLiteral("A"))
              << fatura("NC", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00");
    const PlanoImportacao p = planear(l);
    QVERIFY(p.recusarNumerosUsados);
    for (const DocumentoPlaneado &d : p.documentos)
        QVERIFY(d.numerar);
    QCOMPARE(comLinhas(p).size(), 2);
}

// The dates span four years. The invoice of 30 December 2018 and receipt RG 1 of 4 January 2020
// fall outside 2019. The annulled invoice of 2017 and the RC receipt of 2021 are left out, as
// skipped records, so the count is 2.
void TstSaftPlaneamento::outrosAnos()
{
    Listas l;
    l.clientes = clientesBase();
    l.faturas << fatura("FT", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00", "N", QDate(2018, 12, 30))
              << fatura("FT", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00", "A", QDate(2017, 1, 1))
              << fatura("FT", "1", "incNOR=100.00 ivaNOR=23.00", "100.00", "23.00", "123.00", "N", QDate(2019, 2, 1));
    l.pagamentos << pagamento("RG 1", "1", "1.00", "RG", "N", QDate(2020, 1, 4)) << pagamento("RC 1", "1", "1.00", "RC", "N", QDate(2021, 1, 4));
    const ForaDoAno f = DocumentosForaDoAno(l, 2019);
    QCOMPARE(f.quantos, 2);
    QCOMPARE(PerguntaForaDoAno(f, 2019),
             QStringLiteral("2 documentos não são de 2019 (de 30-12-2018 a 04-01-2020). Integrar nos períodos do seu mês?"));
    // For 2018 the count is again 2: the February 2019 invoice and the 2020 receipt.
    QCOMPARE(DocumentosForaDoAno(l, 2018).quantos, 2);
    // Integrated, they go into the period of their month, with their own date.
    const QList<DocumentoPlaneado> docs = comLinhas(planear(l));
    // The documents with lines are the 2018 invoice, the 2019 invoice and receipt RG 1. The first
    // keeps month 12 and its own date, and the third posts in month 1.
    QCOMPARE(docs[0].linhas[0].mes, 12);
    QCOMPARE(docs[0].linhas[0].dataDocumento, QDate(2018, 12, 30));
    QCOMPARE(docs[2].linhas[0].mes, 1);
}

void TstSaftPlaneamento::definicoes()
{
    // A fresh file in a temporary folder gives the defaults: VAT accounts 243313 and 243311, the
    // journal named Vendas (code 10) and eight digits.
    QTemporaryDir pasta;
    OrvaneIni ini(pasta.filePath(QStringLiteral("calvinor.ini")));
    const QList<Diario> diarios{{1, "Abertura"}, {10, "Vendas"}, {20, "Compras"}};
    ContasSaft c;
    c.ler(ini, diarios);
    QCOMPARE(c.ivaNor, QStringLiteral("243313"));
    QCOMPARE(c.ivaRed, QStringLiteral("243311"));
    QCOMPARE(c.diario, 10);
    QCOMPARE(c.digitos, 8);

    // An older file: the journal by its place in the list, read once and replaced by the code.
    ini.WriteString(SeccaoSaft, QStringLiteral("Contas IVA - Nor ............"), QStringLiteral("243111"));
    // The older key stores a place in the list, not a code. Place 2, counting from 0, is the
    // Compras journal, code 20.
    ini.WriteInteger(SeccaoSaft, QStringLiteral("Diário para os movimentos...."), 2);
    c.ler(ini, diarios);
    QCOMPARE(c.ivaNor, QStringLiteral("243111"));
    QCOMPARE(c.diario, 20);
    c.desFat = QStringLiteral("Fat.");
    // Saving drops the old place-based key and writes code 20 under the new one. The section then
    // holds 37 keys, each padded to `KeyWidth` characters.
    c.GravarParametros(ini);
    QVERIFY(!ini.ValueExists(SeccaoSaft, QStringLiteral("Diário para os movimentos....")));
    QCOMPARE(ini.ReadInteger(SeccaoSaft, QStringLiteral("Código do diário............."), 0), 20);
    const QStringList chaves = ini.ReadSection(SeccaoSaft);
    QCOMPARE(chaves.size(), 37);
    for (const QString &k : chaves)
        QCOMPARE(k.size(), OrvaneIni::KeyWidth);
    for (const char *k : {"Contas Servicos - Outros ....", "Descritivo - Fat ............", "Número mínimo de dígitos....."})
        QVERIFY2(chaves.contains(QString::fromUtf8(k)), k);

    // Journals added in front no longer move the choice.
    ContasSaft d;
    // A journal inserted before Compras changes nothing, because 20 is looked up by code. The
    // description saved earlier also survives.
    d.ler(ini, {{1, "Abertura"}, {5, "Caixa"}, {10, "Vendas"}, {20, "Compras"}});
    QCOMPARE(d.diario, 20);
    QCOMPARE(d.desFat, QStringLiteral("Fat."));
    // A removed journal falls back to the default.
    d.ler(ini, {{1, "Abertura"}, {10, "Vendas"}});
    QCOMPARE(d.diario, 10);

    // An obsolete key written into the section is removed by `ApagarChavesObsoletas`, bringing the
    // count back to 37.
    ini.WriteString(SeccaoSaft, QStringLiteral("Descritivo - VD ............."), QStringLiteral("VD:"));
    ApagarChavesObsoletas(ini);
    QCOMPARE(ini.ReadSection(SeccaoSaft).size(), 37);
}

void TstSaftPlaneamento::diarioPadrao_data()
{
    QTest::addColumn<QList<Diario>>("diarios");
    QTest::addColumn<int>("codigo");
    // A journal named exactly "Vendas" is chosen. "Vendas a dinheiro" does not count, so that row
    // falls back to code 3, the first listed. An empty list gives 0.
    QTest::newRow("Vendas") << QList<Diario>{{1, "Abertura"}, {10, "Vendas"}} << 10;
    QTest::newRow("sem Vendas") << QList<Diario>{{3, "Diversos"}, {5, "Vendas a dinheiro"}} << 3;
    QTest::newRow("nenhum") << QList<Diario>{} << 0;
}

void TstSaftPlaneamento::diarioPadrao()
{
    QFETCH(QList<Diario>, diarios);
    QFETCH(int, codigo);
    QCOMPARE(DiarioPadrao(diarios), codigo);
}

QTEST_MAIN(TstSaftPlaneamento)
#include "tst_saftplaneamento.moc"
