// The e-Fatura purchase list: read in any of its encodings into one set of rows, refused whole on a
// bad line, and planned as purchase documents of the current period.
#include "core/data/dmfixture.h"
#include "interchange/imports/efatura.h"
#include "platform/sys/codepage.h"

#include <QStringEncoder>
#include <QtTest>

using namespace importacao;

namespace {

// Reads the 2023 fixture whole; if the file cannot be opened it returns an empty array, which the
// encoding test checks for so that two empty readings never pass as equal.
QByteArray referencia()
{
    QFile f(testsupport::fixturesDir() + QStringLiteral("/interchange/efatura_2023.csv"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins the fields in a fixed order with "|", with amounts at two decimals, so one row compares as
// one string; an empty field shows as nothing between two bars.
QString resumo(const LinhaEFatura &e)
{
    return QStringList{e.setor, e.nif, e.comerciante, e.tipo, e.situacao, e.numero, e.data, e.iva.toPlainString(2),
                       e.total.toPlainString(2), e.incidencia.toPlainString(2), e.registadoPor}
        .join(QLatin1Char('|'));
}

QStringList resumos(const QList<LinhaEFatura> &l)
{
    QStringList r;
    for (const LinhaEFatura &e : l)
        r << resumo(e);
    return r;
}

// Gives "D" or "C", then the account and the amount, e.g. "C 2211109000118 123.00" for a supplier
// credited with a 123.00 total.
QString linhaPlaneada(const LinhaPlaneada &l)
{
    return QStringLiteral("%1 %2 %3").arg(l.debito ? QLatin1Char('D') : QLatin1Char('C')).arg(l.conta, l.valor.toPlainString(2));
}

// Empty when the text is read, the error text when it is refused with CodigoErro::Recusado, and a
// fixed marker for any other failure, so a different failure code never matches an expected
// message.
QString recusa(const QString &texto, bool formato2023)
{
    const auto r = LerEFatura(texto, formato2023);
    if (r)
        return {};
    return r.falhou(CodigoErro::Recusado) ? r.erro().texto : QStringLiteral("(não é uma recusa)");
}

// The first line is taken as the header, so the first data line after it is "Linha 2" in the
// refusal messages.
const QString Cabecalho = QStringLiteral("cabeçalho\r\n");

} // namespace

class TstEFatura : public QObject {
    Q_OBJECT
private slots:
    void codificacoesDaoAsMesmasLinhas_data();
    void codificacoesDaoAsMesmasLinhas();
    void linhas2023();
    void linhasAntigas_data();
    void linhasAntigas();
    void valores_data();
    void valores();
    void datas_data();
    void datas();
    void linhaMaRecusaOFicheiro_data();
    void linhaMaRecusaOFicheiro();
    void contasPorSetor_data();
    void contasPorSetor();
    void planoDasCompras();
    void integracaoNumeraSoOsTratados();
    void numerosEmUsoRecusados();
};

// The same text in four encodings: plain UTF-8, UTF-8 behind its byte order mark, UTF-16LE behind
// its byte order mark, and windows-1252 from codepage::encode.
void TstEFatura::codificacoesDaoAsMesmasLinhas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString texto = QString::fromUtf8(referencia());
    QTest::newRow("UTF-8") << texto.toUtf8();
    QTest::newRow("UTF-8 com BOM") << QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") + QByteArray(utf16(texto));
    QTest::newRow("windows-1252") << codepage::encode(texto, "WINDOWS-1252");
}

// Each encoding, decoded by TextoEFatura, must give the very rows that the UTF-8 reading gives,
// checked as eight summaries in order.
void TstEFatura::codificacoesDaoAsMesmasLinhas()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!referencia().isEmpty());
    const QList<LinhaEFatura> esperadas = LerEFatura(QString::fromUtf8(referencia()), true).valor();
    QCOMPARE(esperadas.size(), 8);
    QCOMPARE(resumos(LerEFatura(TextoEFatura(bytes), true).valor()), resumos(esperadas));
}

