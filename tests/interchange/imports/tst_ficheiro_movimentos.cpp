// The movement file's record both ways: amounts, widths, and a bad record refusing the whole file.
#include "core/data/dmfixture.h"
#include "interchange/imports/ficheiro_movimentos.h"
#include "platform/sys/codepage.h"

#include <QtTest>

using namespace importacao;

namespace {

// Builds one fully filled line whose record the other tests alter field by field. com(1, "6221")
// writes the account over itself, so it gives this record unchanged plus its line end.
LinhaPlaneada exemplo()
{
    LinhaPlaneada l;
    l.conta = QStringLiteral("6221");
    l.analitica = QStringLiteral("923");
    l.custo = QStringLiteral("013");
    l.mes = 2;
    l.dia = 28;
    l.diario = 50;
    l.nint = 123;
    l.descricao = QStringLiteral("Eletricidade já paga");
    l.codigoDescricao = 7;
    l.debito = true;
    // valor_data prints 12345000 units as "000000001234,50", so 10000 units make one whole. This
    // line is therefore 1234,50, on the side written as T.
    l.valor = Montante::fromUnidades(12345000);
    l.tipo = QStringLiteral("1");
    l.dataLancamento = QDate(2019, 2, 28);
    l.sysDate = QStringLiteral("2019-02-28T18:00:00");
    return l;
}

// The writer's result is taken as present because every field of exemplo() fits its column.
QString registoValido() { return *RegistoMov(exemplo()); }

// The record with `texto` over its characters from `posicao` (1-based).
QByteArray com(int posicao, const QString &texto)
{
    // Offsets count characters of the record before encoding. Windows-1252 gives the accented
    // letters here one byte each, so the byte offsets and the 152-character length stay the same.
    QString r = registoValido();
    r.replace(posicao - 1, texto.size(), texto);
    return codepage::encode(r, "WINDOWS-1252") + "\r\n";
}

} // namespace

class TstFicheiroMovimentos : public QObject {
    Q_OBJECT
private slots:
    void valor_data();
    void valor();
    void registoIdaEVolta();
    void registoRecusado_data();
    void registoRecusado();
    void valoresLidos_data();
    void valoresLidos();
    void datasAceites_data();
    void datasAceites();
    void linhasEmBrancoSaltadas();
    void extensao_data();
    void extensao();
    void ultimoDia();
    void intervaloDeDias();
    void valorLargoRecusaExportacao();
    void registosAlterados();
    void lidoEmPedacos();
};

// Each row pairs an amount in units with the 15-character column ValorMov writes: the sign in
// front, zero padding and two decimals after a comma. An empty text means the writer gives
// nothing. Rounding example: 12345 units (1,2345) are written as 1,23.
void TstFicheiroMovimentos::valor_data()
{
    QTest::addColumn<qint64>("unidades");
    QTest::addColumn<QString>("texto");
    QTest::newRow("1234,5") << qint64(12345000) << "000000001234,50";
    QTest::newRow("-12,34") << qint64(-123400) << "-00000000012,34";
    QTest::newRow("zero") << qint64(0) << "000000000000,00";
    QTest::newRow("arredonda") << qint64(12345) << "000000000001,23";
    QTest::newRow("maior positivo") << qint64(9999999999999900) << "999999999999,99";
    // The negative limit is ten times smaller than the positive one because the sign takes one of
    // the 15 characters: -99999999999,99 has eleven integer digits against twelve.
    QTest::newRow("maior negativo") << qint64(-999999999999900) << "-99999999999,99";
    QTest::newRow("não cabe") << qint64(10000000000000000) << "";
    QTest::newRow("negativo não cabe") << qint64(-1000000000000000) << "";
}

void TstFicheiroMovimentos::valor()
{
    QFETCH(qint64, unidades);
    QFETCH(QString, texto);
    const auto v = ValorMov(Montante::fromUnidades(unidades));
    // value_or turns the writer's empty result into an empty string, so the rows that do not fit
    // compare against "".
    QCOMPARE(v.value_or(QString()), texto);
}

