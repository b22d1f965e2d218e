// The charts' column table against the databases the program opens: a field or index the table
// names that a chart lacks would leave a grid column blank, a picker unable to sort, or a report
// template without its field.
#include "dmfixture.h"

#include "core/data/colunasplanos.h"

#include <QTest>

class TstColunasPlanos : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
    }
    void cleanup() { amb_.reset(); }

    // Every column is a field of the chart's cursor as the data module opens it (stored in the
    // table, or one of its calculated totals), and both indexes exist.
    void colunasNoCursorDoModulo_data()
    {
        QTest::addColumn<int>("plano");
        QTest::newRow("geral") << int(Plano::Geral);
        QTest::newRow("analitico") << int(Plano::Analitico);
        QTest::newRow("centros de custo") << int(Plano::CentroCusto);
    }
    void colunasNoCursorDoModulo()
    {
        QFETCH(int, plano);
        QVERIFY(AbrirFirmaExemplo(*amb_));
        const ColunasPlano &p = colunasPlano(Plano(plano));
        TTable *cursor = plano == 2 ? DM->tbPlaAna : plano == 3 ? DM->tbPlaCus : DM->tbPlaGer;
        QVERIFY(cursor->active());
        QCOMPARE(cursor->tableName(), QLatin1String(p.tabela));
        QStringList guardados;
        TStatement st(DM->DatabaseFirma, "SELECT name FROM pragma_table_info(?1)");
        st.bind(1, QString::fromLatin1(p.tabela));
        while (st.step())
            guardados << st.toText(0);
        QVERIFY(!guardados.isEmpty());
        for (const ColunaPlano &c : p.colunas) {
            const QString campo = QLatin1String(c.campo);
            const TField *f = cursor->findField(campo);
            QVERIFY2(f, c.campo);
            QCOMPARE(f->calculated(), c.calculado);
            QCOMPARE(guardados.contains(campo, Qt::CaseInsensitive), !c.calculado);
        }
        for (const char *indice : {p.indiceConta, p.indiceDescricao}) {
            TTable t(&DM->DatabaseFirma, QLatin1String(p.tabela));
            try {
                t.setIndexName(QLatin1String(indice));
                t.open();
            } catch (const EDatabaseError &e) {
                QFAIL(qPrintable(e.message()));
            }
            QVERIFY2(t.recordCount() > 0, indice);
        }
        // The kind, code and description the picker and the editors rely on come first.
        QVERIFY(QLatin1String(p.tipo().campo).endsWith(QLatin1String("Tip")));
        QVERIFY(QLatin1String(p.conta().campo).endsWith(QLatin1String("Con")));
        QVERIFY(QLatin1String(p.descricao().campo).endsWith(QLatin1String("Des")));
    }

    // Two columns under one template name would leave one of them out of every report.
    void nomesDosModelosUnicos()
    {
        for (Plano plano : TodosPlanos) {
            QStringList nomes;
            for (const ColunaPlano &c : colunasPlano(plano).colunas)
                if (c.nomeMapa)
                    nomes << QString::fromUtf8(c.nomeMapa);
            QCOMPARE(nomes.removeDuplicates(), qsizetype(0));
            QCOMPARE(NomesMapa(plano).size(), nomes.size());
        }
    }

private:
    std::unique_ptr<AmbienteDM> amb_;
};

QTEST_MAIN(TstColunasPlanos)
#include "tst_colunasplanos.moc"