void TstEFatura::linhas2023()
{
    // Each row gives the incidence as total minus VAT (123.00 - 23.00 = 100.00); the type comes
    // out as its code and the date stays the text the file gave, so "07-03-2023" is not rewritten.
    const QStringList r = resumos(LerEFatura(QString::fromUtf8(referencia()), true).valor());
    QCOMPARE(r, (QStringList{
        "Outros|509000118|Distribuidora de Papel do Norte, S.A.|FT||FT A/15 / JJ12-15|2023-03-05|23.00|123.00|100.00|Comerciante",
        "Saúde|509000200|Farmácia Central|FS||FS 1/9 / KK1-9|2023-03-06|0.00|1234.56|1234.56|Consumidor",
        "Alojamento|509000300|Hotel do Vale-Sul, Lda.|FR||FR 2/3 / LL2-3|07-03-2023|11.50|61.50|50.00|Comerciante",
        "Manutenção e reparação|509000400|Oficina Auto|NC||NC 1/1 / MM1-1|2023-03-08|4.60|24.60|20.00|Comerciante",
        "Outros|509000500|Anulada SA|FT|Anulado|FT 9/9 / NN9-9|2023-03-09|0.00|50.00|50.00|Comerciante",
        "Outros|509000600|Zero Lda|FT|Ignorado|FT 0/1 / OO0-1|2023-03-10|0.00|0.00|0.00|Comerciante",
        "Outros|509000700|Recibos SA|?? Recibo||RC 1/1 / PP1-1|2023-03-11|0.00|10.00|10.00|Comerciante",
        "Educação|509000800|Escola do Vale|ND||ND 1/1 / QQ1-1|2023-03-12|0.00|10.00|10.00|Comerciante"}));
}

// Old layout: sector, issuer, type, state, number, control code, date, VAT, total, merchant, buyer.
void TstEFatura::linhasAntigas_data()
{
    // One line of the old layout per row, read after Cabecalho with formato2023 false.
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("resumo");
    // Comma-separated; the issuer splits at " - " into NIF and name, "Fatura" becomes FT, the
    // state "Registada" leaves the status empty, and an empty merchant column with a filled buyer
    // column gives Consumidor.
    QTest::newRow("registada") << R"("Outros","501234567 - Loja","Fatura","Registada","FT 1","AB12","05-03-2016","23,00 €","123,00 €","","X")"
                               << "Outros|501234567|Loja|FT||FT 1|05-03-2016|23.00|123.00|100.00|Consumidor";
    // Semicolon-separated; "Documento anulado" gives Anulado, and an "x" in the merchant column
    // gives Comerciante.
    QTest::newRow("anulado") << R"("Outros";"501234567 - Loja";"FATURA";"Documento anulado";"FT 2";"AB13";"2016-03-05";"0,00 €";"5,00 €";"x";"")"
                             << "Outros|501234567|Loja|FT|Anulado|FT 2|2016-03-05|0.00|5.00|5.00|Comerciante";
    // A registered document with a zero total comes out Ignorado, and with both last columns empty
    // registadoPor is empty.
    QTest::newRow("zero registada") << R"("";"501234567 - Loja";"Nota de débito";"Registada";"ND 1";"";"2016-03-05";"0,00 €";"0,00 €";"";"")"
                                    << "|501234567|Loja|ND|Ignorado|ND 1|2016-03-05|0.00|0.00|0.00|";
    // An issuer without " - " is taken whole as the name with an empty NIF, and an unknown state
    // is kept as it stands.
    QTest::newRow("outro estado") << R"("Outros";"sem hífen";"Fatura-Recibo";"Pendente";"FR 1";"";"2016-03-05";"0,00 €";"7,00 €";"";"")"
                                  << "Outros||sem hífen|FR|Pendente|FR 1|2016-03-05|0.00|7.00|7.00|";
}