void TstFicheiroMovimentos::registoIdaEVolta()
{
    const QString r = registoValido();
    QCOMPARE(r.size(), TamanhoRegistoMov);
    // The 16 characters from offset 45 are the period 02, the day 28, the journal 050 and the
    // number 000000123.
    QCOMPARE(r.mid(45, 16), QStringLiteral("0228050000000123"));
    // These are the side T, the value and two one-character fields, followed by the date as
    // dd-MM-yyyy.
    QCOMPARE(r.mid(93, 18), QStringLiteral("T000000001234,501F"));
    QCOMPARE(r.mid(111, 10), QStringLiteral("28-02-2019"));
    // With false as the third argument, the plan comes back with saltarDuplicados set and its
    // document not numbered. linhasEmBrancoSaltadas passes true and sees saltarDuplicados cleared.
    const PlanoImportacao p = LerFicheiroMov(com(1, QStringLiteral("6221")), 2019, false).valor();
    QCOMPARE(p.documentos.size(), 1);
    const LinhaPlaneada l = p.documentos.first().linhas.first();
    const LinhaPlaneada e = exemplo();
    QCOMPARE(l.conta, e.conta);
    QCOMPARE(l.custo, e.custo);
    QCOMPARE(l.descricao, e.descricao);
    QCOMPARE(l.valor, e.valor);
    QCOMPARE(l.dataLancamento, e.dataLancamento);
    QCOMPARE(l.sysDate, e.sysDate);
    QCOMPARE(l.nint, e.nint);
    QVERIFY(!p.documentos.first().numerar);
    QVERIFY(p.saltarDuplicados);
}

void TstFicheiroMovimentos::registoRecusado_data()
{
    QTest::addColumn<QByteArray>("ficheiro");
    QTest::addColumn<QString>("erro");
    const QByteArray bom = com(1, QStringLiteral("6221"));
    // bom.left(100) is 100 bytes of the record, and since the accented letters take one byte each
    // it is also 100 characters.
    QTest::newRow("curto") << bom + bom.left(100) + "\r\n" << "Linha 2: o registo tem 100 caracteres e devia ter 152";
    QTest::newRow("data") << bom + com(112, QStringLiteral("31-02-2019")) << "Linha 2: data inválida (\"31-02-2019\")";
    QTest::newRow("data texto") << com(112, QStringLiteral("2019/02/28")) << "Linha 1: data inválida (\"2019/02/28\")";
    // Periods run from 0 to 15; "16" overwrites the period and leaves the day at 28.
    QTest::newRow("período 16") << com(46, QStringLiteral("16")) << "Linha 1: período 16 inválido (0 a 15)";
    QTest::newRow("dia 29 de 2019") << com(46, QStringLiteral("0229")) << "Linha 1: dia 29 fora do período 2";
    QTest::newRow("dia 0") << com(48, QStringLiteral("00")) << "Linha 1: dia 0 fora do período 2";
    // Period 0 ends on day 31 (see ultimoDia), so 32 is the first day refused there.
    QTest::newRow("dia 32 abertura") << com(46, QStringLiteral("0032")) << "Linha 1: dia 32 fora do período 0";
    QTest::newRow("número") << com(53, QStringLiteral("00000012X")) << "Linha 1: MovNint não é um número (\"00000012X\")";
    QTest::newRow("valor") << com(95, QStringLiteral("00000001234.50 ")) << "Linha 1: MovValor \"00000001234.50\" não é um valor (o separador decimal é \",\", sem separador de milhares)";
    // The message quotes the field with its blanks trimmed, so an all-blank field shows as "".
    QTest::newRow("valor vazio") << com(95, QString(15, QLatin1Char(' '))) << "Linha 1: MovValor \"\" não é um valor";
    QTest::newRow("valor com duas vírgulas") << com(95, QStringLiteral("0000000012,3,40")) << "Linha 1: MovValor \"0000000012,3,40\" não é um valor (o separador decimal é \",\", sem separador de milhares)";
    QTest::newRow("valor com 5 decimais") << com(95, QStringLiteral("000000012,34567")) << "Linha 1: MovValor \"000000012,34567\" não é um valor (tem 5 casas decimais e um valor tem no máximo 2)";
    QTest::newRow("valor sem inteiros") << com(95, QStringLiteral("            ,50")) << "Linha 1: MovValor \",50\" não é um valor";
    // More decimals than cents would post an amount no document shows.
    QTest::newRow("valor com 4 decimais") << com(95, QStringLiteral("-000000012,3456")) << "Linha 1: MovValor \"-000000012,3456\" não é um valor (tem 4 casas decimais e um valor tem no máximo 2)";
    QTest::newRow("valor com 3 decimais") << bom + com(95, QStringLiteral("00000000012,345")) << "Linha 2: MovValor \"00000000012,345\" não é um valor (tem 3 casas decimais e um valor tem no máximo 2)";
    QTest::newRow("valor com dois sinais") << com(95, QStringLiteral("--000000012,50 ")) << "Linha 1: MovValor \"--000000012,50\" não é um valor";
    QTest::newRow("número com sinal") << com(53, QStringLiteral("-00000012")) << "Linha 1: MovNint não é um número (\"-00000012\")";
    QTest::newRow("data com separador errado") << com(112, QStringLiteral("28_02_2019")) << "Linha 1: data inválida (\"28_02_2019\")";
    QTest::newRow("data ISO com barras") << com(112, QStringLiteral("2019/02-28")) << "Linha 1: data inválida (\"2019/02-28\")";
    QTest::newRow("lado") << com(94, QStringLiteral("S")) << "Linha 1: MovDeb deve ser T ou F (\"S\")";
    // Control characters are quoted as \x escapes with upper-case hex digits, so a NUL side shows
    // as "\x00" inside the message.
    QTest::newRow("lado NUL") << com(94, QString(QChar(0))) << "Linha 1: MovDeb deve ser T ou F (\"\\x00\")";
    QTest::newRow("controlos no número") << com(53, QStringLiteral("0000\x01\x1b\x7f" "12"))
                                         << "Linha 1: MovNint não é um número (\"0000\\x01\\x1B\\x7F12\")";
}

