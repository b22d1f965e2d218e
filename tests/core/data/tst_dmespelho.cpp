// The data module's reactions: the taxonomy filter and the chart's totals.
#include "dmfixture.h"

#include "core/app/abrirbasesdados.h"

#include <QSignalSpy>
#include <QTest>

class TstDmEspelho : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        QVERIFY(OpenAllTables(SessaoFirma::Actual()));
        for (TDataSet *ds : QList<TDataSet *>{DM->tbTabAutoTit, DM->tbTabAutoDet, DM->tbTabBalCon, DM->tbTabDemA03,
                                              DM->tbTabBalA04})
            ds->open();
    }
    void cleanup() { amb_.reset(); }

    // The chart cursor of a taxonomy page shows the accounts under the taxonomy's account,
    // compared as a bound prefix: a quote in the account is text, not SQL.
    void filtroDaTaxonomia()
    {
        QVERIFY(DM->tbTabTaxoM->locate(QStringLiteral("Conta"), {QStringLiteral("211")}));
        const QString conta = DM->tbTabTaxoM->fieldByName(QStringLiteral("Conta")).asString();
        QVERIFY(!conta.isEmpty());
        DM->TaxonomiaDataChange(*DM->tbTabTaxoM, *DM->tbPlaTaxoM);
        QVERIFY(DM->tbPlaTaxoM->recordCount() > 0);
        for (DM->tbPlaTaxoM->first(); !DM->tbPlaTaxoM->eof(); DM->tbPlaTaxoM->next())
            QVERIFY(DM->tbPlaTaxoM->fieldByName(QStringLiteral("PlaCon")).asString().startsWith(conta));

        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO Taxonomias_M (Taxonomia, Conta) VALUES (999, ?)"),
                                  {QStringLiteral("1' OR '1'='1")});
        DM->tbTabTaxoM->refresh();
        QVERIFY(DM->tbTabTaxoM->locate(QStringLiteral("Taxonomia"), {999}));
        QCOMPARE(DM->tbPlaTaxoM->recordCount(), 0);

        // Cleared while the assignment works: moving leaves the filter as it was.
        DM->TaxoSync = false;
        const QString filtro = DM->tbPlaTaxoM->filter();
        DM->tbTabTaxoM->first();
        QCOMPARE(DM->tbPlaTaxoM->filter(), filtro);
        QCOMPARE(DM->tbPlaTaxoM->recordCount(), 0);
    }

    void totaisDoPlano()
    {
        DM->DatabaseFirma.execSQL(QStringLiteral("UPDATE PLA_GER SET PLADEB0 = 10000, PLADEB15 = 25, PLACRE7 = 30001 "
                                                 "WHERE PlaCon = '11'"), DbValues{});
        DM->tbPlaGer->refresh();
        QVERIFY(DM->tbPlaGer->findKey(DbValue(QStringLiteral("11"))));
        QCOMPARE(DM->tbPlaGer->fieldByName(QStringLiteral("TotalDebitos")).asCurrency(), Montante::fromUnidades(10025));
        QCOMPARE(DM->tbPlaGer->fieldByName(QStringLiteral("TotalCreditos")).asCurrency(), Montante::fromUnidades(30001));
    }

    // The company file's compaction moves the processing window's second bar when it runs
    // inside that window and the window is there; else the maintenance window's own bar.
    void progressoDaCompactacao_data()
    {
        QTest::addColumn<bool>("noProcessar");
        QTest::addColumn<bool>("subscrita");
        QTest::addColumn<bool>("naBarra");
        QTest::newRow("no processar") << true << true << true;
        QTest::newRow("no processar sem janela") << true << false << false;
        QTest::newRow("na manutenção") << false << true << false;
    }
    void progressoDaCompactacao()
    {
        QFETCH(bool, noProcessar);
        QFETCH(bool, subscrita);
        QFETCH(bool, naBarra);
        QStringList diario;
        MostradorDeTeste barra(QStringLiteral("segunda"), &diario);
        if (subscrita)
            MostradoresDados.segundaBarra = &barra;
        DM->CompactToProcessar = noProcessar;
        QSignalSpy manutencao(DM, &TDM::progressoManutencao);
        DM->ProgressoCompactacaoFirma(40);
        QCOMPARE(barra.posicoes, naBarra ? QList<qint64>{40} : QList<qint64>{});
        QCOMPARE(manutencao.size(), naBarra ? 0 : 1);
        if (!naBarra)
            QCOMPARE(manutencao.first(), (QVariantList{QStringLiteral("firmaCompactacao"), 40}));
        QVERIFY(diario.isEmpty());
    }

    // The module freed with its cursors open, as at every exit of the program: a cursor that
    // closes as it goes reaches none of the module's handlers, which would walk siblings already
    // freed.
    void fimComCursoresAbertos()
    {
        QVERIFY(DM->tbPlaMov->active() && DM->tbTabTaxoM->active() && DM->tbTabAutoTit->active());
        QObject sonda;
        bool aDestruir = false;
        QStringList ouvidos;
        for (TDataSet *ds : DM->findChildren<TDataSet *>(QString(), Qt::FindDirectChildrenOnly)) {
            const auto verificar = [&, ds] {
                if (!aDestruir)
                    return;
                // True when the module was still listening to this cursor.
                if (QObject::disconnect(ds, &TDataSet::dataSetChanged, DM, nullptr)
                    | QObject::disconnect(ds, &TDataSet::recordChanged, DM, nullptr))
                    ouvidos << QString::number(ds->tag());
            };
            connect(ds, &TDataSet::dataSetChanged, &sonda, verificar);
            connect(ds, &TDataSet::recordChanged, &sonda, verificar);
        }
        aDestruir = true;
        delete DM;
        DM = nullptr;
        QCOMPARE(ouvidos, QStringList());
    }

private:
    std::unique_ptr<AmbienteDM> amb_;
};

QTEST_MAIN(TstDmEspelho)
#include "tst_dmespelho.moc"
