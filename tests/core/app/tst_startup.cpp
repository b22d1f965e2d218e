// Start-up and shut-down: order, single instances, captions, developer mode, early stop, folder.
#include "core/app/startup.h"
#include "support/startupfixture.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QtTest>

namespace {

// Each factory in the tables stores what it creates here, and its teardown callable clears it. A
// test can then check creation and teardown from outside.
QObject *gModule = nullptr;
QWidget *gMain = nullptr;
QWidget *gOther = nullptr;
QWidget *gDevelop = nullptr;

// A module object first, then two windows, each logging its name when created.
QList<CreationEntry> testTable(QStringList *log)
{
    return {
        {"DM", [log] { log->append("DM"); return gModule = new QObject; }, [] { gModule = nullptr; }},
        {"Form1", [log] { log->append("Form1"); return gMain = new QMainWindow; }, [] { gMain = nullptr; }},
        {"FormOutra", [log] { log->append("FormOutra"); return gOther = new QWidget; }, [] { gOther = nullptr; }},
    };
}

// The single entry in this table is expected only when developer mode is on.
QList<CreationEntry> developerTable(QStringList *log)
{
    return {{"FormDevelop", [log] { log->append("FormDevelop"); return gDevelop = new QWidget; }, [] { gDevelop = nullptr; }}};
}

} // namespace

class TstStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<StartupFolders> folders_;
    TIDEnvironment env() const { return folders_->env(); }

private slots:
    void init()
    {
        folders_ = std::make_unique<StartupFolders>();
        QCoreApplication::setApplicationName("tst_startup");
    }

    void orderOnceEachAndDeveloperLast_data()
    {
        QTest::addColumn<bool>("develop");
        QTest::newRow("normal") << false;
        QTest::newRow("developer") << true;
    }
    void orderOnceEachAndDeveloperLast()
    {
        QFETCH(bool, develop);
        if (develop) {
            // Turns developer mode on through the settings file in the program folder.
            QFile f(folders_->prog.filePath("Calvinor.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Programa]\nModo de programador..........=1\n");
        }
        QStringList log;
        ProgramRun run(env(), testTable(&log), developerTable(&log));
        QVERIFY(run.Start());
        QStringList expected{"DM", "Form1", "FormOutra"};
        if (develop)
            expected << "FormDevelop";
        QCOMPARE(log, expected);
        // Names are recorded in creation order, with the developer window last.
        QCOMPARE(run.InstanceNames(), expected);
        QCOMPARE(run.MainWindow(), gMain); // the first window, not the module before it
        QCOMPARE(gMain->windowTitle(), MainWindowCaption);
        QCOMPARE(gDevelop != nullptr, develop);
        QPointer<QObject> module = gModule;
        run.ShutDown();
        // ShutDown deleted the module and ran every teardown, which cleared all four pointers.
        QVERIFY(!module);
        QVERIFY(!gModule && !gMain && !gOther && !gDevelop);
    }

    void aModuleStopsTheStart()
    {
        const QString before = QDir::currentPath();
        QStringList log;
        QList<CreationEntry> table = testTable(&log);
        // A factory that returns null after the first module must stop the start.
        table.insert(1, {"DMFalha", [&log]() -> QObject * { log << "DMFalha"; return nullptr; }, {}});
        ProgramRun run(env(), table, {});
        QVERIFY(!run.Start());
        // No entry after the failing one is created.
        QCOMPARE(log, (QStringList{"DM", "DMFalha"}));
        QVERIFY(!AppID);
        QVERIFY(!gModule);
        QVERIFY(!gMain);
        QVERIFY(!run.MainWindow());
        // The module already made has been torn down, and the working folder is back as it was.
        QCOMPARE(QDir::currentPath(), before);
    }

    void aRefusedCloseKeepsTheLoopRunning()
    {
        class Stubborn : public QMainWindow {
        public:
            int refusals = 1;

        protected:
            void closeEvent(QCloseEvent *e) override
            {
                // Refuses the first close and accepts the next one.
                if (refusals-- > 0)
                    e->ignore();
            }
        };
        Stubborn *w = nullptr;
        QList<CreationEntry> table{{"Form1", [&w] { return w = new Stubborn; }, [&w] { w = nullptr; }}};
        ProgramRun run(env(), table, {});
        QVERIFY(run.Start());
        int closes = 0;
        auto tryClose = [&] { ++closes; w->close(); };
        // The immediate close is refused, and the one 50 ms later ends the loop.
        QTimer::singleShot(0, tryClose);
        QTimer::singleShot(50, tryClose);
        QCOMPARE(run.Exec(), 0);
        // Exec returned only after the second close, so the refusal left the loop running.
        QCOMPARE(closes, 2);
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
