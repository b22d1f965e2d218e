// Expressions and display formats, seen through a one-object report as a template writer sees them.
#include "platform/report/expression.h"
#include "platform/report/formatting.h"
#include "platform/report/reportengine.h"

#include <QTest>

#include <limits>

using namespace report;

namespace {

// A report whose title band prints `text`; variables and a one-row dataset "ds" are at hand.
Report oneLiner(const QString &text, const QString &format = {}, bool blankZero = false)
{
    Report r;
    // Fixes the report's clock, so Date and Time give 9 March 2024 and 14:05:07.
    r.now = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7));
    r.variables.addCategory(QStringLiteral("Firma"));
    // Text variables are set as quoted literals. An unquoted string such as Dobro's "Ano * 2" is
    // evaluated, giving 4048.
    r.variables.set(QStringLiteral("FirmaNome"), quotedLiteral(QStringLiteral("O'Neill & Filhos, Lda")));
    r.variables.set(QStringLiteral("Titulo do Mapa"), quotedLiteral(QStringLiteral("Balancete Analítico")));
    r.variables.set(QStringLiteral("Ano"), 2024);
    // fromUnidades counts ten-thousandths: Saldo is 1234,5678, Meio is 1,0009 and Menor is the
    // smallest amount, -922337203685477,5808.
    r.variables.set(QStringLiteral("Saldo"), QVariant::fromValue(Montante::fromUnidades(12345678)));
    r.variables.set(QStringLiteral("Dobro"), QStringLiteral("Ano * 2"));
    r.variables.set(QStringLiteral("Meio"), QVariant::fromValue(Montante::fromUnidades(10009)));
    r.variables.set(QStringLiteral("Menor"), QVariant::fromValue(Montante::fromUnidades(std::numeric_limits<qint64>::min())));
    // Two columns share the name Conta, and a lookup by name finds the first.
    auto ds = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Conta"), QStringLiteral("Descrição"),
                                                            QStringLiteral("Valor"), QStringLiteral("Conta")});
    ds->addRow({QStringLiteral("6221"), QStringLiteral("Subcontratos"), QVariant::fromValue(Montante::parse("1234.5").value()),
                QStringLiteral("repetida")});
    r.datasets.add(QStringLiteral("ds"), ds);
    ReportPage p;
    Band b;
    b.type = BandType::ReportTitle;
    b.name = QStringLiteral("Titulo");
    ReportObject o;
    o.name = QStringLiteral("Memo1");
    o.width = 190;
    o.text = text;
    o.format = format;
    o.blankZero = blankZero;
    b.objects << o;
    p.bands << b;
    r.pages << p;
    return r;
}

// Prepares the report and returns the first text of page 0, or an empty string when nothing
// printed. On failure it returns "<erro>" and hands the message back through error.
QString render(const Report &r, QString *error = nullptr)
{
    PreparedReport out;
    QString e;
    if (!prepareReport(r, out, &e)) {
        if (error)
            *error = e;
        return QStringLiteral("<erro>");
    }
    const QStringList t = out.pageTexts(0);
    return t.isEmpty() ? QString() : t.first();
}

// 1 followed by 300 zeros: a float far past any amount.
const QString kHuge = QStringLiteral("1") + QString(300, QLatin1Char('0')) + QStringLiteral(".0");

} // namespace

