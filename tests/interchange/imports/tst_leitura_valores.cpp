// The amounts of the imported files: each file's form read whole, anything else refused with why.
#include "interchange/imports/leitura_valores.h"

#include <QtTest>

using namespace importacao;

namespace {

// Maps the data column's form name to its enum. Any name not matched here, "dBase" included, falls
// to FormaDbf, so a misspelt form name silently tests the dBase rules.
FormaValor forma(const QString &nome)
{
    if (nome == QLatin1String("e-Fatura"))
        return FormaEFatura;
    if (nome == QLatin1String("listagem"))
        return FormaListagem;
    if (nome == QLatin1String("movimentos"))
        return FormaMovimentos;
    return FormaDbf;
}

// The expected refusal texts are compared exactly against LeituraValor::falha, so any change of
// wording in the reader has to be made here too.
const QString MarcasEFatura =
    QStringLiteral("não é um valor (\".\" separa os milhares em grupos de três algarismos e \",\" as casas decimais)");
const QString MarcasListagem = QStringLiteral("não é um valor (o separador decimal é \".\", sem separador de milhares)");
const QString MarcasMovimentos = QStringLiteral("não é um valor (o separador decimal é \",\", sem separador de milhares)");
const QString NaoEValor = QStringLiteral("não é um valor");
// For example, casas(3, 2) is the refusal for a value with three decimals where at most two are
// allowed, as "100,005" gets in the e-Fatura form.
QString casas(int tem, int maximo)
{
    return QStringLiteral("não é um valor (tem %1 casas decimais e um valor tem no máximo %2)").arg(tem).arg(maximo);
}

} // namespace

class TstLeituraValores : public QObject {
    Q_OBJECT
private slots:
    void valores_data();
    void valores();
    void campoRecusadoNomeiaLinhaECampo();
    void ficheiroNomeado();
};

void TstLeituraValores::valores_data()
{
    QTest::addColumn<QString>("forma");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");   // empty: refused
    QTest::addColumn<QString>("falha");
    // Form and expected value go in as UTF-8 text. The failure defaults to empty, which is what
    // valores() requires of every accepted row.
    auto caso = [](const char *nome, const char *f, const QString &texto, const char *valor, const QString &falha = {}) {
        QTest::newRow(nome) << QString::fromUtf8(f) << texto << QString::fromUtf8(valor) << falha;
    };
    // The portal's forms, and what a spreadsheet re-saving its file writes.
    caso("eF milhares e euro", "e-Fatura", "1.234,56 €", "1234.56");
    // The dots group thousands and the comma marks decimals, so "1.234.567,8 €" compares equal to
    // the amount 1234567.80.
    caso("eF milhões", "e-Fatura", "1.234.567,8 €", "1234567.80");
    caso("eF sem euro", "e-Fatura", "123,45", "123.45");
    caso("eF euro colado", "e-Fatura", "123,45€", "123.45");
    caso("eF euro após espaço duro", "e-Fatura", QStringLiteral("9,99\u00A0€"), "9.99");
    caso("eF inteiro", "e-Fatura", " 7 €", "7.00");
    caso("eF milhares sem decimais", "e-Fatura", "1.234 €", "1234.00");
    caso("eF negativo", "e-Fatura", "-24,60 €", "-24.60");
    // A dot followed by two digits is not a group of three, so "12.50" gets the form's marks text
    // rather than being read as twelve and a half.
    caso("eF ponto decimal", "e-Fatura", "12.50", "", MarcasEFatura);
    caso("eF ponto decimal com euro", "e-Fatura", "12.50 €", "", MarcasEFatura);
    caso("eF ponto e uma casa", "e-Fatura", "12.5", "", MarcasEFatura);
    caso("eF pontos soltos", "e-Fatura", "1.2.3", "", MarcasEFatura);
    caso("eF grupo de quatro", "e-Fatura", "1.2345,00", "", MarcasEFatura);
    caso("eF ponto à frente", "e-Fatura", ".123,00", "", MarcasEFatura);
    caso("eF milhares e ponto decimal", "e-Fatura", "1,234.56", "", MarcasEFatura);
    caso("eF três casas", "e-Fatura", "100,005", "", casas(3, 2));
    // Three decimals are refused even when they are zeros. The dBase rows below accept extra
    // decimals only past four.
    caso("eF três casas a zero", "e-Fatura", "100,000 €", "", casas(3, 2));
    caso("eF duas vírgulas", "e-Fatura", "1,2,3", "", MarcasEFatura);
    // A comma with no decimals after it gets the plain NaoEValor, not the text naming the form's
    // marks.
    caso("eF vírgula sem casas", "e-Fatura", "100,", "", NaoEValor);
    caso("eF letra", "e-Fatura", "12a,00 €", "", NaoEValor);
    caso("eF vazio", "e-Fatura", "", "", NaoEValor);
    caso("eF só euro", "e-Fatura", "€", "", NaoEValor);
    caso("eF outra moeda", "e-Fatura", "12,00 $", "", MarcasEFatura);
    caso("eF algarismos árabes", "e-Fatura", QStringLiteral("\u0661\u0662,00"), "", NaoEValor);
    caso("eF grande demais", "e-Fatura", "999.999.999.999.999,00", "", "não é um valor (é grande demais)");
    // This is the boundary: fourteen integer digits with two decimals is accepted, while the
    // fifteen-digit row above is refused as too big.
    caso("eF maior que cabe", "e-Fatura", "99.999.999.999.999,99", "99999999999999.99");
    // The listing: "." decimals, blanks around, the column giving the side.
    caso("AP decimais", "listagem", "      1234.56", "1234.56");
    caso("AP uma casa", "listagem", "12.5", "12.50");
    caso("AP inteiro", "listagem", "5", "5.00");
    // A blank listing field reads as zero. A blank movement field is refused instead (see "MOV
    // vazio").
    caso("AP vazio", "listagem", "             ", "0.00");
    // Minus zero is accepted and read as 0.00, although any other negative amount in the listing
    // is refused.
    caso("AP menos zero", "listagem", "-0.00", "0.00");
    caso("AP negativo", "listagem", "-10.50", "", QStringLiteral("é negativo"));
    caso("AP vírgula", "listagem", "1.234,56", "", MarcasListagem);
    caso("AP vírgula decimal", "listagem", "12,50", "", MarcasListagem);
    caso("AP milhares com espaço", "listagem", "1 234.56", "", MarcasListagem);
    caso("AP três casas", "listagem", "1234.567", "", casas(3, 2));
    caso("AP texto", "listagem", "doze", "", NaoEValor);
    // The movement file: "," decimals in fifteen characters.
    caso("MOV escrito", "movimentos", "000000001234,50", "1234.50");
    caso("MOV negativo", "movimentos", "-00000000012,34", "-12.34");
    caso("MOV um decimal", "movimentos", "            7,5", "7.50");
    caso("MOV menos zero", "movimentos", "-0,00          ", "0.00");
    caso("MOV maior", "movimentos", "9999999999999,9", "9999999999999.90");
    caso("MOV ponto", "movimentos", "00000001234.50", "", MarcasMovimentos);
    caso("MOV quatro casas", "movimentos", "-000000012,3456", "", casas(4, 2));
    caso("MOV três casas", "movimentos", "00000000012,345", "", casas(3, 2));
    caso("MOV sem inteiros", "movimentos", "            ,50", "", NaoEValor);
    caso("MOV dois sinais", "movimentos", "--000000012,50", "", NaoEValor);
    caso("MOV vazio", "movimentos", "               ", "", NaoEValor);
    // A dBase numeric field's text: four decimals, more when they are zeros.
    caso("DBF moeda", "dBase", "12.3400", "12.34");
    caso("DBF quatro casas", "dBase", "-1.2345", "-1.2345");
    // Past four decimals only zeros may follow: "12.345000" is accepted, while "12.34567" is
    // refused with casas(5, 4).
    caso("DBF zeros a mais", "dBase", "12.345000", "12.345");
    caso("DBF cinco casas", "dBase", "12.34567", "", casas(5, 4));
    caso("DBF vazio", "dBase", "", "0.00");
    // The dBase form refuses a comma with the same text as MarcasListagem.
    caso("DBF vírgula", "dBase", "12,34", "", QStringLiteral("não é um valor (o separador decimal é \".\", sem separador de milhares)"));
}