void TstFicheiroMovimentos::registoRecusado()
{
    QFETCH(QByteArray, ficheiro);
    QFETCH(QString, erro);
    const Resultado<PlanoImportacao> r = LerFicheiroMov(ficheiro, 2019, false);
    // The message "aceite" is printed when the file is not refused with CodigoErro::Recusado.
    QVERIFY2(r.falhou(CodigoErro::Recusado), "aceite");
    QCOMPARE(r.erro().texto, erro);
}

// The value field as written by hand: one or two decimals, the sign, blanks around it.
void TstFicheiroMovimentos::valoresLidos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("unidades");
    QTest::newRow("dois decimais") << "000000001234,50" << qint64(12345000);
    // Trailing blanks and a missing decimal part are accepted: "-000000000012  " reads as -12,
    // which is -120000 units.
    QTest::newRow("sem decimais") << "-000000000012  " << qint64(-120000);
    QTest::newRow("um decimal") << "            7,5" << qint64(75000);
    QTest::newRow("menos zero") << "-0,00          " << qint64(0);
    // The reader accepts thirteen integer digits. "9999999999999,9" gives 99999999999999000 units,
    // more than the largest amount ValorMov writes (9999999999999900).
    QTest::newRow("maior") << "9999999999999,9" << qint64(99999999999999000);
}

void TstFicheiroMovimentos::valoresLidos()
{
    QFETCH(QString, texto);
    QFETCH(qint64, unidades);
    // leftJustified with truncation makes each text exactly 15 characters, the width of the value
    // column, so no other field moves.
    const QString campo = texto.leftJustified(15, QLatin1Char(' '), true);
    QCOMPARE(LerFicheiroMov(com(95, campo), 2019, false).valor().documentos.first().linhas.first().valor,
             Montante::fromUnidades(unidades));
}

