#include "platform/sys/montante.h"

#include <QTest>

class TstMontante : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<qint64>("unidades");
        QTest::newRow("ponto") << "123.4567" << true << qint64(1234567);
        QTest::newRow("virgula") << "123,4567" << true << qint64(1234567);
        QTest::newRow("agrupado pt") << "-1.234,56" << true << qint64(-12345600);
        QTest::newRow("agrupado en") << "1,234.5" << true << qint64(12345000);
        QTest::newRow("so grupos") << "1.234.567" << true << qint64(12345670000);
        QTest::newRow("quinta casa arredonda") << "0.00005" << true << qint64(1);
        QTest::newRow("quinta casa negativa") << "-0.00005" << true << qint64(-1);
        QTest::newRow("inteiro") << "42" << true << qint64(420000);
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
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << 4 << true << qint64(3000);
        QTest::newRow("0.00145 como escrito") << 0.00145 << 4 << true << qint64(15);
        QTest::newRow("2.675 a duas casas") << 2.675 << 2 << true << qint64(26800);
        QTest::newRow("-2.675 a duas casas") << -2.675 << 2 << true << qint64(-26800);
        QTest::newRow("1.0009 x 0.5") << 1.0009 * 0.5 << 4 << true << qint64(5005);
        QTest::newRow("inteiro") << 42.0 << 0 << true << qint64(420000);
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
            if (casas == 4)
                QCOMPARE(Montante::fromDouble(valor).unidades(), unidades);
        }
    }

    void texto()
    {
        QCOMPARE(Montante::fromUnidades(-12345678900).toDisplayString(), QStringLiteral("-1.234.567,89"));
        QCOMPARE(Montante::fromUnidades(5).toPlainString(2), QStringLiteral("0.00"));
        QCOMPARE(Montante::fromUnidades(50).toPlainString(2), QStringLiteral("0.01"));
        QCOMPARE(Montante::fromUnidades(1234567).toPlainString(), QStringLiteral("123.4567"));
    }
    void somaExacta()
    {
        Montante s;
        for (int i = 0; i < 1000000; ++i)
            s += Montante::fromUnidades(1);
        QCOMPARE(s, Montante::fromInteiro(100));
    }
};

QTEST_GUILESS_MAIN(TstMontante)
#include "tst_montante.moc"