void TstEFatura::linhasAntigas()
{
    QFETCH(QString, linha);
    QFETCH(QString, resumo);
    const QList<LinhaEFatura> r = LerEFatura(Cabecalho + linha, false).valor();
    QCOMPARE(r.size(), 1);
    QCOMPARE(::resumo(r.first()), resumo);
}

// "." groups thousands, "," marks the decimals and "€" is optional, with or without a space before
// it; any text that is not a value gives no result, which the test shows as "".
void TstEFatura::valores_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");
    QTest::newRow("milhares e euro") << "1.234,56 €" << "1234.56";
    QTest::newRow("sem euro") << "123,45" << "123.45";
    QTest::newRow("euro colado") << "123,45€" << "123.45";
    QTest::newRow("inteiro") << " 7 €" << "7.00";
    // Worked: "1.234.567,8 €" drops both dots and reads 1234567.8, shown as 1234567.80.
    QTest::newRow("milhões") << "1.234.567,8 €" << "1234567.80";
    QTest::newRow("negativo") << "-24,60 €" << "-24.60";
    QTest::newRow("letra") << "12a,00 €" << "";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("duas vírgulas") << "1,2,3" << "";
    QTest::newRow("outra moeda") << "12,00 $" << "";
}

void TstEFatura::valores()
{
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    const auto v = ValorEFatura(texto);
    QCOMPARE(v ? v->toPlainString(2) : QString(), valor);
}

// Year first or day first, with "-" or "/"; a date the calendar lacks, such as 30 February, gives
// an invalid QDate.
void TstEFatura::datas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("data");
    QTest::newRow("ano primeiro") << "2023-03-05" << QDate(2023, 3, 5);
    QTest::newRow("dia primeiro") << "05-03-2023" << QDate(2023, 3, 5);
    QTest::newRow("barras") << "05/03/2023" << QDate(2023, 3, 5);
    QTest::newRow("impossível") << "2023-02-30" << QDate();
    QTest::newRow("texto") << "ontem" << QDate();
}

void TstEFatura::datas()
{
    QFETCH(QString, texto);
    QFETCH(QDate, data);
    QCOMPARE(DataEFatura(texto), data);
}

