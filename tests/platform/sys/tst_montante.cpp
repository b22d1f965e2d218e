/*
 * Checks Montante, a fixed-point amount held as a signed 64-bit count of units, ten thousand to
 * the whole (fromInteiro(2) is 20000 units). The slots cover reading text in both decimal
 * conventions, rounding half away from zero, conversion from doubles, text output, and that each
 * operation which would leave the qint64 range throws MontanteForaDoIntervalo instead of wrapping.
 * Each table row is fed to its slot by the matching _data function; overflow cases are stored as
 * std::function closures so each can be run twice.
 */
#include "platform/sys/montante.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {
constexpr qint64 Maior = std::numeric_limits<qint64>::max();
constexpr qint64 Menor = std::numeric_limits<qint64>::min();
// Short builder from raw units, used by the overflow and limit tables.
Montante u(qint64 v) { return Montante::fromUnidades(v); }

// The checked operators stay usable in constant expressions.
static_assert((Montante::fromUnidades(2) + Montante::fromUnidades(3)).unidades() == 5);
// Negating the largest value fits because -Maior is Menor + 1; only negating Menor itself
// overflows.
static_assert((-Montante::fromUnidades(Maior)).unidades() == -Maior);
static_assert((Montante::fromUnidades(-7) * 3).abs().unidades() == 21);
static_assert(Montante::fromInteiro(2).unidades() == 20000);
} // namespace

using OperacaoMontante = std::function<Montante()>;
// Registers the closure type so it can be a QTest column.
Q_DECLARE_METATYPE(OperacaoMontante)

