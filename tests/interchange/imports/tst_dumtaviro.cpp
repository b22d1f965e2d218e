// The commercial products' dBase tables, written by tools/dbf_fixtures.py (dBase III and Visual
// FoxPro, code pages 850 and 1252): read field by field without a double, refused whole on a bad
// record, planned as sales by kind, and posted with totals equal to the naive model's.
#include "bookkeeping/posting/base_dados_teste.h"
#include "bookkeeping/posting/modelo_referencia.h"
#include "core/app/orvaneini.h"
#include "interchange/imports/dumtaviro.h"
#include "interchange/imports/tabela_dbf.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace importacao;

// Lets a whole document be a QTest data column in padroesPorTipo.
Q_DECLARE_METATYPE(DocumentoDumtaviro)

namespace {

// The dumtaviro fixtures folder, or a subfolder such as "semdata" or "valormau", which hold
// damaged copies under the same file name.
QString pasta(const QString &sub = QString())
{
    return testsupport::fixturesDir() + QStringLiteral("/interchange/dumtaviro") + (sub.isEmpty() ? QString() : QLatin1Char('/') + sub);
}

// The text of a refusal: of the result `f` gives, or of what it raises (opening a table).
template <class F>
QString recusa(F &&f)
{
    try {
        // Callables returning void are table constructors that can only raise. A result that
        // failed other than with CodigoErro::Recusado yields a marker text that matches no
        // expected message. Success, and a void call that does not raise, give an empty string,
        // which tests read as "accepted".
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
        } else {
            const auto r = f();
            if (!r)
                return r.falhou(CodigoErro::Recusado) ? r.erro().texto : QStringLiteral("(não é uma recusa)");
        }
    } catch (const ErroLevantado &e) {
        return e.erro().texto;
    }
    return {};
}

// Side, account and value with two decimals, e.g. "D 2110000123 123.00".
QString linhaTexto(const LinhaPlaneada &l)
{
    return QStringLiteral("%1 %2 %3").arg(l.debito ? QLatin1Char('D') : QLatin1Char('C')).arg(l.conta, l.valor.toPlainString(2));
}

QStringList linhas(const DocumentoPlaneado &d)
{
    QStringList r;
    for (const LinhaPlaneada &l : d.linhas)
        r << linhaTexto(l);
    return r;
}

// A document numbered "X 1", dated 20 May 2019, with base 100 and VAT 23 in slot 3. Only the type,
// the customer and the announced value vary between rows.
DocumentoDumtaviro documento(int tipo, qint64 cliente, const char *valor)
{
    DocumentoDumtaviro d;
    d.tipo = tipo;
    d.cliente = cliente;
    d.numero = QStringLiteral("X 1");
    d.valor = *Montante::parse(QLatin1String(valor));
    d.data = QDate(2019, 5, 20);
    d.incidencia[3] = Montante::fromInteiro(100);
    d.iva[3] = Montante::fromInteiro(23);
    return d;
}

// The charts without their descriptions: accounts opened from the customers file carry names,
// the model knows none.
QStringList semDescricoes(const QStringList &l)
{
    QStringList r;
    // Keeps the first two space-separated fields (the second may be empty) and drops everything up
    // to the first colon after them: "a b name: 1" becomes "a b: 1".
    static const QRegularExpression re(QStringLiteral("^(\\S+ \\S*) .*?:"));
    for (const QString &s : l)
        r << QString(s).replace(re, QStringLiteral("\\1:"));
    return r;
}

} // namespace

// Slots are declared here and defined below in the same order.
class TstDumtaviro : public QObject {
    Q_OBJECT
private slots:
    void camposDeCadaFormato();
    void nomesDosFicheiros();
    void bytesTrocadosNaoRebentam();
    void contagemQueNaoCabe_data();
    void contagemQueNaoCabe();
    void registoMauRecusaOFicheiro_data();
    void registoMauRecusaOFicheiro();
    void casasDecimaisAMaisRecusam();
    void padroesPorTipo_data();
    void padroesPorTipo();
    void precoEIvaZero();
    void definicoes();
    void integracaoIgualAoModelo();
};