void TstFicheiroMovimentos::datasAceites_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("hífen") << "28-02-2019";
    QTest::newRow("barra") << "28/02/2019";
    QTest::newRow("ponto") << "28.02.2019";
    // Year-first order is accepted only with hyphens; "2019/02/28" and "2019/02-28" are refused in
    // registoRecusado_data.
    QTest::newRow("ISO") << "2019-02-28";
}

void TstFicheiroMovimentos::datasAceites()
{
    QFETCH(QString, texto);
    QCOMPARE(LerFicheiroMov(com(112, texto), 2019, false).valor().documentos.first().linhas.first().dataLancamento, QDate(2019, 2, 28));
}

void TstFicheiroMovimentos::linhasEmBrancoSaltadas()
{
    const QByteArray l = com(1, QStringLiteral("6221"));
    // The file holds an empty line, a record, a line of blanks, the same record again, and one
    // numbered 124. The two records numbered 123 form one document despite the blank line between
    // them, and 124 starts the second.
    const PlanoImportacao p = LerFicheiroMov("\r\n" + l + "   \r\n" + l + com(53, QStringLiteral("000000124")) + "\r\n", 2020, true).valor();
    QCOMPARE(p.documentos.size(), 2);
    QCOMPARE(p.documentos[0].linhas.size(), 2);
    QCOMPARE(p.documentos[1].linhas.first().nint, 124);
    QVERIFY(!p.saltarDuplicados);
    // February 29 exists in 2020.
    QCOMPARE(LerFicheiroMov(com(46, QStringLiteral("0229")), 2020, false).valor().documentos.first().linhas.first().dia, 29);
}

void TstFicheiroMovimentos::extensao_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("aceite");
    QTest::newRow(".asc") << "/x/MOV_999_2019.asc" << true;
    QTest::newRow(".Asc") << "/x/MOV_999_2019.Asc" << true;
    QTest::newRow(".ASC") << "MOV.ASC" << true;
    QTest::newRow(".txt") << "/x/MOV_999_2019.txt" << false;
    // A name ending in "asc" with no dot is refused: the match needs the dot, in any letter case.
    QTest::newRow("sem") << "/x/asc" << false;
}

void TstFicheiroMovimentos::extensao()
{
    QFETCH(QString, nome);
    QFETCH(bool, aceite);
    QCOMPARE(ExtensaoAsc(nome), aceite);
}

void TstFicheiroMovimentos::ultimoDia()
{
    QCOMPARE(UltimoDiaDoPeriodo(2, 2019), 28);
    QCOMPARE(UltimoDiaDoPeriodo(2, 2020), 29);
    QCOMPARE(UltimoDiaDoPeriodo(4, 2020), 30);
    // Period 0 and periods 13 to 15 are not calendar months, and they end on day 31.
    for (int p : {0, 13, 14, 15})
        QCOMPARE(UltimoDiaDoPeriodo(p, 2019), 31);
    // The company number is padded to three digits in the file name.
    QCOMPARE(NomeFicheiroMov(38, 2010), QStringLiteral("MOV_038_2010.asc"));
}

void TstFicheiroMovimentos::intervaloDeDias()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    TDatabase &db = DM->DatabaseFirma;
    db.execSQL(QStringLiteral("DELETE FROM PLA_MOV"));
    // This inserts fifteen rows: months 2, 3 and 4, each on days 9, 10, 15, 20 and 21.
    for (int mes : {2, 3, 4})
        for (int dia : {9, 10, 15, 20, 21})
            db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                      "VALUES ('111', ?, ?, 1, 1, 1, 10000)"),
                       DbValues{mes, dia});
    // The bounds are (month, day) pairs, both inclusive. 10 to 20 March gives days 10, 15 and 20,
    // in that order, so 3 lines.
    const ExportacaoMov e = ExportarMovimentos(db, 3, 10, 3, 20).valor();
    QCOMPARE(e.linhas, 3);
    QStringList dias;
    for (const QByteArray &r : e.bytes.split('\n'))
        if (!r.isEmpty())
            dias << QString::fromLatin1(r.mid(45, 4));
    QCOMPARE(dias, (QStringList{QStringLiteral("0310"), QStringLiteral("0315"), QStringLiteral("0320")}));
    // The range runs across months rather than taking days 21 to 9 within each month: 21 February,
    // all five March rows and 9 April make 7.
    QCOMPARE(ExportarMovimentos(db, 2, 21, 4, 9)->linhas, 7);
}

