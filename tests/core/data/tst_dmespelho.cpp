// The data module's reactions: list mirroring, the editors' state of the map lists, the taxonomy
// filter and the chart's totals.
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
        sqlNoFicheiro(amb_->ficheiro(TDM::FicheiroComum), QStringLiteral(
            "INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (1, 'Rendas', 0);"
            "INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (2, 'Sem linhas', 0);"
            "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) VALUES (1, '62', '11', 'Renda', 5000000);"
            "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) VALUES (1, '62', '11', 'Renda', 5000000);"
            "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) VALUES (1, '63', '12', 'Outra', 10000);"
            "INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Descritivo, BC_Diferente_1) VALUES (1, 'C', 'Activo', 1);"
            "INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Descritivo, BC_Diferente_1) VALUES (2, 'T', 'Total', 0);"
            "INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Descritivo, BC_Diferente_1) VALUES (3, 'C', 'Passivo', 0);"
            "INSERT INTO TabDemA03 (A3_Ordem, A3_Quadro, A3_Descritivo) VALUES (1, 'A0122', 'Sem contas');"
            "INSERT INTO TabDemA03 (A3_Ordem, A3_Quadro, A3_Descritivo) VALUES (2, 'A0101', 'Com contas');"
            "INSERT INTO TabDemA03 (A3_Ordem, A3_Quadro, A3_Descritivo) VALUES (3, '', 'Titulo');"
            "INSERT INTO TabBalA04 (A4_Ordem, A4_Total, A4_PedeAB, A4_PedeAA) VALUES (1, 'C', 1, 0);"));
        QVERIFY(OpenAllTables());
        for (TDataSet *ds : QList<TDataSet *>{DM->tbTabAutoTit, DM->tbTabAutoDet, DM->tbTabBalCon, DM->tbTabDemA03,
                                              DM->tbTabBalA04})
            ds->open();
    }
    void cleanup() { amb_.reset(); }

    // Two lines of a group alike in every value: the list's second line puts the table on the
    // second line, not on the first that looks the same.
    void linhasIguaisPelaIdentidade()
    {
        QSignalSpy cabecalho(DM, &TDM::cabecalhoAutoDetMudou);
        DM->mQ_TabAutoTit->open();
        QCOMPARE(DM->mQ_TabAutoDet->recordCount(), 3);
        QCOMPARE(cabecalho.last().first().toString(), QStringLiteral("  Detalhes do lançamento Nº 1  ::  Rendas  ::"));
        DM->mQ_TabAutoDet->first();
        const qint64 primeira = DM->mQ_TabAutoDet->fieldByName(QStringLiteral("AD_RowId")).asLargeInt();
        DM->mQ_TabAutoDet->next();
        const qint64 segunda = DM->mQ_TabAutoDet->fieldByName(QStringLiteral("AD_RowId")).asLargeInt();
        QVERIFY(primeira != segunda);
        QCOMPARE(DM->tbTabAutoDet->rowId(), segunda);

        // A change of the line shows in the list, which stays on it.
        DM->tbTabAutoDet->edit();
        DM->tbTabAutoDet->fieldByName(QStringLiteral("AD_Descricao")).setAsString(QStringLiteral("Renda de Março"));
        DM->tbTabAutoDet->post();
        QCOMPARE(DM->mQ_TabAutoDet->fieldByName(QStringLiteral("AD_RowId")).asLargeInt(), segunda);
        QCOMPARE(DM->mQ_TabAutoDet->fieldByName(QStringLiteral("AD_Descricao")).asString(), QStringLiteral("Renda de Março"));
        DM->mQ_TabAutoDet->first();
        QCOMPARE(DM->mQ_TabAutoDet->fieldByName(QStringLiteral("AD_Descricao")).asString(), QStringLiteral("Renda"));
    }

    void grupoSemLinhas()
    {
        QSignalSpy cabecalho(DM, &TDM::cabecalhoAutoDetMudou);
        DM->mQ_TabAutoTit->open();
        DM->mQ_TabAutoTit->last();
        QCOMPARE(DM->mQ_TabAutoDet->recordCount(), 0);
        QCOMPARE(DM->CabecalhoAutoDet, QStringLiteral("  Detalhes do lançamento Nº 2  ::  Sem linhas  ::"));
        QCOMPARE(DM->tbTabAutoTit->fieldByName(QStringLiteral("AT_Codigo")).asInteger(), 2);
    }

    // The journal list follows the table after an insert, and the table follows the list.
    void diariosEspelhados()
    {
        DM->mQ_TabDia->open();
        DM->mQ_TabDia->last();
        QCOMPARE(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger(),
                 DM->mQ_TabDia->fieldByName(QStringLiteral("DiaCod")).asInteger());
        DM->tbTabDia->insert();
        DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).setAsInteger(55);
        DM->tbTabDia->fieldByName(QStringLiteral("DiaDes")).setAsString(QStringLiteral("Novo diário"));
        DM->tbTabDia->post();
        QCOMPARE(DM->mQ_TabDia->fieldByName(QStringLiteral("DiaCod")).asInteger(), 55);
        QCOMPARE(DM->mQ_TabDia->fieldByName(QStringLiteral("DiaDes")).asString(), QStringLiteral("Novo diário"));
    }

    // A line being edited is not posted behind its editor's back when its list moves or is
    // refreshed: the table stays on it, in edit, and the file keeps the stored line.
    void linhaEmEdicaoNaoSegueALista()
    {
        DM->mQ_TabBalCon->open();
        DM->mQ_TabBalCon->first();
        QCOMPARE(DM->tbTabBalCon->fieldByName(QStringLiteral("BC_Ordem")).asInteger(), 1);
        DM->tbTabBalCon->edit();
        DM->tbTabBalCon->fieldByName(QStringLiteral("BC_ContasSD")).setAsString(QStringLiteral("21\r\n21"));
        DM->mQ_TabBalCon->last();
        DM->mQ_TabBalCon->refresh();
        QCOMPARE(DM->tbTabBalCon->state(), TDataSetState::Edit);
        QCOMPARE(DM->tbTabBalCon->fieldByName(QStringLiteral("BC_Ordem")).asInteger(), 1);
        QVERIFY(DM->DatabaseComum.selectValue(QStringLiteral("SELECT BC_ContasSD FROM TabBalCon WHERE BC_Ordem = 1")).isNull());
        DM->tbTabBalCon->cancel();
        DM->mQ_TabBalCon->first();
        DM->mQ_TabBalCon->last();
        QCOMPARE(DM->tbTabBalCon->fieldByName(QStringLiteral("BC_Ordem")).asInteger(),
                 DM->mQ_TabBalCon->fieldByName(QStringLiteral("BC_Ordem")).asInteger());
        QVERIFY(DM->tbTabBalCon->fieldByName(QStringLiteral("BC_Ordem")).asInteger() > 1);
    }

    void editoresDosMapas_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("ordem");
        QTest::addColumn<bool>("contas");
        QTest::addColumn<bool>("painel");
        QTest::addColumn<bool>("bruto");
        QTest::newRow("balanco C diferente") << 1015 << 1 << true << true << false;
        QTest::newRow("balanco T") << 1015 << 2 << false << false << false;
        QTest::newRow("balanco C igual") << 1015 << 3 << true << false << false;
        QTest::newRow("A03 A0122") << 1020 << 1 << false << false << false;
        QTest::newRow("A03 com quadro") << 1020 << 2 << true << false << false;
        QTest::newRow("A03 sem quadro") << 1020 << 3 << false << false << false;
        QTest::newRow("A04 pede AB") << 1019 << 1 << false << false << true;
    }
    void editoresDosMapas()
    {
        QFETCH(int, tag);
        QFETCH(int, ordem);
        QFETCH(bool, contas);
        QFETCH(bool, painel);
        QFETCH(bool, bruto);
        TQuery *lista = tag == 1015 ? DM->mQ_TabBalCon : tag == 1019 ? DM->mQ_TabBalA04 : DM->mQ_TabDemA03;
        const QString coluna = tag == 1015 ? "BC_Ordem" : tag == 1019 ? "A4_Ordem" : "A3_Ordem";
        QSignalSpy estados(DM, &TDM::editoresMapaMudaram);
        lista->open();
        QVERIFY(lista->locate(coluna, {ordem}));
        QVERIFY(!estados.isEmpty());
        const auto e = estados.last().first().value<TEstadoEditoresMapa>();
        QCOMPARE(e.tag, tag);
        QVERIFY(e.encontrado);
        QCOMPARE(e.contasActivas, contas);
        QCOMPARE(e.painelAnoAnteriorVisivel, painel);
        QCOMPARE(e.brutoActivo, bruto);
        QCOMPARE(e.amortizacaoActivo, false);
    }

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

    // The module freed with every list open, as at every exit of the program: a cursor that closes
    // as it goes reaches none of the module's handlers, which would walk siblings already freed.
    void fimComListasAbertas()
    {
        const QList<TQuery *> listas = {DM->mQ_TabLan, DM->mQ_TabDia, DM->mQ_TabIvaMes, DM->mQ_TabIvaAno,
                                        DM->mQ_TabBalCon, DM->mQ_TabFluxos, DM->mQ_TabDemFun, DM->mQ_TabDemNat,
                                        DM->mQ_TabBalA04, DM->mQ_TabDemA03, DM->mQ_TabDemI05, DM->mQ_TabAutoTit};
        for (TQuery *q : listas)
            q->open();
        QVERIFY(DM->mQ_TabAutoDet->active());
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
