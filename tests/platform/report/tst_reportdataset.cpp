// Reports over database cursors: exact money, dates, a chart cursor bound to the query as a
// detail (read in the same band, and by group footers as of the group's last row), and a closed
// cursor.
#include "platform/db/db.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/reportengine.h"
#include "testsupport.h"

#include <QTest>

using namespace report;

namespace {

const char *kSchema = R"~(
CREATE TABLE Plano (Conta VARCHAR(15) PRIMARY KEY, Nome VARCHAR(60));
CREATE UNIQUE INDEX ixConta ON Plano (Conta);
CREATE TABLE Movs (Id INTEGER PRIMARY KEY, Conta VARCHAR(15), Data DATE, Valor CURRENCY NOT NULL DEFAULT 0);
INSERT INTO Plano VALUES ('11', 'Caixa'), ('12', 'Depósitos à ordem');
INSERT INTO Movs (Conta, Data, Valor) VALUES
  ('11', '2024-01-05', 1), ('11', '2024-02-05', 2), ('12', '2024-03-31', 30000000000001), ('12', '2024-04-01', -1);
)~";

// The group header and footer read frxSelPlaGer, whose "Descrição" field is mapped to Plano's Nome
// when the source is added. The footer's SUM(Valor) adds the rows of the group it closes.
const QByteArray kTemplate = R"~(<report>
 <page name="Page1">
  <band type="GroupHeader" name="G" height="5" condition="frxMapas.Conta">
   <text name="N" width="100">[frxMapas.Conta] [frxSelPlaGer."Descrição"]</text>
  </band>
  <band type="MasterData" name="D" height="5" dataset="frxMapas">
   <text name="Dt" width="30" format="dd/mm/yyyy">[Data]</text>
   <text name="V" left="30" width="60" format="#,##0.0000">[Valor]</text>
  </band>
  <band type="GroupFooter" name="F" height="5">
   <text name="T" width="100" format="#,##0.0000">total [frxSelPlaGer."Descrição"] [SUM(Valor)]</text>
  </band>
 </page>
</report>)~";

} // namespace

class TstReportDataset : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempProgramFolder> folder_;
    std::unique_ptr<TDatabase> db_;

private slots:
    void init()
    {
        folder_ = std::make_unique<testsupport::TempProgramFolder>(false);
        db_ = std::make_unique<TDatabase>(folder_->filePath(QStringLiteral("teste.abs")));
        db_->open(true);
        db_->execSQL(QString::fromUtf8(kSchema));
    }
    void cleanup()
    {
        db_.reset();
        folder_.reset();
    }

    void queryWithBoundChartCursor()
    {
        TQuery q(db_.get());
        q.setSQL(QStringLiteral("SELECT Conta, Data, Valor FROM Movs ORDER BY Conta, Data"));
        q.open();
        TTable plano(db_.get(), QStringLiteral("Plano"));
        plano.setIndexName(QStringLiteral("ixConta"));
        // plano follows the current row of q by Conta through the ixConta index, so the link is
        // set before plano.open().
        plano.setMasterSource(&q, QStringLiteral("Conta"));
        plano.open();

        Report r;
        QString e;
        QVERIFY2(r.loadFromData(kTemplate, &e), qPrintable(e));
        r.datasets.add(QStringLiteral("frxMapas"), std::make_shared<DataSetRowSource>(&q));
        r.datasets.add(QStringLiteral("frxSelPlaGer"), std::make_shared<DataSetRowSource>(&plano),
                       {{QStringLiteral("Descrição"), QStringLiteral("Nome")}});
        PreparedReport out;
        QVERIFY2(prepareReport(r, out, &e), qPrintable(e));
        QCOMPARE(out.pageTexts(0), QStringList({"11 Caixa", "05/01/2024", "0,0001", "05/02/2024", "0,0002", "total Caixa 0,0003",
                                                "12 Depósitos à ordem", "31/03/2024", "3.000.000.000,0001", "01/04/2024",
                                                "-0,0001", "total Depósitos à ordem 3.000.000.000,0000"}));
        // The printed item keeps its value as money, not as a float.
        QCOMPARE(out.findItem(0, QStringLiteral("-0,0001"))->value.kind(), Value::Kind::Money);
    }

    void closedCursorGivesNoRows()
    {
        TQuery q(db_.get());
        q.setSQL(QStringLiteral("SELECT Conta, Data, Valor FROM Movs"));
        // The source wraps q while the query is still closed.
        auto src = std::make_shared<DataSetRowSource>(&q);
        // A closed cursor shows no fields and no first row. Opening the same query later is seen
        // by this same source.
        QCOMPARE(src->fieldCount(), 0);
        QVERIFY(!src->first());
        q.open();
        QCOMPARE(src->fieldCount(), 3);
        QCOMPARE(src->fieldName(2), QStringLiteral("Valor"));
        QVERIFY(src->first());
        int rows = 1;
        while (src->next())
            ++rows;
        QCOMPARE(rows, 4);
        // After next() has returned false the source is past the last row, so no valid value is
        // read.
        QVERIFY(!src->value(0).isValid());
    }
};

QTEST_MAIN(TstReportDataset)
#include "tst_reportdataset.moc"