// Reads three fixtures: the dBase III customers (code page 850), the dBase III history
// (Windows-1252, one deleted record), and the Visual FoxPro pair with typed fields.
void TstDumtaviro::camposDeCadaFormato()
{
    // dBase III, code page 850, names in upper case.
    DbfTable clientes(pasta() + QStringLiteral("/SNC_999999990_CliMes.dbf"));
    QCOMPARE(QString::fromLatin1(clientes.paginaCodigo()), QStringLiteral("CP850"));
    const QHash<qint64, ClienteDumtaviro> c = LerClientesDumtaviro(clientes).valor();
    QCOMPARE(c.size(), 4);
    QCOMPARE(c[1].nome, QStringLiteral("Café Ribeirinho, Lda."));   // the first of number 1
    QCOMPARE(c[1].contrib, QStringLiteral("PT 501.234.567"));
    QCOMPARE(c[2].nome, QStringLiteral("Consumidor dos Açores"));
    QCOMPARE(c[3].nome, QStringLiteral("Müller & Söhne GmbH"));

    // The upper-case name is found; Windows-1252; deleted records are not read.
    const QString his = FicheiroNaPasta(pasta(), QStringLiteral("SNC_999999990_CliHis.dbf"));
    QVERIFY(his.endsWith(QStringLiteral("SNC_999999990_CLIHIS.DBF")));
    DbfTable t(his);
    QCOMPARE(QString::fromLatin1(t.paginaCodigo()), QStringLiteral("WINDOWS-1252"));
    // 13 records with the last (index 12) deleted, so only 12 documents are read.
    QCOMPARE(t.registos(), 13);
    QVERIFY(t.apagado(12));
    const QList<DocumentoDumtaviro> docs = LerDocumentosDumtaviro(t).valor();
    QCOMPARE(docs.size(), 12);
    QCOMPARE(docs[10].tipo, 99);
    QCOMPARE(docs[11].data, QDate(2018, 4, 15));
    QCOMPARE(docs[0].incidencia[3].toPlainString(2), QStringLiteral("123.00"));

    // Visual FoxPro: integer, currency, double, numeric and date-time fields, mixed-case names.
    DbfTable fox(pasta() + QStringLiteral("/SNC_999999990_2019-03_CliHis.dbf"));
    // SICVAL is a currency field ('Y'). `decimal` returns text, so SicVal keeps its four decimals
    // ("1230.1000") while the double field gives "1230.1".
    QCOMPARE(fox.tipoCampo(fox.campo(QStringLiteral("SICVAL"))), 'Y');
    QCOMPARE(fox.decimal(0, fox.campo(QStringLiteral("sicinc3"))), QStringLiteral("1230.1"));   // B
    QCOMPARE(fox.decimal(0, fox.campo(QStringLiteral("SicVal"))), QStringLiteral("1230.1000"));
    const QList<DocumentoDumtaviro> f = LerDocumentosDumtaviro(fox).valor();
    QCOMPARE(f.size(), 2);
    QCOMPARE(f[0].tipo, 11);
    QCOMPARE(f[0].cliente, 1);
    QCOMPARE(f[0].data, QDate(2019, 3, 31));
    // Amounts are counted in units of 0.0001: 12301000 is 1230.1000 and 2300200 is 230.0200, and a
    // single unit of VAT survives in slot 1.
    QCOMPARE(f[0].incidencia[3], Montante::fromUnidades(12301000));
    QCOMPARE(f[0].iva[3], Montante::fromUnidades(2300200));
    QCOMPARE(f[1].iva[1], Montante::fromUnidades(1));
    QCOMPARE(f[1].incidencia[1], Montante::fromUnidades(3000));
    DbfTable foxClientes(pasta() + QStringLiteral("/SNC_999999990_2019-03_CliMes.dbf"));
    QCOMPARE(LerClientesDumtaviro(foxClientes)->value(3).nome, QStringLiteral("Müller & Söhne GmbH"));
}