class TstMontante : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<qint64>("unidades");
        // Either '.' or ',' may be the decimal mark; with both present the last is decimal
        // ("-1.234,56" is -1234.56, -12345600 units), and repeated '.' alone is grouping (1234567
        // wholes, 12345670000 units).
        QTest::newRow("ponto") << "123.4567" << true << qint64(1234567);
        QTest::newRow("virgula") << "123,4567" << true << qint64(1234567);
        QTest::newRow("agrupado pt") << "-1.234,56" << true << qint64(-12345600);
        QTest::newRow("agrupado en") << "1,234.5" << true << qint64(12345000);
        QTest::newRow("so grupos") << "1.234.567" << true << qint64(12345670000);
        // A fifth decimal digit rounds to the nearest unit, half away from zero: 0.00005 gives 1
        // and -0.00005 gives -1.
        QTest::newRow("quinta casa arredonda") << "0.00005" << true << qint64(1);
        QTest::newRow("quinta casa negativa") << "-0.00005" << true << qint64(-1);
        QTest::newRow("inteiro") << "42" << true << qint64(420000);
        // Empty text, trailing letters or a lone sign give no value.
        QTest::newRow("vazio") << "" << false << qint64(0);
        QTest::newRow("letras") << "12a" << false << qint64(0);
        QTest::newRow("so sinal") << "-" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(qint64, unidades);
        const auto m = Montante::parse(texto);
        QCOMPARE(m.has_value(), valido);
        if (valido)
            QCOMPARE(m->unidades(), unidades);
    }
    void arredondamento_data()
    {
        QTest::addColumn<qint64>("unidades");
        QTest::addColumn<int>("casas");
        QTest::addColumn<qint64>("esperado");
        // Rounding works on exact units: 1.005 is 10050, exactly half a hundredth, so it goes up
        // to 10100, and -0.575 goes away from zero to -5800; 5749 is below half and drops to 5700.
        QTest::newRow("1.005") << qint64(10050) << 2 << qint64(10100);
        QTest::newRow("0.575") << qint64(5750) << 2 << qint64(5800);
        QTest::newRow("0.115") << qint64(1150) << 2 << qint64(1200);
        QTest::newRow("-0.575") << qint64(-5750) << 2 << qint64(-5800);
        QTest::newRow("0.5749") << qint64(5749) << 2 << qint64(5700);
        QTest::newRow("2.5 para inteiro") << qint64(25000) << 0 << qint64(30000);
    }
    void arredondamento()
    {
        QFETCH(qint64, unidades);
        QFETCH(int, casas);
        QFETCH(qint64, esperado);
        QCOMPARE(Montante::fromUnidades(unidades).arredondado(casas).unidades(), esperado);
    }
    void deDouble_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<qint64>("unidades");
        // fromDecimal rounds to the given places as the number is written: 0.1 + 0.2 gives 3000
        // and 2.675 gives 26800.
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << 4 << true << qint64(3000);
        QTest::newRow("0.00145 como escrito") << 0.00145 << 4 << true << qint64(15);
        QTest::newRow("2.675 a duas casas") << 2.675 << 2 << true << qint64(26800);
        QTest::newRow("-2.675 a duas casas") << -2.675 << 2 << true << qint64(-26800);
        QTest::newRow("1.0009 x 0.5") << 1.0009 * 0.5 << 4 << true << qint64(5005);
        QTest::newRow("inteiro") << 42.0 << 0 << true << qint64(420000);
        // 1e15 wholes would be 1e19 units, past the qint64 maximum of about 9.22e18; infinity and
        // more than four places give no value either.
        QTest::newRow("fora do alcance") << 1e15 << 4 << false << qint64(0);
        QTest::newRow("infinito") << qInf() << 4 << false << qint64(0);
        QTest::newRow("casas a mais") << 1.5 << 5 << false << qint64(0);
    }
    void deDouble()
    {
        QFETCH(double, valor);
        QFETCH(int, casas);
        QFETCH(bool, existe);
        QFETCH(qint64, unidades);
        const auto m = Montante::fromDecimal(valor, casas);
        QCOMPARE(m.has_value(), existe);
        if (existe) {
            QCOMPARE(m->unidades(), unidades);
            // fromDouble takes no place count, so it is compared only on four-place rows.
            if (casas == 4)
                QCOMPARE(Montante::fromDouble(valor).unidades(), unidades);
        }
    }

    void texto()
    {
        // -12345678900 units is -1234567.89, shown with '.' grouping and ',' decimals;
        // toPlainString uses '.' and no groups, so 5 units (0.0005) round to 0.00 and 50 units to
        // 0.01.
        QCOMPARE(Montante::fromUnidades(-12345678900).toDisplayString(), QStringLiteral("-1.234.567,89"));
        QCOMPARE(Montante::fromUnidades(5).toPlainString(2), QStringLiteral("0.00"));
        QCOMPARE(Montante::fromUnidades(50).toPlainString(2), QStringLiteral("0.01"));
        QCOMPARE(Montante::fromUnidades(1234567).toPlainString(), QStringLiteral("123.4567"));
    }
    void foraDoIntervalo_data()
    {
        QTest::addColumn<OperacaoMontante>("operacao");
        QTest::addColumn<bool>("transborda");
        QTest::addColumn<qint64>("unidades");
        // Appends one row; the expected units default to 0 on overflow rows, where they are not
        // read.
        auto caso = [](const char *nome, OperacaoMontante op, bool transborda, qint64 esperado = 0) {
            QTest::newRow(nome) << op << transborda << esperado;
        };
        caso("maior + 1", [] { return u(Maior) + u(1); }, true);
        caso("maior - 1 + 1 cabe", [] { return u(Maior - 1) + u(1); }, false, Maior);
        caso("menor + menor", [] { return u(Menor) + u(Menor); }, true);
        // Menor + Maior is -1: only a true overflow throws, not a large operand.
        caso("menor + maior cabe", [] { return u(Menor) + u(Maior); }, false, -1);
        caso("+= no maior", [] { Montante m = u(Maior); m += u(1); return m; }, true);
        caso("menor - 1", [] { return u(Menor) - u(1); }, true);
        caso("0 - maior cabe", [] { return u(0) - u(Maior); }, false, -Maior);
        // -1 - Maior lands exactly on Menor.
        caso("-1 - maior cabe", [] { return u(-1) - u(Maior); }, false, Menor);
        caso("0 - menor", [] { return u(0) - u(Menor); }, true);
        caso("-= no menor", [] { Montante m = u(Menor); m -= u(1); return m; }, true);
        caso("menos o menor", [] { return -u(Menor); }, true);
        caso("menos o menor + 1 cabe", [] { return -u(Menor + 1); }, false, Maior);
        caso("abs do menor", [] { return u(Menor).abs(); }, true);
        caso("abs do menor + 1 cabe", [] { return u(Menor + 1).abs(); }, false, Maior);
        caso("maior x 2", [] { return u(Maior) * 2; }, true);
        caso("menor x -1", [] { return u(Menor) * -1; }, true);
        caso("maior x -1 cabe", [] { return u(Maior) * -1; }, false, -Maior);
        // Menor / 2 times 2 lands exactly on Menor.
        caso("metade x 2 cabe", [] { return u(Menor / 2) * 2; }, false, Menor);
        // 2^32 times 2^31 is 2^63, one past Maior.
        caso("*= grande", [] { Montante m = u(1LL << 32); m *= 1LL << 31; return m; }, true);
        // fromInteiro multiplies by 10000, so Maior / 1000 wholes overflow while Maior / 10000
        // wholes fit, as Maior / 10000 * 10000 units.
        caso("inteiros a mais", [] { return Montante::fromInteiro(Maior / 1000); }, true);
        caso("inteiros no limite", [] { return Montante::fromInteiro(Maior / 10000); }, false,
             Maior / 10000 * 10000);
        // Maior ends in 5807 units, so rounding to wholes goes up past the range and Menor, ending
        // in 5808, goes away from zero past it; to two places Maior drops to ...5800 (Maior - 7)
        // and Menor rises to ...5800 (Menor + 8).
        caso("arredondar o maior a inteiro", [] { return u(Maior).arredondado(0); }, true);
        caso("arredondar o menor a inteiro", [] { return u(Menor).arredondado(0); }, true);
        caso("arredondar o menor a 2 casas", [] { return u(Menor).arredondado(2); }, false,
             Menor + 8);
        caso("arredondar o maior a 2 casas", [] { return u(Maior).arredondado(2); }, false,
             Maior - 7);
        caso("double NaN", [] { return Montante::fromDouble(qQNaN()); }, true);
        caso("double infinito", [] { return Montante::fromDouble(-qInf()); }, true);
        caso("double 1e300", [] { return Montante::fromDouble(1e300); }, true);
        // 2^63 / 10000 wholes is exactly 2^63 units, one past Maior, so the boundary itself
        // throws; 9e14 wholes, 9e18 units, still fits.
        caso("double 2^63 unidades", [] { return Montante::fromDouble(0x1p63 / 10000); }, true);
        caso("double grande que cabe", [] { return Montante::fromDouble(9e14); }, false,
             qint64(9e18));
    }
    void foraDoIntervalo()
    {
        QFETCH(OperacaoMontante, operacao);
        QFETCH(bool, transborda);
        QFETCH(qint64, unidades);
        if (transborda) {
            // The second run is caught as std::range_error to read the message, so the test needs
            // MontanteForaDoIntervalo to be one.
            QVERIFY_THROWS_EXCEPTION(MontanteForaDoIntervalo, operacao());
            try {
                operacao();
            } catch (const std::range_error &e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Número fora do intervalo"));
            }
        } else {
            QCOMPARE(operacao().unidades(), unidades);
        }
    }
    void textoNosLimites_data()
    {
        QTest::addColumn<qint64>("unidades");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("simples");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("maior") << Maior << 4 << "922337203685477.5807" << "922.337.203.685.477,5807";
        QTest::newRow("menor") << Menor << 4 << "-922337203685477.5808" << "-922.337.203.685.477,5808";
        QTest::newRow("maior 2 casas") << Maior << 2 << "922337203685477.58" << "922.337.203.685.477,58";
        QTest::newRow("menor 2 casas") << Menor << 2 << "-922337203685477.58" << "-922.337.203.685.477,58";
        // Text output rounds with no range check: Maior at zero places prints 922337203685478
        // although arredondado(0) on it throws.
        QTest::newRow("maior sem casas") << Maior << 0 << "922337203685478" << "922.337.203.685.478";
        QTest::newRow("menor sem casas") << Menor << 0 << "-922337203685478" << "-922.337.203.685.478";
        QTest::newRow("seis casas") << qint64(15000) << 6 << "1.500000" << "1,500000";
        // -49 units at two places round to zero and print with no minus sign.
        QTest::newRow("negativo que arredonda a zero") << qint64(-49) << 2 << "0.00" << "0,00";
    }
    void textoNosLimites()
    {
        QFETCH(qint64, unidades);
        QFETCH(int, casas);
        QFETCH(QString, simples);
        QFETCH(QString, mostrado);
        QCOMPARE(u(unidades).toPlainString(casas), simples);
        QCOMPARE(u(unidades).toDisplayString(casas), mostrado);
    }
    // One million additions of a single unit must give exactly 100 wholes (1000000 units), with
    // none of the drift that repeated double addition of 0.0001 would show.
    void somaExacta()
    {
        Montante s;
        for (int i = 0; i < 1000000; ++i)
            s += Montante::fromUnidades(1);
        QCOMPARE(s, Montante::fromInteiro(100));
    }
};

// GUI-less main: this suite opens no windows.
QTEST_GUILESS_MAIN(TstMontante)
#include "tst_montante.moc"
