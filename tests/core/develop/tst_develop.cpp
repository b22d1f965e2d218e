// The developer windows over a real data module: the state display, the lists of open cursors,
// the developer log and the test grid over the in-memory work tables.
#include "core/data/dmfixture.h"
#include "core/develop/estadodevelop.h"
#include "core/develop/tformdevelop.h"
#include "core/develop/tformtestgrid.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

class TstDevelop : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteDM> amb_;
    int beeps_ = 0;

    static TEstadoCursor cursor(const QList<TEstadoGrupo> &grupos, const QString &nome)
    {
        for (const TEstadoGrupo &g : grupos)
            for (const TEstadoCursor &c : g.cursores)
                if (c.nome == nome)
                    return c;
        return {};
    }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        AppID->Develop = true;
        beeps_ = 0;
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            beeps_ += r.kind == desktopseam::Request::Beep;
            return true;
        });
    }
    void cleanup()
    {
        desktopseam::setHandler({});
        amb_.reset();
    }

    // Some cursors closed, some with their controls off, the journal off its order: the state
    // and the "Open Tables" lines say exactly that.
    void estadoDosCursoresAbertosEFechados()
    {
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        DM->tbPlaAna->close();
        DM->tbSelPlaCus->close();
        QVERIFY(DM->tbPlaGer->active() && DM->tbPlaMov->active() && !DM->QueryMapas->active());
        DM->tbPlaGer->disableControls();
        DM->tbPlaCONTROL->disableControls();
        DM->tbPlaMov->setIndexName(QStringLiteral("ixMovCon"));

        const QList<TEstadoGrupo> g = EstadoDevelop(*DM, nullptr);
        QCOMPARE(g.size(), 3);
        QVERIFY(g[1].ligada && g[2].ligada && !g[2].exclusiva);
        QVERIFY(cursor(g, "tbPlaGer").aberto && cursor(g, "tbPlaGer").controlosDesligados);
        QVERIFY(!cursor(g, "tbPlaAna").aberto);
        QVERIFY(cursor(g, "tbPlaMov").negrito);
        QVERIFY(!cursor(g, "QueryStatus").aberto);

        QStringList esperadas{QString(25, QChar('-'))};
        for (const auto &[ds, linha] : std::initializer_list<std::pair<TDataSet *, QString>>{
                 {DM->tbPlaGer, "+ tbPlaGer      Active"}, {DM->tbPlaCus, "+ tbPlaCus      Active"},
                 {DM->tbPlaMov, "+ tbPlaMov      Active"}, {DM->tbSelPlaGer, "+ tbSelPlaGer   Active"},
                 {DM->tbSelPlaAna, "+ tbSelPlaAna   Active"}, {DM->QueryFirmas, "- QueryFirmas   Active"}})
            if (ds->active())
                esperadas << linha;
        QVERIFY(esperadas.size() > 4);
        esperadas << "TbPlaCONTROL.ControlsDisabled" << "tbPlaGer    ControlsDisabled";
        QCOMPARE(LinhasOpenTables(*DM), esperadas);

        TFormDevelop janela;
        janela.MostrarEstadoDb();
        QVERIFY(janela.Caixa("tbPlaMov")->isChecked() && janela.Caixa("tbPlaMov")->font().bold());
        QVERIFY(!janela.Caixa("tbPlaAna")->isChecked());
        QVERIFY(janela.Caixa("tbPlaGer")->styleSheet().contains("#ff0000"));
        QVERIFY(janela.Grupo(" DB Firma ")->font().bold());
        janela.btnOpenTables->click();
        QCOMPARE(janela.Memo->lines(), esperadas);

        // "Querys" adds only the open ones.
        QVERIFY(!DM->QueryFirmas->active());
        DM->QueryMapas->setDatabase(&DM->DatabaseFirma);
        DM->QueryMapas->setSQL(QStringLiteral("SELECT 1 AS x"));
        DM->QueryMapas->open();
        janela.btnOpenQuerys->click();
        QCOMPARE(janela.Memo->lines().mid(esperadas.size()), QStringList({"- QueryMapas.Active"}));
        DM->QueryMapas->close();

        // Exclusive use colours the company-year's title maroon.
        QVERIFY(OpenFirmaDatabase(true));
        QVERIFY(EstadoDevelop(*DM, nullptr)[2].exclusiva);
        janela.MostrarEstadoDb();
        QVERIFY(janela.Grupo(" DB Firma ")->styleSheet().contains("#800000"));
        testsupport::TestOutputFolder saida;
        QVERIFY(janela.grab().save(saida.filePath("FormDevelop.png")));
        DM->tbPlaGer->enableControls();
        DM->tbPlaCONTROL->enableControls();
    }

    // A box changes its cursor only while "Control" is ticked.
    void caixaSoMudaComControl_data()
    {
        QTest::addColumn<bool>("control");
        QTest::newRow("sem Control") << false;
        QTest::newRow("com Control") << true;
    }
    void caixaSoMudaComControl()
    {
        QFETCH(bool, control);
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        TFormDevelop janela;
        janela.CheckBoxControl->setChecked(control);
        janela.MostrarEstadoDb();
        QVERIFY(janela.Caixa("tbPlaGer")->isChecked());
        janela.Caixa("tbPlaGer")->click();
        QCOMPARE(DM->tbPlaGer->active(), !control);
        QCOMPARE(janela.Caixa("tbPlaGer")->isChecked(), !control);
        janela.Caixa("tbPlaGer")->click();
        QVERIFY(DM->tbPlaGer->active());
    }

    // The log reaches the window (state refreshed first) only in developer mode.
    void developLog_data()
    {
        QTest::addColumn<bool>("develop");
        QTest::newRow("modo develop") << true;
        QTest::newRow("normal") << false;
    }
    void developLog()
    {
        QFETCH(bool, develop);
        AppID->Develop = develop;
        TFormDevelop janela;
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        QCOMPARE(janela.Memo->lines().contains("OpenFirmaTables"), develop);
        QCOMPARE(janela.Caixa("tbPlaMov")->isChecked(), develop);
        janela.btnSeparator->click();
        QCOMPARE(janela.Memo->lines().last(), QString(25, QChar('-')));
        janela.btnLimpar->click();
        QVERIFY(janela.Memo->lines().join(QString()).isEmpty());
    }

    // The test grid over a work table, over one not built, and off.
    void grelhaDeTrabalho()
    {
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        DM->DatabaseFirma.execSQL("DROP TABLE IF EXISTS memory.NewTable2");
        DM->DatabaseFirma.execSQL("DROP TABLE IF EXISTS memory.NewTable3");
        DM->DatabaseFirma.execSQL("CREATE TABLE memory.NewTable2 (Conta TEXT, Valor INTEGER)");
        for (int i = 1; i <= 3; ++i)
            DM->DatabaseFirma.execSQL("INSERT INTO memory.NewTable2 VALUES (?, ?)", DbValues{DbValue(QString::number(i)), DbValue(qint64(i))});

        TFormTestGrid janela;
        janela.SelectCSxx(92);
        QCOMPARE(janela.windowTitle(), QString("NewTable2 :: Index =  :: (3 registos)"));
        QCOMPARE(janela.Grelha->dataSet(), DM->tbVarios);
        QVERIFY(DM->tbVarios->active());
        QCOMPARE(beeps_, 0);
        testsupport::TestOutputFolder saida;
        QVERIFY(janela.grab().save(saida.filePath("FormTestGrid.png")));

        janela.SelectCSxx(93);
        QVERIFY(janela.windowTitle().startsWith("NewTable3"));
        QVERIFY(janela.windowTitle().endsWith(" (DESACTIVADA)"));
        QVERIFY(!janela.Grelha->dataSet());
        QCOMPARE(beeps_, 1);

        janela.SelectCSxx(92);
        janela.btnOFFClick();
        QCOMPARE(janela.windowTitle(), QString("(nenhum)"));
        QVERIFY(!janela.Grelha->dataSet() && !DM->tbVarios->active());
        QCOMPARE(beeps_, 1);
        DM->DatabaseFirma.execSQL("DROP TABLE IF EXISTS memory.NewTable2");
    }
};

QTEST_MAIN(TstDevelop)
#include "tst_develop.moc"