// The first bad line refuses the whole file; each message gives the line number counted from the
// header.
void TstEFatura::linhaMaRecusaOFicheiro_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("erro");
    // A good 2023 line of eleven fields, in which the number comes before the type and the total
    // before the VAT.
    const QString boa = QStringLiteral(R"("Outros";"509000118 - Loja";"FT 1";"Fatura";"2023-03-05";"123,00 €";"23,00 €";"100,00 €";"Registado";"";"")");
    QTest::newRow("campos") << Cabecalho + boa + "\r\n\r\n" + R"("Outros";"509000118 - Loja";"FT 1")"
                            << "Linha 4: tem 3 campos e devia ter pelo menos 9";
    // A letter O in place of a zero.
    QTest::newRow("total") << Cabecalho + QString(boa).replace("123,00 €", "12O,00 €") << "Linha 2: o total \"12O,00 €\" não é um valor";
    // A spreadsheet re-saving the portal's file writes "." decimals; "." only ever groups thousands.
    const QString marcas = QStringLiteral("não é um valor (\".\" separa os milhares em grupos de três algarismos e \",\" as casas decimais)");
    // "12.50" is refused because its dot is not followed by a group of three digits.
    QTest::newRow("ponto decimal") << Cabecalho + QString(boa).replace("123,00 €", "12.50") << "Linha 2: o total \"12.50\" " + marcas;
    QTest::newRow("ponto e uma casa") << Cabecalho + boa + "\r\n" + QString(boa).replace("123,00 €", "12.5") << "Linha 3: o total \"12.5\" " + marcas;
    QTest::newRow("pontos soltos") << Cabecalho + QString(boa).replace("\"23,00 €", "\"1.2.3") << "Linha 2: o IVA \"1.2.3\" " + marcas;
    QTest::newRow("três casas") << Cabecalho + QString(boa).replace("123,00 €", "100,005")
                                << "Linha 2: o total \"100,005\" não é um valor (tem 3 casas decimais e um valor tem no máximo 2)";
    // The replace also turns the total "123,00 €" into "1", which is still a valid value, so only
    // the empty VAT is refused.
    QTest::newRow("IVA vazio") << Cabecalho + QString(boa).replace("23,00 €", "") << "Linha 2: o IVA \"\" não é um valor";
    // Only the total field holds "123,00", so only the total turns negative, in an invoice.
    QTest::newRow("negativo numa FT") << Cabecalho + QString(boa).replace("123,00", "-123,00")
                                      << "Linha 2: valor negativo num documento que não é uma nota de crédito";
    // The leading quote makes the replace hit only the VAT field and not the "123,00 €" total.
    QTest::newRow("IVA maior do que o total") << Cabecalho + QString(boa).replace("\"23,00 €", "\"124,00 €")
                                              << "Linha 2: o IVA (124,00) é maior do que o total (123,00) do documento FT 1";
    // In a credit note both amounts are negative; the message compares their sizes, 23,00 against
    // 1,00, and prints them without sign, naming the document by its number field "FT 1".
    QTest::newRow("IVA maior do que o total numa NC")
        << Cabecalho + QString(boa).replace("Fatura\"", "Nota de crédito\"").replace("123,00", "-1,00").replace("\"23,00", "\"-23,00")
        << "Linha 2: o IVA (23,00) é maior do que o total (1,00) do documento FT 1";
    QTest::newRow("data") << Cabecalho + QString(boa).replace("2023-03-05", "2023-13-05") << "Linha 2: data \"2023-13-05\" inválida";
    // For a Fatura-recibo a tax number carrying a country prefix is refused.
    QTest::newRow("NIF de FR") << Cabecalho + QString(boa).replace("Fatura\"", "Fatura-recibo\"").replace("509000118", "PT509000118")
                               << "Linha 2: número de contribuinte \"PT509000118\" inválido";
}

void TstEFatura::linhaMaRecusaOFicheiro()
{
    QFETCH(QString, texto);
    QFETCH(QString, erro);
    QCOMPARE(recusa(texto, true), erro);
}

// Sectors are matched exactly, capitals included: "SAÚDE" falls to the same accounts as the
// unknown "Cabeleireiros", while an empty sector takes the accounts of "Outros".
void TstEFatura::contasPorSetor_data()
{
    QTest::addColumn<QString>("setor");
    QTest::addColumn<QString>("comIva");
    QTest::addColumn<QString>("isento");
    QTest::newRow("vazio") << "" << "31243" << "31245";
    QTest::newRow("Outros") << "Outros" << "31243" << "31245";
    QTest::newRow("alojamento") << "Restauração e Alojamento" << "62511" << "62511";
    QTest::newRow("automóveis") << "Manutenção e reparação de veículos" << "62264" << "62266";
    QTest::newRow("saúde") << "Saúde" << "62999" << "62683";
    QTest::newRow("passes") << "Passes mensais" << "62681" << "62683";
    QTest::newRow("nenhum") << "Cabeleireiros" << "62681" << "62683";
    QTest::newRow("maiúsculas contam") << "SAÚDE" << "62681" << "62683";
}

void TstEFatura::contasPorSetor()
{
    QFETCH(QString, setor);
    QFETCH(QString, comIva);
    QFETCH(QString, isento);
    ContasEFatura c;
    // Only Saúde's expected account with VAT changes to 62999, so setores[3] is the entry "Saúde"
    // matches, and its exempt account stays 62683.
    c.setores[3].comIva = QStringLiteral("62999");   // apart from "outros"
    QCOMPARE(c.contaSetor(setor, true), comIva);
    QCOMPARE(c.contaSetor(setor, false), isento);
}