void TstDumtaviro::nomesDosFicheiros()
{
    // Only the digits of the tax number count ("PT 501 234 567" gives 501234567) and leading zeros
    // go ("000123" gives 123). An empty number gives 999999990. The first flag adds "_2023-05",
    // and the last chooses CliMes over CliHis.
    QCOMPARE(NomeFicheiroDumtaviro(QStringLiteral("PT 501 234 567"), false, 2023, 5, true), QStringLiteral("SNC_501234567_CliMes.dbf"));
    QCOMPARE(NomeFicheiroDumtaviro(QStringLiteral("000123"), true, 2023, 5, false), QStringLiteral("SNC_123_2023-05_CliHis.dbf"));
    QCOMPARE(NomeFicheiroDumtaviro(QString(), false, 2023, 5, false), QStringLiteral("SNC_999999990_CliHis.dbf"));
    QVERIFY(FicheiroNaPasta(pasta(), QStringLiteral("nenhum.dbf")).isEmpty());
    // The first 33 characters end at "/", where the absolute path of the missing table begins.
    QCOMPARE(recusa([] { DbfTable t(pasta() + QStringLiteral("/nenhum.dbf")); }).left(33),
             QStringLiteral("Não foi possível abrir a tabela /"));
    // Not a table at all.
    QTemporaryDir dir;
    QFile lixo(dir.filePath(QStringLiteral("x.dbf")));
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto não é uma tabela");
    lixo.close();
    QVERIFY(recusa([&] { DbfTable t(lixo.fileName()); }).startsWith(QStringLiteral("Não foi possível abrir a tabela")));
    // A header whose records are shorter than their fields.
    QFile bom(pasta() + QStringLiteral("/SNC_999999990_CliMes.dbf"));
    QVERIFY(bom.open(QIODevice::ReadOnly));
    QByteArray bytes = bom.readAll();
    // Bytes 10–11 of a dBase header are the little-endian record length. Setting it to 20 makes
    // each record shorter than its fields, which must be refused.
    bytes[10] = 20;
    bytes[11] = 0;
    QFile curto(dir.filePath(QStringLiteral("curto.dbf")));
    QVERIFY(curto.open(QIODevice::WriteOnly));
    curto.write(bytes);
    curto.close();
    QVERIFY(!recusa([&] { DbfTable t(curto.fileName()); }).isEmpty());
}

// A header that counts more records than the file holds is refused, however large the count.
void TstDumtaviro::contagemQueNaoCabe_data()
{
    QTest::addColumn<quint32>("contagem");
    // The counts from 2^31 up do not fit a signed 32-bit int, and the message must still print
    // them as unsigned numbers, e.g. 2147483648.
    QTest::newRow("mais um") << quint32(0);   // 0: the true count + 1
    QTest::newRow("2^31") << quint32(0x80000000u);
    QTest::newRow("2^32 - 1") << quint32(0xFFFFFFFFu);
    QTest::newRow("2^31 + 3") << quint32(0x80000003u);
}