void TstLeituraValores::valores()
{
    QFETCH(QString, forma);
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    QFETCH(QString, falha);
    // The global qualifier is needed because the fetched QString forma shadows the helper of the
    // same name.
    const LeituraValor v = LerValor(texto, ::forma(forma));
    if (valor.isEmpty()) {
        // When a refusal was expected but a value came back, the failure message prints that value
        // with four decimals.
        QVERIFY2(!v.valor, qPrintable(v.valor ? v.valor->toPlainString(4) : QString()));
        QCOMPARE(v.falha, falha);
    } else {
        QVERIFY2(v.valor, qPrintable(v.falha));
        // Amounts are compared, not their text, so the expected "1234567.80" matches however the
        // reader formats it.
        QCOMPARE(*v.valor, *Montante::parse(valor));
        QVERIFY(v.falha.isEmpty());
    }
}

void TstLeituraValores::campoRecusadoNomeiaLinhaECampo()
{
    // Capturar turns the field's outcome into a Resultado. The refusal text starts with the line
    // number and field name, then quotes the field with its outer blanks trimmed.
    const Resultado<Montante> r = Capturar([] { return ValorDoCampo(u" 12.50 € ", FormaEFatura, 7, QStringLiteral("o total")); });
    QVERIFY(r.falhou(CodigoErro::Recusado));
    QCOMPARE(r.erro().texto, QStringLiteral("Linha 7: o total \"12.50 €\" ") + MarcasEFatura);
    QCOMPARE(Capturar([] { return ValorDoCampo(u"1.234,56 €", FormaEFatura, 7, QStringLiteral("o total")); }).valor(),
             *Montante::parse(QStringLiteral("1234.56")));
}

void TstLeituraValores::ficheiroNomeado()
{
    // DoFicheiro puts a Recusado error after a fixed heading and the file path, with each part
    // separated by a blank CRLF line.
    const Resultado<int> recusa = DoFicheiro(QStringLiteral("/dados/compras.csv"), Resultado<int>(Erro{CodigoErro::Recusado, QStringLiteral("Linha 3: x"), {}}));
    QCOMPARE(recusa.erro().texto,
             QStringLiteral("O ficheiro foi recusado e nada foi importado: \r\n\r\n/dados/compras.csv\r\n\r\nLinha 3: x"));
    // A failure that is not the file's is told as it is.
    const Resultado<int> falha = DoFicheiro(QStringLiteral("/dados/compras.csv"), Resultado<int>(Erro{CodigoErro::Falha, QStringLiteral("disco"), {}}));
    QCOMPARE(falha.erro().texto, QStringLiteral("disco"));
    // A success passes through with its value unchanged.
    QCOMPARE(DoFicheiro(QStringLiteral("/dados/compras.csv"), Resultado<int>(4)).valor(), 4);
}

QTEST_MAIN(TstLeituraValores)
#include "tst_leitura_valores.moc"