void TstEFatura::planoDasCompras()
{
    // genFS is the account credited for an FS that names a tax number, as the second document
    // shows.
    ContasEFatura contas;
    contas.genFS = QStringLiteral("1112");
    OpcoesEFatura o;
    o.mes = 2;
    o.ano = 2024;
    o.diario = 5;
    o.primeiroNumero = 100;
    const PlanoImportacao p = PlanearEFatura(LerEFatura(QString::fromUtf8(referencia()), true).valor(), contas, o, "x");
    QCOMPARE(p.partes.size(), 8);   // the cancelled and ignored suppliers too
    QCOMPARE(p.partes[4].codigo, QStringLiteral("2211109000500"));
    QVERIFY(p.partes[4].completa);
    QCOMPARE(p.documentos.size(), 6);
    auto linhas = [&](int i) {
        QStringList r;
        for (const LinhaPlaneada &l : p.documentos[i].linhas)
            r << linhaPlaneada(l);
        return r;
    };
    // Worked: supplier credited 123.00, balanced by 100.00 of expense and 23.00 of VAT debited.
    QCOMPARE(linhas(0), (QStringList{"C 2211109000118 123.00", "D 31243 100.00", "D 243233 23.00"}));
    QCOMPARE(linhas(1), (QStringList{"C 1112 1234.56", "D 62683 1234.56"}));   // FS with a tax number: cash, never the supplier
    // The invoice part plus its payment: 111 credited and the supplier debited with the same
    // 61.50, which clears the supplier.
    QCOMPARE(linhas(2), (QStringList{"C 2211109000300 61.50", "D 62511 50.00", "D 243233 11.50", "C 111 61.50",
                                     "D 2211109000300 61.50"}));
    // A credit note swaps the sides: supplier debited 24.60, 31713 and VAT 24342 credited 20.00 +
    // 4.60.
    QCOMPARE(linhas(3), (QStringList{"D 2211109000400 24.60", "C 31713 20.00", "C 24342 4.60"}));
    QVERIFY(linhas(4).isEmpty());
    QVERIFY(p.documentos[4].notas.first().contains(QStringLiteral("\"?? Recibo\"")));
    QCOMPARE(linhas(5), (QStringList{"C 2211109000800 10.00", "D 62683 10.00"}));
    const LinhaPlaneada &l = p.documentos[2].linhas.first();
    // The lines take the day and month of the period, 29 February 2024, a leap year, while the
    // document's own date is kept apart in dataDocumento.
    QCOMPARE(l.dia, 29);
    QCOMPARE(l.mes, 2);
    QCOMPARE(l.dataDocumento, QDate(2023, 3, 7));
    QCOMPARE(l.descricao, QStringLiteral("FR: FR 2/3 / LL2-3"));
    QCOMPARE(l.fullNif, QStringLiteral("PT509000300"));
    // Month 0 and month 14 both give day 31.
    QCOMPARE(DiaEFatura(0, 2023), 31);
    QCOMPARE(DiaEFatura(14, 2023), 31);
}