class TstReportExpression : public QObject {
    Q_OBJECT
private slots:
    void evaluates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal text") << "Total" << "Total";
        QTest::newRow("interpolation") << "Ano [Ano] fim" << "Ano 2024 fim";
        // [[ prints one literal bracket, so [[x] stays text while [1+1] is evaluated.
        QTest::newRow("escaped bracket") << "[[x] [1+1]" << "[x] 2";
        // Double quotes allow a name with spaces and accents.
        QTest::newRow("quoted name with blanks and accents") << "[\"Titulo do Mapa\"]" << "Balancete Analítico";
        QTest::newRow("apostrophe survives") << "[FirmaNome]" << "O'Neill & Filhos, Lda";
        // Variable names match regardless of case.
        QTest::newRow("names ignore case") << "[firmanome]" << "O'Neill & Filhos, Lda";
        // The variable's text is evaluated: Ano * 2 = 4048.
        QTest::newRow("variable as expression") << "[Dobro]" << "4048";
        QTest::newRow("field with accent") << "[ds.\"Descrição\"]" << "Subcontratos";
        QTest::newRow("first of duplicate fields") << "[ds.Conta]" << "6221";
        QTest::newRow("precedence") << "[2 + 3 * 4 - 10 / 5]" << "12";
        // div gives the whole quotient and mod the remainder.
        QTest::newRow("div and mod") << "[17 div 5] [17 mod 5]" << "3 2";
        // / on two whole numbers gives a float, 3,5.
        QTest::newRow("integer division gives float") << "[7 / 2]" << "3,5";
        // The sum stays money and prints with two decimals by default, so 1234,5678 shows as
        // 1.234,57.
        QTest::newRow("money stays exact") << "[Saldo + 0.01 * 0]" << "1.234,57";
        QTest::newRow("money sum exact") << "[ds.Valor + ds.Valor + ds.Valor]" << "3.703,50";
        QTest::newRow("money times int") << "[ds.Valor * 3]" << "3.703,50";
        // 1234,5678 / 7 = 176,366828…, shown to four places as 176,3668.
        QTest::newRow("money divided rounds half away") << "[FormatFloat('0.0000', Saldo / 7)]" << "176,3668";
        // 1.0009 * 0.5 = 0.50045 exactly: half away gives 0.5005, a product of doubles 0.5004.
        QTest::newRow("money times decimal literal exact") << "[FormatFloat('0.0000', Meio * 0.5)]" << "0,5005";
        // The same exact result holds with the decimal first, and when dividing by 2.0.
        QTest::newRow("decimal literal times money exact") << "[FormatFloat('0.0000', 0.5 * Meio)]" << "0,5005";
        QTest::newRow("money divided by decimal literal exact") << "[FormatFloat('0.0000', Meio / 2.0)]" << "0,5005";
        // 1,0009 × 2,5 = 2,50225, which rounds half away to 2,5023.
        QTest::newRow("money times 2.5 exact") << "[FormatFloat('0.0000', Meio * 2.5)]" << "2,5023";
        // 1,0009 + 0,00005 = 1,00095, which shows as 1,0010 at four places.
        QTest::newRow("money plus decimal literal") << "[FormatFloat('0.0000', Meio + 0.00005)]" << "1,0010";
        // Rounding works on the decimal as written. 2.675 as a double lies just below 2.675, yet
        // gives 2,68.
        QTest::newRow("round float half away on the decimal") << "[Round(2.675, 2)] [Round(1.005, 2)] [Round(-1.005, 2)] [Round(0.5)]"
                                                               << "2,68 1,01 -1,01 1";
        // FormatFloat also rounds on the decimal: 1.005 gives 1,01, and 1234.45 gives 1.234,5.
        QTest::newRow("format float half away on the decimal") << "[FormatFloat('0.00', 1.005)] [FormatFloat('#,##0.0', 1234.45)]"
                                                                << "1,01 1.234,5";
        // Forty nested parentheses are accepted. The 100000-deep cases among the errors are
        // refused.
        QTest::newRow("reasonable nesting") << "[" + QString(40, '(') + "1 + 1" + QString(40, ')') + " * -(-(2))]" << "4";
        // 922337203685478 is just above the largest amount, 922337203685477,5807. The comparison
        // still answers instead of failing.
        QTest::newRow("money against a huge whole number") << "[IIF(Saldo < 922337203685478, 'menor', 'maior')]" << "menor";
        // mod of the smallest whole number by -1 gives 0, while div on the same operands is out of
        // range (see the error cases).
        QTest::newRow("mod of minimum by -1") << "[(-9223372036854775807 - 1) mod -1]" << "0";
        // + joins texts and turns the number Ano into text.
        QTest::newRow("concatenation") << "['Conta ' + ds.Conta + ': ' + Ano]" << "Conta 6221: 2024";
        QTest::newRow("comparisons") << "[IIF((1 < 2) and not (3 <= 2) and ('a' <> 'b'), 'sim', 'não')]" << "sim";
        // Money 1234,5 compares directly with the whole number 1234.
        QTest::newRow("money compares with int") << "[IIF(ds.Valor > 1234, 'maior', 'menor')]" << "maior";
        // null acts as 0 in arithmetic.
        QTest::newRow("null counts as zero") << "[null + 5]" << "5";
        // IIF evaluates only the branch it takes, so 1 / 0 raises no error.
        QTest::newRow("iif is lazy") << "[IIF(true, 1, 1 / 0)]" << "1";
        // Round goes half away from zero: 2.5 gives 3 and -2.5 gives -3. Round of money to 0
        // places stays money, so it prints 1.235,00.
        QTest::newRow("abs and round") << "[Abs(-3)] [Round(2.5)] [Round(-2.5)] [Round(Saldo, 0)]" << "3 3 -3 1.235,00";
        // Copy counts from 1, so 'abcdef' from 2 for 3 gives bcd. Length counts characters, so
        // 'ação' is 4.
        QTest::newRow("copy length trim upper") << "[Copy('abcdef', 2, 3)] [Length('ação')] [Trim('  x ')] [UpperCase('ação')]"
                                                << "bcd 4 x AÇÃO";
        // A start past the end gives an empty text, and the | shows where it ends.
        QTest::newRow("copy out of range") << "[Copy('abc', 5, 2)]|" << "|";
        // Date + 0 is the date at midnight. Time is the time of r.now.
        QTest::newRow("system date and time") << "[FormatDateTime('dd/mm/yyyy hh:nn:ss', Date + 0)] [Time]"
                                              << "09/03/2024 00:00:00 14:05:07";
        QTest::newRow("format date names") << "[FormatDateTime('dddd, d \"de\" mmmm \"de\" yyyy', Date)]"
                                           << "sábado, 9 de março de 2024";
        // mm right after hh means minutes, as in 14:05.
        QTest::newRow("minutes after hours") << "[FormatDateTime('hh:mm', Time)]" << "14:05";
        // Date + 30 from 9 March is 8 April, since March has 31 days.
        QTest::newRow("date arithmetic") << "[Date - Date] [FormatDateTime('dd/mm', Date + 30)]" << "0 08/04";
        // Extra places change nothing. -2 rounds to hundreds, so 1234.5 gives 1200, and -400 gives
        // 0.
        QTest::newRow("round to very many or very few places") << "[Round(2.5, 400)] [Round(1234.5, -2)] [Round(2.5, -400)]"
                                                               << "2,5 1200 0";
        // 1234,5678 divided by about -9.2 × 10^18 is far below the smallest step, so it prints
        // 0,00.
        QTest::newRow("money divided by the smallest whole number") << "[Saldo / (-9223372036854775807 - 1)]" << "0,00";
        // -922337203685477,5808 shows as …,58 with two decimals, as …478 with none (half away),
        // and padded with zeros to six decimals.
        QTest::newRow("smallest amount shown and formatted")
            << "[Menor] [FormatFloat('#,##0', Menor)] [FormatFloat('0.000000', Menor)]"
            << "-922.337.203.685.477,58 -922.337.203.685.478 -922337203685477,580800";
    }
    // Each row must render exactly as expected and leave no error.
    void evaluates()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString error;
        QCOMPARE(render(oneLiner(text), &error), expected);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void errorsAreReported_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("division by zero") << "[1 / 0]" << "Divisão por zero";
        // Multiplying a text by a number is refused.
        QTest::newRow("text times number") << "['a' * 2]" << "impossível";
        QTest::newRow("unknown name") << "[Inexistente]" << "Nome desconhecido: Inexistente";
        QTest::newRow("unknown field") << "[ds.Nada]" << "Campo desconhecido";
        QTest::newRow("unknown dataset") << "[xx.Conta]" << "Conjunto de dados desconhecido";
        QTest::newRow("unknown function") << "[Foo(1)]" << "função desconhecida";
        QTest::newRow("wrong argument count") << "[Copy('a')]" << "número errado de argumentos";
        // An unclosed quote also swallows the closing bracket, so both of these report the missing
        // ].
        QTest::newRow("unclosed text") << "['abc]" << "falta \"]\"";
        QTest::newRow("unclosed bracket") << "[1 + 2" << "falta \"]\"";
        QTest::newRow("dangling operator") << "[1 +]" << "incompleta";
        // A damaged template: nesting or chains deep enough to exhaust the stack are refused.
        QTest::newRow("deep parentheses") << "[" + QString(100000, '(') + "1" + QString(100000, ')') + "]" << "complexa";
        QTest::newRow("long minus chain") << "[" + QString(100000, '-') + "1]" << "complexa";
        QTest::newRow("long not chain") << "[" + QStringLiteral("not ").repeated(100000) + "true]" << "complexa";
        QTest::newRow("long sum chain") << "[1" + QStringLiteral("+1").repeated(200000) + "]" << "complexa";
        // Whole numbers are 64-bit, with 9223372036854775807 the largest, so adding 1 is out of
        // range. Negating the smallest, or dividing it by -1 with div, has no 64-bit result
        // either.
        QTest::newRow("whole number overflow") << "[9223372036854775807 + 1]" << "fora do intervalo";
        QTest::newRow("negated minimum") << "[-(-9223372036854775807 - 1)]" << "fora do intervalo";
        QTest::newRow("div of minimum by -1") << "[(-9223372036854775807 - 1) div -1]" << "fora do intervalo";
        // Saldo × 10^12 ≈ 1.23 × 10^15, above the largest amount of about 9.22 × 10^14.
        QTest::newRow("money overflow") << "[Saldo * 1000000000000]" << "fora do intervalo";
        QTest::newRow("whole number past the money range") << "[Saldo + 922337203685478]" << "fora do intervalo";
        QTest::newRow("money times float past the range") << "[Saldo * 10000000000000000.0]" << "fora do intervalo";
        // The smallest amount and the smallest whole number have no positive counterpart, so Abs
        // of either, or dividing the amount by -1, is out of range.
        QTest::newRow("abs of the smallest amount") << "[Abs(Menor)]" << "fora do intervalo";
        QTest::newRow("abs of the smallest whole number") << "[Abs(-9223372036854775807 - 1)]" << "fora do intervalo";
        QTest::newRow("smallest amount divided by -1") << "[Menor / -1]" << "fora do intervalo";
        // kHuge / 1234,5678 is still about 10^297, and 9223372036854775807 / 1,0009 is also far
        // past the largest amount.
        QTest::newRow("huge float divided by an amount") << "[" + kHuge + " / Saldo]" << "fora do intervalo";
        QTest::newRow("huge whole number divided by an amount") << "[9223372036854775807 / Meio]" << "fora do intervalo";
        QTest::newRow("round past the whole numbers") << "[Round(10000000000000000000.0)]" << "fora do intervalo";
        QTest::newRow("round of a huge float") << "[Round(" + kHuge + ")]" << "fora do intervalo";
        // In a double, kHuge × kHuge overflows to infinity, and infinity minus infinity is not a
        // number, which Round refuses.
        QTest::newRow("round of not a number") << "[Round(" + kHuge + " * " + kHuge + " - " + kHuge + " * " + kHuge + ")]"
                                               << "fora do intervalo";
        QTest::newRow("round to places past the whole numbers") << "[Round(2.5, " + kHuge + ")]" << "fora do intervalo";
        QTest::newRow("round of the largest amount") << "[Round(-Menor - 1)]" << "fora do intervalo";
        // Copy's position and count must fit in whole numbers.
        QTest::newRow("copy from a huge position") << "[Copy('abc', " + kHuge + ")]" << "fora do intervalo";
        QTest::newRow("copy a huge count") << "[Copy('abc', 1, -" + kHuge + ")]" << "fora do intervalo";
        // SUM's fourth argument chooses a mode, and 'weekly' is not one of them.
        QTest::newRow("bad aggregate mode") << "[SUM(1, '', true, 'weekly')]" << "modo de SUM";
    }
    // Every failure renders "<erro>" with a message naming the object or its band.
    void errorsAreReported()
    {
        QFETCH(QString, text);
        QFETCH(QString, fragment);
        QString error;
        QCOMPARE(render(oneLiner(text), &error), QStringLiteral("<erro>"));
        QVERIFY2(error.contains(fragment), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("Memo1")) || error.contains(QStringLiteral("Titulo")), qPrintable(error));
    }

    // An error while preparing says where: page, band and object.
    void evaluationErrorNamesItsPlace()
    {
        QString error;
        QCOMPARE(render(oneLiner(QStringLiteral("[Abs(Menor)]")), &error), QStringLiteral("<erro>"));
        // oneLiner gives the page no name, yet the message calls it Page1.
        QCOMPARE(error, QStringLiteral("Página Page1, banda Titulo, objecto Memo1: Número fora do intervalo"));
    }

    void selfReferencingVariableFails()
    {
        Report r = oneLiner(QStringLiteral("[Ciclo]"));
        // Ciclo refers to itself directly.
        r.variables.set(QStringLiteral("Ciclo"), QStringLiteral("Ciclo + 1"));
        QString error;
        QCOMPARE(render(r, &error), QStringLiteral("<erro>"));
        QVERIFY2(error.contains(QStringLiteral("si mesma")), qPrintable(error));
    }

    // Each of these never ends if evaluated; preparing refuses it at once and names the variable.
    void variableDefinedThroughItself_data()
    {
        QTest::addColumn<QStringList>("definitions"); // name, expression, name, expression...
        QTest::addColumn<QString>("named");
        // Redefining Saldo as an expression replaces its money value. The definition is refused
        // although the name only occurs inside IIF.
        QTest::newRow("inside IIF") << QStringList{"Saldo", "IIF(Saldo < 0, -Saldo, Saldo)"} << "Saldo";
        // The loop passes through Outro, and the error names Ciclo, the variable the title asks
        // for.
        QTest::newRow("through another") << QStringList{"Ciclo", "Outro * 2", "Outro", "IIF(true, 1, Ciclo)"} << "Ciclo";
        // A leads to B, B to C and C back to A, with the last link inside Copy and Length.
        QTest::newRow("long way round") << QStringList{"A", "B", "B", "C + Ano", "C", "Length(Copy(A, 1, 2))"} << "A";
    }
    void variableDefinedThroughItself()
    {
        QFETCH(QStringList, definitions);
        QFETCH(QString, named);
        // The title prints the first variable defined.
        Report r = oneLiner(QStringLiteral("[") + definitions.first() + QStringLiteral("]"));
        // Steps two at a time through the name and expression pairs.
        for (qsizetype i = 0; i + 1 < definitions.size(); i += 2)
            r.variables.set(definitions[i], definitions[i + 1]);
        QString error;
        QCOMPARE(render(r, &error), QStringLiteral("<erro>"));
        QVERIFY2(error.contains(QStringLiteral("Variável \"%1\" definida a partir de si mesma").arg(named)), qPrintable(error));
    }

    // No loop, but each link reads the one before twice: 2^40 reads unless each is worked out once.
    void longChainOfDoublingVariables()
    {
        Report r = oneLiner(QStringLiteral("[V40]"));
        r.variables.set(QStringLiteral("V0"), QStringLiteral("1"));
        for (int i = 1; i <= 40; ++i)
            r.variables.set(QStringLiteral("V%1").arg(i), QStringLiteral("V%1 + V%1").arg(i - 1));
        QString error;
        // V40 = 2^40 = 1099511627776, printed as a whole number without grouping.
        QCOMPARE(render(r, &error), QString::number(1LL << 40));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void variablesSharingAnotherAreNoLoop()
    {
        Report r = oneLiner(QStringLiteral("[Quadruplo] [Total]"));
        r.variables.set(QStringLiteral("Quadruplo"), QStringLiteral("Dobro + Dobro"));
        r.variables.set(QStringLiteral("Total"), QStringLiteral("Quadruplo + Dobro + Saldo"));
        QString error;
        // Dobro = 4048, so Quadruplo = 8096 and Total = 8096 + 4048 + 1234,5678 = 13378,5678.
        // Total is money and shows as 13.378,57.
        QCOMPARE(render(r, &error), QStringLiteral("8096 13.378,57"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // In a pattern, comma means grouping and point means the decimal point. Output uses the
        // pt-PT dot and comma.
        QTest::newRow("grouping pt-PT") << "#,##0.00" << "1234567.891" << "1.234.567,89";
        QTest::newRow("negative") << "#,##0.00" << "-1234.5" << "-1.234,50";
        // -0,004 rounds to 0,00, which is printed without a minus.
        QTest::newRow("rounds to zero loses sign") << "#,##0.00" << "-0.004" << "0,00";
        QTest::newRow("optional decimals") << "0.##" << "2.5" << "2,5";
        // With # before the point, 0 prints no integer digit.
        QTest::newRow("no integer digit") << "#.00" << "0.25" << ",25";
        QTest::newRow("literal suffix") << "#,##0.00 '€'" << "10" << "10,00 €";
        // Sections split by ; are for positive, negative and zero values. The negative section
        // shows the absolute value, and an empty zero section prints nothing.
        QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << "-5" << "(5,00)";
        QTest::newRow("empty zero section") << "#,##0.00;-#,##0.00;" << "0" << "";
        QTest::newRow("leading zeros") << "0000" << "42" << "0042";
        // Past what a double carries exactly: money only.
        QTest::newRow("half away from zero exact") << "0.00" << "0.005" << "0,01";
        // 98765432109,995 rounds half away and carries through every digit, giving …110,00.
        QTest::newRow("large money exact") << "#,##0.00" << "98765432109.995" << "98.765.432.110,00";
    }
    void numberFormats()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Exactly as money and, where a double holds it, as a float.
        QCOMPARE(formatNumber(pattern, Montante::parse(value).value()), expected);
        // Rows tagged "exact" are checked only as money.
        if (!QByteArray(QTest::currentDataTag()).contains("exact"))
            QCOMPARE(formatNumber(pattern, value.toDouble()), expected);
    }

    void wholeNumbersBeyondMoneyRange()
    {
        // 9 × 10^18 is past the largest amount but fits a qint64, and is formatted with grouping.
        QCOMPARE(formatNumber(QStringLiteral("#,##0"), qint64(9000000000000000000)), QStringLiteral("9.000.000.000.000.000.000"));
        // A whole number formatted with decimals gets zeros.
        QCOMPARE(formatNumber(QStringLiteral("0.00"), qint64(-42)), QStringLiteral("-42,00"));
    }

    void displayFormatAndBlankZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("blankZero");
        QTest::addColumn<QString>("expected");
        // The format is applied to each bracket's value separately, and the literal / between them
        // stays.
        QTest::newRow("format applies to each part") << "[ds.Valor] / [ds.Valor * 2]" << "#,##0.00" << false << "1.234,50 / 2.469,00";
        // Blank zero empties the object when its value is zero, so render returns an empty string.
        QTest::newRow("blank zero") << "[ds.Valor - ds.Valor]" << "#,##0.00" << true << "";
        QTest::newRow("zero shown") << "[ds.Valor - ds.Valor]" << "#,##0.00" << false << "0,00";
        // In a date format, mm after yyyy means the month.
        QTest::newRow("date format") << "[Date]" << "yyyy-mm-dd" << false << "2024-03-09";
        // A text value ignores a number format.
        QTest::newRow("text untouched") << "[ds.Conta]" << "#,##0.00" << false << "6221";
    }
    void displayFormatAndBlankZero()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(bool, blankZero);
        QFETCH(QString, expected);
        QCOMPARE(render(oneLiner(text, format, blankZero)), expected);
    }
};

QTEST_MAIN(TstReportExpression)
#include "tst_reportexpression.moc"
