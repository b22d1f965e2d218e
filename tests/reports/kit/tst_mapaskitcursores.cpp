// The kit's work on the data module's cursors: closing a report window, refreshing a list query,
// binding a detail table, the developer log and amounts from field values.
#include "kitfixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Looks the table up in the catalogue of the attached "memory" database.
bool existe(const QString &tabela)
{
    return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM memory.sqlite_master WHERE name = ?"),
                                         DbValues{tabela}).toInt64() > 0;
}

} // namespace

class TstMapasKitCursores : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteKit> amb_;

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteKit>();
        QVERIFY(amb_->abriu);
    }
    void cleanup() { amb_.reset(); }

    void mapasOnCloseApagaAsTabelasDeTrabalho()
    {
        AppID->Develop = true;
        QSignalSpy log(DM, &TDM::linhaDevelopLog);
        // Only tables 1, 5 and 9 exist, but the drop script names NewTable1 to NewTable9 with IF
        // EXISTS. That gives 9 lines, and the gaps cause no error.
        for (int i : {1, 5, 9})
            DM->DatabaseFirma.execSQL(QStringLiteral("CREATE TABLE memory.NewTable%1 (Conta TEXT)").arg(i), DbValues{});
        DM->QueryMapas->setSQL(QStringLiteral("SELECT Conta FROM memory.NewTable5"));
        // The query is left open on one of the tables to be dropped, and MapasOnClose must close
        // it first.
        DM->QueryMapas->open();

        MapasOnClose();
        QVERIFY(!DM->QueryMapas->active());
        // The query is left holding the drop script, closed, and bound to the company database.
        QCOMPARE(DM->QueryMapas->database(), &DM->DatabaseFirma);
        QCOMPARE(DM->QueryMapas->sql().split('\n').size(), 9);
        QVERIFY(DM->QueryMapas->sql().startsWith(QStringLiteral("DROP TABLE IF EXISTS memory.NewTable1;")));
        for (int i = 1; i <= 9; ++i)
            QVERIFY(!existe(QStringLiteral("NewTable%1").arg(i)));
        // In developer mode each call logs its name once.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().first().toString(), QStringLiteral("MapasOnClose"));
        QVERIFY(perguntas().isEmpty());

        // Left on the common database by an upgrade, the query goes back to the company's.
        DM->QueryMapas->setDatabase(&DM->DatabaseComum);
        MapasOnClose();
        QCOMPARE(DM->QueryMapas->database(), &DM->DatabaseFirma);
        QCOMPARE(log.size(), 2);
    }

    // Without a company-year connection the drop fails quietly, into the developer log.
    void mapasOnCloseSemFirmaNaoMostraErros()
    {
        AppID->Develop = true;
        QSignalSpy log(DM, &TDM::linhaDevelopLog);
        // Closing the company connection makes the drop fail. The error goes only to the log,
        // followed by the usual name line, and no message reaches the user.
        DM->DatabaseFirma.close();
        MapasOnClose();
        QVERIFY(perguntas().isEmpty());
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0).first().toString(), QStringLiteral("ERRO -> MapasOnClose"));
        QCOMPARE(log.at(1).first().toString(), QStringLiteral("MapasOnClose"));
        QVERIFY(!DM->QueryMapas->active());

        // Outside developer mode nothing is logged at all.
        AppID->Develop = false;
        MapasOnClose();
        QCOMPARE(log.size(), 2);
    }

    void actualizarQuery()
    {
        TQuery &q = *DM->QueryMapas;
        DM->DatabaseFirma.execSQL(QStringLiteral("CREATE TABLE memory.NewTable3 (Ordem INTEGER, Texto TEXT)"), DbValues{});
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO memory.NewTable3 VALUES (10, 'a'), (20, 'b'), (30, 'c')"), DbValues{});
        q.setSQL(QStringLiteral("SELECT Ordem, Texto FROM memory.NewTable3 ORDER BY Ordem"));
        // A closed query is opened and the call returns true.
        QVERIFY(ActualizarQuery(&q)); // a closed query is opened
        QVERIFY(q.active());
        q.next();
        q.next();
        QCOMPARE(q.fieldByName("Ordem").asInteger(), 30);

        // A line added before it: the query comes back to the same row, now further down.
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO memory.NewTable3 VALUES (15, 'nova')"), DbValues{});
        // After the insert of 15, the row with Ordem 30 moves from third to fourth place, and the
        // refresh puts the cursor back on it.
        QVERIFY(ActualizarQuery(&q));
        QCOMPARE(q.fieldByName("Ordem").asInteger(), 30);
        QCOMPARE(q.recordCount(), 4);

        // Its row gone: false, and the cursor stays where the refresh left it.
        DM->DatabaseFirma.execSQL(QStringLiteral("DELETE FROM memory.NewTable3 WHERE Ordem = 30"), DbValues{});
        // The current row no longer exists, so the call returns false. The query stays open on the
        // refreshed 3 rows with the cursor on some row.
        QVERIFY(!ActualizarQuery(&q));
        QVERIFY(q.active());
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(q.rowId() != 0);
        // Drops the work table, since NewTable3 is among those the close removes.
        MapasOnClose();
    }

    void actualizarTabela()
    {
        TTable &t = *DM->tbSelPlaGer;
        // A table is refreshed the same way, back to the row found by key, and the call returns
        // false once that row is deleted.
        QVERIFY(t.findKey(DbValue(QStringLiteral("121"))));
        QVERIFY(ActualizarQuery(&t));
        QCOMPARE(t.fieldByName("PlaCon").asString(), QStringLiteral("121"));
        DM->DatabaseFirma.execSQL(QStringLiteral("DELETE FROM PLA_GER WHERE PlaCon = '121'"), DbValues{});
        QVERIFY(!ActualizarQuery(&t));
    }

    // The account-statement listing binds the chart to its query on "Conta".
    void ligarMasterDetail()
    {
        TQuery &q = *DM->QueryMapas;
        // Sorted descending, the query's first row is '2', so the chart starts on account 2.
        q.setSQL(QStringLiteral("SELECT '121' AS Conta UNION ALL SELECT '2' ORDER BY Conta DESC"));
        q.open();
        TTable &t = *DM->tbSelPlaGer;
        LigarMasterDetail(&t, &q, QStringLiteral("Conta"));
        QVERIFY(t.active());
        // The detail shows only the chart row matching the master's current "Conta" and follows it
        // when the master moves.
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.fieldByName("PlaCon").asString(), QStringLiteral("2"));
        q.next();
        QCOMPARE(t.fieldByName("PlaCon").asString(), QStringLiteral("121"));

        const int todas = int(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER")).toInt64());
        // An empty field name unbinds the table: it has no master source and shows every chart
        // row.
        LigarMasterDetail(&t, &q, QString());
        QVERIFY(t.active());
        QVERIFY(!t.masterSource());
        QCOMPARE(t.recordCount(), todas);
    }

    void developLog()
    {
        QSignalSpy log(DM, &TDM::linhaDevelopLog);
        // Outside developer mode the line is dropped.
        DevelopLog(QStringLiteral("sem modo develop"));
        QVERIFY(log.isEmpty());
        AppID->Develop = true;
        DevelopLog(QStringLiteral("Passo 1"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().first().toString(), QStringLiteral("Passo 1"));
    }

    void varToCurrency_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<qint64>("unidades");
        // Results are in units of 1/10000. Null, null text and unreadable text give 0, and an
        // integer 12 gives 120000.
        QTest::newRow("nulo") << QVariant() << qint64(0);
        QTest::newRow("texto nulo") << QVariant(QString()) << qint64(0);
        QTest::newRow("inteiro") << QVariant(12) << qint64(120000);
        QTest::newRow("inteiro grande") << QVariant(qint64(123456789012LL)) << qint64(1234567890120000LL);
        // Reals round to four decimals: 1.23456 gives 12346, and -0.00004 gives 0.
        QTest::newRow("real arredonda") << QVariant(1.23456) << qint64(12346);
        QTest::newRow("real negativo") << QVariant(-0.00004) << qint64(0);
        // Half away from zero on the decimal the value was written as, not on its binary double.
        QTest::newRow("real meio exacto") << QVariant(0.00145) << qint64(15);
        QTest::newRow("real meio negativo") << QVariant(-0.00565) << qint64(-57);
        QTest::newRow("montante") << QVariant::fromValue(Montante::fromUnidades(7)) << qint64(7);
        // Text is read in Portuguese format, so "1.234,56" gives 1234.56 × 10000 = 12345600.
        QTest::newRow("texto pt") << QVariant(QStringLiteral("1.234,56")) << qint64(12345600);
        QTest::newRow("texto invalido") << QVariant(QStringLiteral("abc")) << qint64(0);
    }
    void varToCurrency()
    {
        QFETCH(QVariant, valor);
        QFETCH(qint64, unidades);
        QCOMPARE(VarToCurrency(valor).unidades(), unidades);
    }

    void varToCurrencyDeCampos()
    {
        TQuery &q = *DM->QueryMapas;
        q.setSQL(QStringLiteral("SELECT PLADEB0, NULL AS Vazio, 3 AS Tres FROM PLA_GER WHERE PlaCon = '121'"));
        // The NULL column is typed as currency, so the test checks that a null currency field
        // gives an empty amount.
        q.setFieldType(QStringLiteral("Vazio"), TFieldType::Currency);
        q.open();
        // Account 121's debit is the same 184500000 units that the report test finds printed as
        // 18.450,00.
        QCOMPARE(VarToCurrency(q.fieldByName("PLADEB0")), Montante::fromUnidades(184500000));
        QCOMPARE(VarToCurrency(q.fieldByName("Vazio")), Montante());
        QCOMPARE(VarToCurrency(q.fieldByName("Tres")), Montante::fromInteiro(3));
        q.close();
    }
};

QTEST_MAIN(TstMapasKitCursores)
#include "tst_mapaskitcursores.moc"