// An unhandled type writes nothing and the next document takes the number it would have taken.
void TstEFatura::integracaoNumeraSoOsTratados()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    OpcoesEFatura o;
    o.mes = 3;
    o.ano = 2019;
    o.diario = 5;
    o.primeiroNumero = 500;
    // Default accounts, March 2019, numbers from 500 in journal 5.
    const PlanoImportacao p = PlanearEFatura(LerEFatura(QString::fromUtf8(referencia()), true).valor(), ContasEFatura(), o, "x");
    QStringList log;
    ContextoImportacao ctx;
    ctx.registar = [&](const QString &l) { log << l; };
    const ResumoImportacao r = Executar(DM->DatabaseFirma, p, ctx).valor();
    // Six documents were planned but only five are written, because the receipt has no lines.
    QCOMPARE(r.documentos, 5);
    QStringList docs;
    TStatement q(DM->DatabaseFirma, "SELECT MovNint, MovDes, count(*), MovDia, MovDataDoc FROM PLA_MOV WHERE MovNint >= 500 AND MovMes = 3 "
                                    "GROUP BY MovNint ORDER BY MovNint");
    while (q.step())
        docs << QStringLiteral("%1 %2 %3 %4 %5").arg(q.toText(0), q.toText(1), q.toText(2), q.toText(3), q.toText(4));
    // Numbers run 500 to 504 with no gap left for the receipt; the line counts 3, 2, 5, 3 and 2
    // match the plan, and every line is dated day 31 of March.
    QCOMPARE(docs, (QStringList{"500 FT: FT A/15 / JJ12-15 3 31 2023-03-05", "501 FS: FS 1/9 / KK1-9 2 31 2023-03-06",
                                "502 FR: FR 2/3 / LL2-3 5 31 2023-03-07", "503 NC: NC 1/1 / MM1-1 3 31 2023-03-08",
                                "504 ND: ND 1/1 / QQ1-1 2 31 2023-03-12"}));
    QCOMPARE(log.filter(QStringLiteral("?? Recibo")).size(), 1);
    // The supplier of the cancelled document is still created as an account, yet no line posts to
    // it.
    QVERIFY(log.contains(QStringLiteral(" - Nova conta: 2211109000500 Anulada SA")));
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovCon = '2211109000500'")).toInt64(), 0);
    QVERIFY(r.desequilibrados.isEmpty());
}

// A first number already in use in the period is refused as by every numbering import: nothing is
// joined to the document there, nothing is written.
void TstEFatura::numerosEmUsoRecusados()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    TDatabase &db = DM->DatabaseFirma;
    // The smallest number already used in January: starting one below it, the first document is
    // free and the second collides.
    const qint64 usado = db.selectValue(QStringLiteral("SELECT MIN(MovNint) FROM PLA_MOV WHERE MovMes = 1")).toInt64();
    QVERIFY(usado > 0);
    // A fingerprint of one document's lines, joining id, account, value and error mark, used to
    // show the refusal leaves them unchanged.
    const auto linhasDe = [&db](qint64 nint) {
        return db.selectValue(QStringLiteral("SELECT group_concat(MovId || MovCon || MovValor || COALESCE(MovErro, 0)) FROM PLA_MOV "
                                             "WHERE MovMes = 1 AND MovNint = ?"),
                              DbValues{nint})
            .toString();
    };
    const QString antes = linhasDe(usado);
    const qint64 total = db.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt64();
    OpcoesEFatura o;
    o.mes = 1;
    o.ano = 2019;
    o.diario = 5;
    o.primeiroNumero = usado - 1;
    const PlanoImportacao p = PlanearEFatura(LerEFatura(QString::fromUtf8(referencia()), true).valor(), ContasEFatura(), o, "x");
    const Resultado<ResumoImportacao> r = Executar(db, p, {});
    QVERIFY(r.falhou(CodigoErro::Recusado));
    // The text the other numbering imports give, naming the number.
    QVERIFY2(r.erro().texto.startsWith(QStringLiteral("Já existem movimentos com esse número interno: ")), qPrintable(r.erro().texto));
    // The numbers come after the last ": ", separated by ", ", and the colliding number must be
    // among them.
    QVERIFY2(r.erro().texto.split(QStringLiteral(": ")).last().split(QStringLiteral(", ")).contains(QString::number(usado)),
             qPrintable(r.erro().texto));
    QCOMPARE(linhasDe(usado), antes);
    // The journal's row count is unchanged, so nothing from the plan was written.
    QCOMPARE(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt64(), total);
}

QTEST_MAIN(TstEFatura)
#include "tst_efatura.moc"
