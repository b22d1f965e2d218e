// The program's own creation table, run as start-up runs it.
#include "app/creationtable.h"
#include "core/app/startup.h"
#include "support/startupfixture.h"

#include <QDir>
#include <QtTest>

class TstCreationTable : public QObject {
    Q_OBJECT

    std::unique_ptr<StartupFolders> folders_;
    TIDEnvironment env() const { return folders_->env(); }

private slots:
    void init()
    {
        folders_ = std::make_unique<StartupFolders>();
        QCoreApplication::setApplicationName("tst_creationtable");
    }

    void theProgramsOwnTableRuns()
    {
        const QString before = QDir::currentPath();
        {
            ProgramRun run(env(), CreationTable(), DeveloperCreationTable());
            QVERIFY(run.Start());
            QVERIFY(AppID);
            QCOMPARE(QCoreApplication::applicationName(), QString("Calvinor"));
            QVERIFY(run.MainWindow());
            QCOMPARE(run.MainWindow()->windowTitle(), MainWindowCaption);
            QCOMPARE(run.Instance("Form1"), run.MainWindow());
            QVERIFY(!run.Instance("FormDevelop"));
            QStringList names;
            for (const CreationEntry &e : CreationTable())
                names << e.name;
            QCOMPARE(run.InstanceNames(), names);
            QVERIFY(QFile::exists(folders_->prog.filePath("Calvinor.ini")));

            QTimer::singleShot(0, run.MainWindow(), &QWidget::close);
            QCOMPARE(run.Exec(), 0);
            run.ShutDown();
            QVERIFY(!AppID);
            QVERIFY(!run.MainWindow());
        }
        QCOMPARE(QDir::currentPath(), before);
    }
};

QTEST_MAIN(TstCreationTable)
#include "tst_creationtable.moc"