void TstDumtaviro::contagemQueNaoCabe()
{
    QFETCH(quint32, contagem);
    QFile f(FicheiroNaPasta(pasta(), QStringLiteral("SNC_999999990_CliHis.dbf")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    // Bytes 4–7 of the header are the little-endian record count. The file's size is unchanged, so
    // its room is still the true count.
    const quint32 verdadeira = qFromLittleEndian<quint32>(b.constData() + 4);
    QVERIFY(verdadeira > 0);
    if (contagem == 0)
        contagem = verdadeira + 1;
    qToLittleEndian(contagem, b.data() + 4);
    QTemporaryDir dir;
    QFile c(dir.filePath(QStringLiteral("c.dbf")));
    QVERIFY(c.open(QIODevice::WriteOnly));
    c.write(b);
    c.close();
    const QString erro = recusa([&] { DbfTable t(c.fileName()); });
    QVERIFY2(erro.endsWith(QStringLiteral("está danificada: o cabeçalho diz %1 registos e o ficheiro só tem lugar para %2")
                               .arg(contagem)
                               .arg(verdadeira)),
             qPrintable(erro));
}

// Damaged copies of both formats: each is refused or read, never read past its bytes.
void TstDumtaviro::bytesTrocadosNaoRebentam()
{
    QTemporaryDir dir;
    // The fixed seed makes every run damage the same bytes. 300 copies of each format get 1 to 4
    // random bytes changed: on odd passes anywhere in the file, on even passes only in the first
    // 64 bytes. Every seventh pass, pass 0 included, also truncates the copy at a random length.
    QRandomGenerator rng(20231);
    int recusadas = 0;
    for (const char *nome : {"SNC_999999990_CLIHIS.DBF", "SNC_999999990_2019-03_CliHis.dbf"}) {
        QFile f(pasta() + QLatin1Char('/') + QLatin1String(nome));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        for (int vez = 0; vez < 300; ++vez) {
            QByteArray b = original;
            for (int n = 1 + int(rng.bounded(4)); n > 0; --n)
                b[int(rng.bounded(vez % 2 ? int(b.size()) : 64))] = char(rng.bounded(256));
            if (vez % 7 == 0)
                b.truncate(int(rng.bounded(int(b.size()))));
            QFile c(dir.filePath(QStringLiteral("c.dbf")));
            QVERIFY(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
            c.write(b);
            c.close();
            try {
                DbfTable t(c.fileName());
                // Every field of every record is read, and each refusal of a single field is
                // swallowed. The test only needs no crash here and at least one refusal overall.
                for (int r = 0; r < t.registos(); ++r)
                    for (int k = 0; k < t.campos(); ++k)
                        try {
                            t.texto(r, k);
                        } catch (const ErroLevantado &) {
                        }
                if (!LerDocumentosDumtaviro(t))
                    ++recusadas;
            } catch (const ErroLevantado &) {
                ++recusadas;
            }
        }
    }
    QVERIFY(recusadas > 0);
}

void TstDumtaviro::registoMauRecusaOFicheiro_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("erro");
    // Subfolder fixtures with record 3 damaged: one lacks a date, one holds "12a.00" in SICINC0.
    // The message names the record, the field or document, and the file.
    QTest::newRow("sem data") << "semdata" << "Registo 3: o documento FT A/9 não tem data (SNC_999999990_CliHis.dbf)";
    QTest::newRow("valor") << "valormau" << "Registo 3: o campo SICINC0 não tem um número (\"12a.00\") (SNC_999999990_CliHis.dbf)";
}

void TstDumtaviro::registoMauRecusaOFicheiro()
{
    QFETCH(QString, sub);
    QFETCH(QString, erro);
    DbfTable t(pasta(sub) + QStringLiteral("/SNC_999999990_CliHis.dbf"));
    QCOMPARE(recusa([&] { return LerDocumentosDumtaviro(t); }), erro);
    // The customers file lacks a field the import needs.
    QCOMPARE(recusa([&] { return LerClientesDumtaviro(t); }), QStringLiteral("O ficheiro SNC_999999990_CliHis.dbf não tem o campo CNUM"));
}

// A currency field holds four decimals: a fifth would be rounded away, so the file is refused.
void TstDumtaviro::casasDecimaisAMaisRecusam()
{
    QFile f(pasta(QStringLiteral("valormau")) + QStringLiteral("/SNC_999999990_CliHis.dbf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    // The replacement values are nine bytes like "   12a.00", so the record layout is unchanged.
    QVERIFY(b.contains("   12a.00"));
    QTemporaryDir dir;
    // "12.345671" has a nonzero digit past the fourth decimal and is refused. "12.345600" has six
    // decimals, but only zeros past the fourth, and is read as 123456 units, 12.3456. An empty
    // expected error means accepted.
    for (const auto &[valor, erro] : {std::pair{QByteArray("12.345671"), QStringLiteral("Registo 3: o campo SICINC0 \"12.345671\" não é um valor (tem 6 casas decimais e um valor tem no máximo 4) (SNC_999999990_CliHis.dbf)")},
                                      std::pair{QByteArray("12.345600"), QString()}}) {
        QFile c(dir.filePath(QStringLiteral("SNC_999999990_CliHis.dbf")));
        QVERIFY(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
        c.write(QByteArray(b).replace("   12a.00", valor));
        c.close();
        DbfTable t(c.fileName());
        QCOMPARE(recusa([&] { return LerDocumentosDumtaviro(t); }), erro);
        if (erro.isEmpty())
            QCOMPARE(LerDocumentosDumtaviro(t)->at(2).incidencia[0], Montante::fromUnidades(123456));
    }
}

void TstDumtaviro::padroesPorTipo_data()
{
    QTest::addColumn<DocumentoDumtaviro>("d");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QString>("descricao");
    // `v` is the sale's credit to revenue and VAT, and `r` the same amounts debited for a credit
    // note.
    const QStringList v{"C 71113 100.00", "C 243313 23.00"};
    const QStringList r{"D 71713 100.00", "D 24341 23.00"};
    // The customer account is the prefix plus the number padded to seven digits: 211 and 123 give
    // 2110000123. The rows show FT with customer 0 still posting to 2110000000, FR and FS settling
    // on 112 or 113, and a receipt moving 9.99 from 2130000005 to 114. NC with customer -3 credits
    // 112, and type 14 yields no lines.
    QTest::newRow("FT") << documento(11, 123, "123") << QStringList{"D 2110000123 123.00"} + v << "Fatura X 1";
    QTest::newRow("FT sem cliente") << documento(11, 0, "123") << QStringList{"D 2110000000 123.00"} + v << "Fatura X 1";
    for (int tipo : {12, 16}) {
        QTest::addRow("FR %d", tipo) << documento(tipo, 5, "123")
                                     << QStringList{"D 2120000005 123.00"} + v + QStringList{"D 112 123.00", "C 2120000005 123.00"}
                                     << "Fat-Recibo X 1";
        QTest::addRow("FR %d sem cliente", tipo) << documento(tipo, 0, "123") << QStringList{"D 112 123.00"} + v << "Fat-Recibo X 1";
    }
    for (int tipo : {13, 15})
        QTest::addRow("FS %d", tipo) << documento(tipo, 5, "123") << QStringList{"D 113 123.00"} + v << "Fat Simplificada X 1";
    QTest::newRow("recibo") << documento(31, 5, "9.99") << QStringList{"C 2130000005 9.99", "D 114 9.99"} << "Recibo X 1";
    QTest::newRow("recibo sem cliente") << documento(31, 0, "9.99") << QStringList{"C 2130000000 9.99", "D 114 9.99"} << "Recibo X 1";
    QTest::newRow("NC") << documento(40, 5, "123") << QStringList{"C 2140000005 123.00"} + r << "Nota de Crédito X 1";
    QTest::newRow("NC sem cliente") << documento(40, -3, "123") << QStringList{"C 112 123.00"} + r << "Nota de Crédito X 1";
    QTest::newRow("outro tipo") << documento(14, 5, "123") << QStringList{} << "";
}

void TstDumtaviro::padroesPorTipo()
{
    QFETCH(DocumentoDumtaviro, d);
    QFETCH(QStringList, esperadas);
    QFETCH(QString, descricao);
    ContasDumtaviro c;
    c.preFat = QStringLiteral("211");
    c.preVD = QStringLiteral("212");
    c.preRec = QStringLiteral("213");
    c.preNC = QStringLiteral("214");
    c.genVD = QStringLiteral("112");
    c.genVB = QStringLiteral("113");
    c.genRec = QStringLiteral("114");
    c.digitos = 7;
    // The customers map knows only customer 5, named "Cliente" with an empty third field. Every
    // planned line carries journal 5 and the document's month and day.
    const PlanoImportacao p = DumtaviroPlanner(c, {5, 70}).IntegrarMovimentos({d}, {{5, {5, "Cliente", "", "N/D"}}}, "x");
    QCOMPARE(p.documentos.size(), 1);
    if (esperadas.isEmpty()) {
        QVERIFY(p.documentos[0].linhas.isEmpty());
        // The refused type is reported with its number and record index, and the planned document
        // stays without lines.
        QCOMPARE(p.documentos[0].notas, QStringList{QStringLiteral(" - Documento não importado: tipo 14, Nº X 1 (registo 0)")});
        return;
    }
    QCOMPARE(p.documentos.size(), 1);
    QCOMPARE(linhas(p.documentos[0]), esperadas);
    for (const LinhaPlaneada &l : p.documentos[0].linhas) {
        QCOMPARE(l.descricao, descricao);
        QCOMPARE(l.mes, 5);
        QCOMPARE(l.dia, 20);
        QCOMPARE(l.diario, 5);
    }
    // Only a document on a customer of the file opens its account, with the file's name; FS never.
    const QList<Parte> &abrir = p.documentos[0].abrir;
    // Only customer 5, the one in the map, opens an account, and types 13 and 15 never do.
    // Customer 123 on an FT posts to its account without opening it.
    const bool abre = d.cliente == 5 && d.tipo != 13 && d.tipo != 15;
    QCOMPARE(abrir.size(), abre ? 1 : 0);
    if (abre) {
        QCOMPARE(abrir[0].nome, QStringLiteral("Cliente"));
        QCOMPARE(abrir[0].pais, QStringLiteral("PT"));
        QCOMPARE(abrir[0].contrib, QStringLiteral("999999990"));
        // The opened account is the one on the first planned line, e.g. 2120000005 for an FR. Its
        // tax number, 999999990, comes from the empty field in the map.
        QCOMPARE(abrir[0].codigo, linhas(p.documentos[0]).first().split(' ')[1]);
    }
}

// SicPreco 5: the taxable amount holds the VAT; 0: it is the base. A rate without VAT writes nothing.
void TstDumtaviro::precoEIvaZero()
{
    DocumentoDumtaviro d = documento(11, 1, "123");
    d.incidencia[3] = Montante::fromInteiro(123);
    d.preco = 5;
    // With default accounts, customer 1 posts to 21111000001.
    const DumtaviroPlanner p(ContasDumtaviro(), {5, 1});
    QCOMPARE(linhas(p.IntegrarMovimentos({d}, {}, "x").documentos[0]),
             (QStringList{"D 21111000001 123.00", "C 71113 100.00", "C 243313 23.00"}));
    // With preco 5, the 123 in slot 3 is split into 100 and 23. With preco 0 the base stays 123
    // and the 23 VAT is added beside it.
    d.preco = 0;
    QCOMPARE(linhas(p.IntegrarMovimentos({d}, {}, "x").documentos[0]),
             (QStringList{"D 21111000001 123.00", "C 71113 123.00", "C 243313 23.00"}));
    // Slot 3 with its VAT cleared writes no line, and nor does slot 1 with base -5 and VAT 1. Slot
    // 0's base of 7 credits 71114, while the customer debit stays at the document's 123.
    d.iva[3] = Montante();
    d.incidencia[0] = Montante::fromInteiro(7);
    d.incidencia[1] = Montante::fromInteiro(-5);
    d.iva[1] = Montante::fromInteiro(1);
    QCOMPARE(linhas(p.IntegrarMovimentos({d}, {}, "x").documentos[0]), (QStringList{"D 21111000001 123.00", "C 71114 7.00"}));
}

void TstDumtaviro::definicoes()
{
    QTemporaryDir dir;
    OrvaneIni ini(dir.filePath(QStringLiteral("x.ini")));
    ini.WriteString(SeccaoDumtaviro, QStringLiteral("Descritivo - VD ............."), QStringLiteral("VD"));
    ini.WriteString(SeccaoDumtaviro, QStringLiteral("Prefixo - AL ................"), QStringLiteral("1"));
    ini.WriteString(SeccaoDumtaviro, QStringLiteral("Contas IVA - Red ............"), QStringLiteral("243111"));
    // Keys named in earlier layouts (the VD description, the AL prefix) are deleted, and a current
    // key such as the reduced-rate VAT account is kept.
    ContasDumtaviro::ApagarChavesObsoletas(ini);
    QCOMPARE(ini.ReadSection(SeccaoDumtaviro), QStringList{QStringLiteral("Contas IVA - Red ............")});
    ContasDumtaviro c;
    c.ler(ini, QStringLiteral("/docs"));
    QCOMPARE(c.ivaRed, QStringLiteral("243111"));   // a stored account is kept
    QCOMPARE(c.ivaNor, QStringLiteral("243313"));   // the default is output VAT
    QCOMPARE(c.pasta, QStringLiteral("/docs"));
    c.digitos = 8;
    c.pastaTemp = true;
    // Flags are written as "1" and the digit count as text. A value never set, the generic
    // receipts account, is written with its default 111.
    c.gravar(ini);
    QCOMPARE(ini.ReadString(SeccaoDumtaviro, QStringLiteral("Usar a pasta do calvinor....."), QString()), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(SeccaoDumtaviro, QStringLiteral("Número mínimo de dígitos....."), QString()), QStringLiteral("8"));
    QCOMPARE(ini.ReadString(SeccaoDumtaviro, QStringLiteral("Genérica - Rec .............."), QString()), QStringLiteral("111"));
    // The journal is chosen at each showing, never stored.
    QVERIFY(ini.ReadSection(SeccaoDumtaviro).filter(QStringLiteral("diário"), Qt::CaseInsensitive).isEmpty());
    ContasDumtaviro l;
    // Reading the section back without a folder restores the digit count that was written.
    l.ler(ini, QString());
    QCOMPARE(l.digitos, 8);
}

// The whole fixture posted into a small chart: the lines, the accounts of the customers file, the
// unbalanced document marked, and every total as the naive model computes it from the expected lines.
void TstDumtaviro::integracaoIgualAoModelo()
{
    teste::BaseDados b;
    // The chart is given as ';'-separated "G account type" triples.
    b.contas(QStringLiteral("G 1 C; G 11 R; G 111 M; G 2 C; G 21 R; G 211 I; G 2111 I; G 24 R; G 243 I; G 2433 I; "
                            "G 7 C; G 71 R; G 711 I; G 7111 I; G 717 I; G 7171 I"));
    // An account already there without a tax number is completed; one with a number keeps it.
    b.db->execSQL(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes, PlaContrib) VALUES "
                                 "('M', '21111000001', 'Já existia', ''), ('M', '21111000002', 'Com número', '123456789')"));
    // The model starts from the same chart, including the two accounts inserted above, so both
    // sides begin equal.
    modelo::Resultado inicial;
    for (const QString &s : QStringLiteral("1 C;11 R;111 M;2 C;21 R;211 I;2111 I;24 R;243 I;2433 I;7 C;71 R;711 I;7111 I;717 I;"
                                           "7171 I;21111000001 M;21111000002 M")
                                .split(QLatin1Char(';'))) {
        const QStringList p = s.split(QLatin1Char(' '));
        inicial.planos[0][p[0]].tipo = p[1];
    }

    const Resultado<LeituraDumtaviro> lidos = LerDumtaviro(FicheiroNaPasta(pasta(), QStringLiteral("SNC_999999990_CliMes.dbf")),
                                                           FicheiroNaPasta(pasta(), QStringLiteral("SNC_999999990_CliHis.dbf")));
    QVERIFY(lidos);
    const QList<DocumentoDumtaviro> &docs = lidos->documentos;
    // One document, dated 15 April 2018, falls outside 2019; it is still posted below with month
    // 4.
    const ForaDoAno fora = DumtaviroPlanner::DocumentosForaDoAno(docs, 2019);
    QCOMPARE(fora.documentos, 1);
    QCOMPARE(fora.primeira, QDate(2018, 4, 15));
    // In the expected lines the journal is 5 and the internal numbers run from 100, one per
    // document.
    const PlanoImportacao plano = DumtaviroPlanner(ContasDumtaviro(), {5, 100}).IntegrarMovimentos(docs, lidos->clientes, "h");
    QStringList log;
    ContextoImportacao ctx;
    ctx.registar = [&](const QString &l) { log << l; };
    const ResumoImportacao r = Executar(*b.db, plano, ctx).valor();

    // mes nint dia side account value, as the fixture's comments give them.
    const QStringList esperadas{
        "3 100 5 D 21111000001 123.00", "3 100 5 C 71113 100.00",   "3 100 5 C 243313 23.00",
        "3 101 6 D 21111000001 146.00", "3 101 6 C 71113 123.00",   "3 101 6 C 243313 23.00",
        "3 102 7 D 21111000002 50.00",  "3 102 7 C 71114 50.00",    "3 102 7 D 111 50.00",     "3 102 7 C 21111000002 50.00",
        "3 103 8 D 111 106.00",         "3 103 8 C 71111 100.00",   "3 103 8 C 243311 6.00",
        "3 104 9 D 111 113.00",         "3 104 9 C 71112 100.00",   "3 104 9 C 243312 13.00",
        "3 105 10 D 111 10.00",         "3 105 10 C 71114 10.00",
        "3 106 11 C 21111000001 123.00", "3 106 11 D 111 123.00",
        "3 107 12 C 21111000001 24.60", "3 107 12 D 71713 20.00",   "3 107 12 D 24341 4.60",
        "3 108 13 C 111 10.00",         "3 108 13 D 71714 10.00",
        "3 109 14 D 21111000004 100.00",
        "4 110 15 D 21111000007 10.00", "4 110 15 C 71114 10.00"};
    QStringList escritas;
    std::vector<modelo::Linha> modeloLinhas;
    // MovErro must be set on exactly the lines of document 109, the one with only a debit.
    TStatement q(*b.db, "SELECT MovMes, MovNint, MovDia, MovDeb, MovCon, MovValor, MovDiario, MovErro, MovDes FROM PLA_MOV ORDER BY MovId");
    while (q.step()) {
        escritas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.toInt64(0))
                        .arg(q.toInt64(1))
                        .arg(q.toInt64(2))
                        .arg(q.toInt64(3) ? QLatin1Char('D') : QLatin1Char('C'))
                        .arg(q.toText(4), Montante::fromUnidades(q.toInt64(5)).toPlainString(2));
        QCOMPARE(q.toInt64(6), 5);
        QCOMPARE(q.toInt64(7) != 0, q.toInt64(1) == 109);
    }
    QCOMPARE(escritas, esperadas);
    QCOMPARE(r.linhas, esperadas.size());
    QCOMPARE(r.desequilibrados, (QList<QPair<int, qint64>>{{3, 109}}));
    QCOMPARE(b.db->selectValue(QStringLiteral("SELECT MovDes FROM PLA_MOV WHERE MovNint = 107 LIMIT 1")).toString(),
             QStringLiteral("Nota de Crédito NC A/1"));

    // Rebuilds the expected lines as model lines with ids 1, 2, 3 and so on, so the chart's totals
    // can be compared with the model's.
    qint64 id = 0;
    for (const QString &e : esperadas) {
        const QStringList p = e.split(QLatin1Char(' '));
        modelo::Linha l;
        l.id = ++id;
        l.m.movCon = p[4];
        l.m.movMes = p[0].toInt();
        l.m.movDeb = p[3] == QLatin1String("D");
        l.m.movValor = *Montante::parse(p[5]);
        modeloLinhas.push_back(l);
    }
    QCOMPARE(semDescricoes(b.estado(Plano::Geral)),
             semDescricoes(modelo::estado(modelo::reconstruir(inicial, modeloLinhas, 10), inicial)));

    // Description, country, tax number and full tax number joined with '|', or an empty string
    // when the account does not exist.
    auto conta = [&](const char *codigo) {
        TStatement c(*b.db, "SELECT PlaDes, PlaPais, PlaContrib, PlaFullNIF FROM PLA_GER WHERE PlaCon = ?1");
        c.bind(1, QString::fromLatin1(codigo));
        return c.step() ? QStringList{c.toText(0), c.toText(1), c.toText(2), c.toText(3)}.join(QLatin1Char('|')) : QString();
    };
    // The account that existed with no number gets PT and the file's "PT 501.234.567" as
    // 501234567. The one that had a number keeps it and gets no country. Customer 4 is opened with
    // PT but no number, and customer 7, absent from the file, gets a placeholder name.
    QCOMPARE(conta("21111000001"), QStringLiteral("Já existia|PT|501234567|PT501234567"));
    QCOMPARE(conta("21111000002"), QStringLiteral("Com número||123456789|"));
    QCOMPARE(conta("21111000004"), QStringLiteral("Sem Contribuinte|PT||PT"));
    QCOMPARE(conta("21111000007"), QStringLiteral("* ABERTO AUTOMATICAMENTE *|||"));
    QVERIFY(log.contains(QStringLiteral(" - Contrib. Actualizado: 21111000001 Café Ribeirinho, Lda.")));
    QVERIFY(log.contains(QStringLiteral(" - Nova conta: 21111000004 Sem Contribuinte")));
    QVERIFY(log.contains(QStringLiteral(" - Documento Nº 109 desequilibrado")));
    QVERIFY(log.contains(QStringLiteral(" - Documento não importado: tipo 99, Nº OR A/1 (registo 11)")));
    // The line logged for account 21111000002 shows the number from the file, 999999990, even
    // though the stored number was kept.
    QVERIFY(log.filter(QStringLiteral("21111000002")).first().contains(QStringLiteral("999999990")));

    // The same numbers again: refused before anything is written.
    const qint64 antes = b.db->selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64();
    QVERIFY(recusa([&] { return Executar(*b.db, plano, ctx); }).startsWith(QStringLiteral("Já existem movimentos com esse número interno: 100")));
    QCOMPARE(b.db->selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64(), antes);
}

QTEST_MAIN(TstDumtaviro)
#include "tst_dumtaviro.moc"
