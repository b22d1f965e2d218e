// The data module's reactions: the taxonomy filter, the chart's totals and the journal labels.
#include "dmfixture.h"

#include "bookkeeping/journal/gravacaolancamentos.h"
#include "bookkeeping/posting/verificacao_documentos.h"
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
        QVERIFY(OpenAllTables());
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

    void etiquetasDoDiario()
    {
        SessaoFirma::Actual().Lembrar(-1, 2023);
        DM->DatabaseFirma.execSQL(QStringLiteral(
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, MovDataDoc, MovPais, MovContrib) "
            "VALUES ('11', 1, 3, 10, 5, 1, 1005000, '2023-01-02', 'PT', '501234567');"
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
            "VALUES ('12', 1, 3, 10, 5, 0, 602500);"
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
            "VALUES ('11', 2, 9, 10, 6, 1, 100);"
            "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
            "VALUES ('12', 2, 9, 10, 6, 0, 100);"));
        DM->tbPlaMov->refresh();
        QSignalSpy etiquetas(DM, &TDM::lancaLabelsMudaram);
        DM->PaginaLancamentosVisivel = [] { return true; };
        DM->tbPlaMov->first();
        QVERIFY(!etiquetas.isEmpty());
        TLancaLabels l = DM->LancaLabels;
        QCOMPARE(l.data, QStringLiteral("Data: 03/01/2023"));
        QCOMPARE(l.totais, QStringLiteral("Em 03/01/2023"));
        QCOMPARE(l.documento, QStringLiteral("02/01/2023   PT 501234567"));
        QCOMPARE(l.diario, QStringLiteral("Vendas"));
        QCOMPARE(l.totDebitos, Montante::fromUnidades(1005000));
        QCOMPARE(l.totCreditos, Montante::fromUnidades(602500));
        QCOMPARE(l.porLancar, Montante::fromUnidades(602500 - 1005000));
        QVERIFY(l.desequilibrado);

        DM->tbPlaMov->next();
        QCOMPARE(DM->LancaLabels.documento, QStringLiteral("---"));
        DM->tbPlaMov->next();
        l = DM->LancaLabels;
        QCOMPARE(l.data, QStringLiteral("Data: 09/02/2023"));
        QVERIFY(l.documentoMudou);
        QVERIFY(l.porLancar.isZero());
        QVERIFY(!l.desequilibrado);
    }

    // The red "Por Lançar", the amount the "/" key posts and the document check read one
    // balance: lines without a general account (analytic-only or notes) are left out of all three.
    void saldoDoDocumento_data()
    {
        QTest::addColumn<QString>("linhas");   // account:analytic:D|C:cents, comma-separated
        QTest::addColumn<qint64>("porLancar");  // cents
        QTest::newRow("equilibrado") << "11::D:10000,12::C:10000" << qint64(0);
        QTest::newRow("falta crédito") << "11::D:10000,12::C:6000" << qint64(-4000);
        QTest::newRow("falta débito") << "11::D:2500,12::C:10000" << qint64(7500);
        QTest::newRow("analítica só, a débito") << "11::D:10000,12::C:10000,:911:D:3000" << qint64(0);
        QTest::newRow("analítica só, desequilibrado") << "11::D:10000,:911:C:4000" << qint64(-10000);
        QTest::newRow("só analíticas") << ":911:D:3000,:912:C:500" << qint64(0);
        QTest::newRow("geral com analítica") << "11:911:D:10000,12::C:6000" << qint64(-4000);
    }
    void saldoDoDocumento()
    {
        QFETCH(QString, linhas);
        QFETCH(qint64, porLancar);
        SessaoFirma::Actual().Lembrar(-1, 2023);
        for (const QString &l : linhas.split(u',')) {
            const QStringList c = l.split(u':');
            DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovMes, MovDia, MovDiario, "
                                                     "MovNint, MovDeb, MovValor) VALUES (?, ?, 1, 3, 10, 7, ?, ?)"),
                                      DbValues{c[0], c[1], c[2] == u"D", c[3].toLongLong() * 100});
        }
        DM->tbPlaMov->refresh();
        DM->PaginaLancamentosVisivel = [] { return true; };
        DM->tbPlaMov->first();
        const TLancaLabels l = DM->LancaLabels;
        const Montante esperado = Montante::fromUnidades(porLancar * 100);
        QCOMPARE(l.porLancar, esperado);
        QCOMPARE(l.totCreditos - l.totDebitos, esperado);
        GravacaoLancamentos gravacao(DM->DatabaseFirma, DM->DatabaseComum, 10);
        QCOMPARE(gravacao.PorLancar(1, 7), esperado);
        const bool certo = VerificacaoDocumentos(DM->DatabaseFirma).verificarDocumento(1, 7);
        QCOMPARE(certo, porLancar == 0);
        QCOMPARE(!l.desequilibrado, certo);
    }

    // The periods without a month of their own, and a day past its month's end, still read as a
    // real date of the year: never "01/00/2026" or "31/14/2025".
    void dataDoPainelSempreReal_data()
    {
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QString>("data");
        QTest::newRow("abertura") << 0 << 1 << "Data: 01/01/2026";
        QTest::newRow("abertura, dia 31") << 0 << 31 << "Data: 01/01/2026";
        QTest::newRow("regularizacoes") << 13 << 31 << "Data: 31/12/2026";
        QTest::newRow("encerramento") << 14 << 31 << "Data: 31/12/2026";
        QTest::newRow("periodo 15") << 15 << 31 << "Data: 31/12/2026";
        QTest::newRow("31 de fevereiro") << 2 << 31 << "Data: 28/02/2026";
        QTest::newRow("dia 0") << 3 << 0 << "Data: 01/03/2026";
    }
    void dataDoPainelSempreReal()
    {
        QFETCH(int, mes);
        QFETCH(int, dia);
        QFETCH(QString, data);
        SessaoFirma::Actual().Lembrar(-1, 2026);
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                                 "VALUES ('11', ?, ?, 10, 5, 1, 100)"),
                                  DbValues{mes, dia});
        DM->tbPlaMov->refresh();
        DM->PaginaLancamentosVisivel = [] { return true; };
        DM->tbPlaMov->first();
        DM->RefreshLancaLine();
        QCOMPARE(DM->LancaLabels.data, data);
        QCOMPARE(DM->LancaLabels.totais, QStringLiteral("Em ") + data.mid(6));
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
        DM->PaginaLancamentosVisivel = [] { return true; };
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