// A value that does not fit its column would shift the rest of the record: the export refuses,
// naming the lines.
void TstFicheiroMovimentos::valorLargoRecusaExportacao()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb));
    TDatabase &db = DM->DatabaseFirma;
    // Journal 1000 needs four characters where the record holds three (050 for journal 50), so
    // this row cannot be written.
    db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                              "VALUES ('111', 5, 1, 1000, 77, 1, 10000)"));
    const Resultado<ExportacaoMov> r = ExportarMovimentos(db, 0, 1, 14, 31);
    QVERIFY2(r.falhou(CodigoErro::Recusado), "exportado");
    // The refusal names the row by its number, its month in brackets and its account, followed by
    // the field that does not fit.
    QVERIFY2(r.erro().texto.contains(QStringLiteral("Nº 77 (5) conta 111: MovDiario")), qPrintable(r.erro().texto));
}

// Any character of a record changed: the reader refuses it by its line or reads a line that
// writes back to a record read the same way.
void TstFicheiroMovimentos::registosAlterados()
{
    const QString bom = registoValido();
    quint32 semente = 12345;
    // A linear congruential generator with a fixed seed, so every run alters the same characters
    // in the same way.
    auto aleatorio = [&semente] { return semente = semente * 1664525u + 1013904223u; };
    const QString caracteres = QStringLiteral(" 0123456789-,.TFé?/\t");
    int aceites = 0;
    for (int i = 0; i < 3000; ++i) {
        QString r = bom;
        // Each pass changes at least one character to one drawn from caracteres, at a random
        // position. The loop bound is drawn again on every pass.
        for (int k = 0; k <= int(aleatorio() % 3); ++k)
            r[int(aleatorio() % r.size())] = caracteres[int(aleatorio() % caracteres.size())];
        // The altered record is read without a line end, as a file whose only line is
        // unterminated.
        const Resultado<PlanoImportacao> plano = LerFicheiroMov(codepage::encode(r, "WINDOWS-1252"), 2019, false);
        if (!plano) {
            QVERIFY2(plano.erro().texto.startsWith(QStringLiteral("Linha 1: ")), qPrintable(plano.erro().texto));
            continue;
        }
        const LinhaPlaneada lida = plano->documentos.first().linhas.first();
        ++aceites;
        const auto escrito = RegistoMov(lida);
        // Whatever the reader accepted must be writable again; when it is not, the altered record
        // is printed.
        QVERIFY2(escrito, qPrintable(r));
        const LinhaPlaneada relida = LerFicheiroMov(codepage::encode(*escrito, "WINDOWS-1252"), 2019, false).valor().documentos.first().linhas.first();
        // The first write can differ from the altered text. The comparison is therefore between
        // that write and the record rewritten after reading it back.
        QCOMPARE(*RegistoMov(relida), *escrito);
    }
    // This keeps the round trip itself tested: at least 100 of the 3000 passes must reach the
    // write-back checks.
    QVERIFY(aceites > 100);
}

namespace {

// A file of documents of one to four lines, blank lines among them (inside a document too), text
// outside ASCII and a last line without its end; `errados` replaces those record lines (0-based
// among the records) by a bad day, the second of them also by a bad period.
QByteArray ficheiroDeDocumentos(const QList<int> &errados = {})
{
    QByteArray f;
    int registo = 0;
    for (int k = 0; k < 48; ++k) {
        // k = 5, 16, 27 and 38 become blank lines, alternating between three blanks and an empty
        // line, so the 48 passes give 44 records.
        if (k % 11 == 5) {
            f += k % 2 ? "   \r\n" : "\r\n";
            continue;
        }
        LinhaPlaneada l = exemplo();
        // Consecutive records with equal numbers form one document, and k / 4 gives runs of up to
        // four. The 500 added when k % 9 == 2 splits a run, and 100 comes back after 600 as a
        // separate document; together these give the 19 documents counted in lidoEmPedacos.
        l.nint = 100 + k / 4 + (k % 9 == 2 ? 500 : 0);
        l.conta = QStringLiteral("62%1").arg(k % 5);
        l.dia = 1 + k % 28;
        l.descricao = QStringLiteral("Ação n.º %1").arg(k);
        l.valor = Montante::fromUnidades(10000 * (k + 1));
        l.dataLancamento = QDate(2019, 2, 1 + k % 3);
        QString r = *RegistoMov(l);
        const qsizetype e = errados.indexOf(registo++);
        // The first index listed gets day 00 (0-based columns 47–48). The second gets period 16,
        // day 01 (columns 45–48).
        if (e >= 0)
            r.replace(e == 0 ? 47 : 45, e == 0 ? 2 : 4, e == 0 ? QStringLiteral("00") : QStringLiteral("1601"));
        f += codepage::encode(r, "WINDOWS-1252");
        // The last record gets no line end.
        if (k < 47)
            f += "\r\n";
    }
    return f;
}

// Flattens a result for comparison. A refusal becomes its text alone. A plan becomes a "documento"
// marker before each document's rewritten lines, followed by the plan's sha256, so grouping,
// content and hash are compared together.
QStringList textoDoPlano(const Resultado<PlanoImportacao> &p)
{
    if (!p)
        return {p.erro().texto};
    QStringList r;
    for (const DocumentoPlaneado &d : p->documentos) {
        r << QStringLiteral("documento");
        for (const LinhaPlaneada &l : d.linhas)
            r << *RegistoMov(l);
    }
    r << QString::fromLatin1(p->sha256);
    return r;
}

} // namespace

// Read in any number of pieces side by side, a file gives the plan or the refusal it gives read
// whole: documents cut by a border kept whole, blank lines counted in the line numbers, the first
// bad line in the file the one refused wherever the borders fall.
void TstFicheiroMovimentos::lidoEmPedacos()
{
    const QByteArray bom = ficheiroDeDocumentos();
    // The fourth argument is the number of pieces; read as one piece, the sample gives 19
    // documents.
    const QStringList inteiro = textoDoPlano(LerFicheiroMov(bom, 2019, false, 1));
    QCOMPARE(inteiro.count(QStringLiteral("documento")), 19);
    for (int pedacos = 2; pedacos <= 9; ++pedacos)
        QCOMPARE(textoDoPlano(LerFicheiroMov(bom, 2019, false, pedacos)), inteiro);
    QCOMPARE(textoDoPlano(LerFicheiroMov(bom, 2019, false)), inteiro);
    // errado runs over every record index from 0 to 43. errado + 5 past 43 matches no record, so
    // from errado 39 on only the bad day is in the file.
    for (int errado = 0; errado < 44; ++errado) {
        const QByteArray mau = ficheiroDeDocumentos({errado, errado + 5});
        const QStringList recusa = textoDoPlano(LerFicheiroMov(mau, 2019, false, 1));
        // Record n is line n + 1, and one more for each blank line before it.
        const int linha = errado + 1 + (errado >= 5) + (errado >= 15) + (errado >= 25) + (errado >= 35);
        // The bad day always lies five records before the bad period, so the day is refused
        // wherever the borders between pieces fall.
        QCOMPARE(recusa, QStringList{QStringLiteral("Linha %1: dia 0 fora do período 2").arg(linha)});
        for (int pedacos = 2; pedacos <= 9; ++pedacos)
            QCOMPARE(textoDoPlano(LerFicheiroMov(mau, 2019, false, pedacos)), recusa);
    }
}

QTEST_MAIN(TstFicheiroMovimentos)
#include "tst_ficheiro_movimentos.moc"
