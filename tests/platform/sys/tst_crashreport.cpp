// Crash reports: a fatal end leaves the report file and a notice; an exception in an event
// handler is reported and the program goes on.
#include "platform/sys/crashreport.h"
#include "platform/sys/desktopmail.h"
#include "platform/sys/guardedapplication.h"
#include "platform/sys/modalseam.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <stdexcept>

namespace {

// Receiver whose User event throws out of event() and whose User+1 event is counted, so a test can
// see whether delivery goes on after a throw.
class Thrower : public QObject {
public:
    // Number of User+1 events delivered; it stays 0 if the queue stops at the exception.
    int handled = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("falha no evento");
        if (e->type() == QEvent::User + 1) {
            ++handled;
            return true;
        }
        return QObject::event(e);
    }
};

// Gives an empty array when the file cannot be opened, so a missing report fails the text checks
// and prints an empty text, not an error.
QByteArray readAll(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The child's side of fatalEndLeavesAReport.
int failAsAsked(int argc, char **argv)
{
    // argv[2] names the way to fail and argv[3] the report path, in the order
    // fatalEndLeavesAReport passes them to the child; an unknown mode returns 0, which the test
    // would see as a normal exit.
    QCoreApplication app(argc, argv);
    crashreport::install(QString::fromLocal8Bit(argv[3]), QStringLiteral("Calvinor"), false);
    if (strcmp(argv[2], "segv") == 0)
        std::raise(SIGSEGV);
    if (strcmp(argv[2], "throw") == 0)
        throw std::runtime_error("falha de teste");
    if (strcmp(argv[2], "abort") == 0)
        std::abort();
    return 0;
}

} // namespace

class TstCrashReport : public QObject {
    Q_OBJECT

private slots:
    // Clears the seam's recorded questions and scripted answers before each test, so every count
    // of asked() starts at zero.
    void init() { modalseam::reset(); }

    void fatalEndLeavesAReport_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("says");
        QTest::newRow("segmentation fault") << "segv" << "SIGSEGV";
        QTest::newRow("uncaught exception") << "throw" << QString::fromUtf8("Excepção não tratada: falha de teste");
        QTest::newRow("abort") << "abort" << "SIGABRT";
    }
    // Every mode, the uncaught exception included, must end as a CrashExit, leave a report that
    // opens with its heading, names the cause and holds a call stack, and print the report path on
    // standard error.
    void fatalEndLeavesAReport()
    {
        QFETCH(QString, how);
        QFETCH(QString, says);
        testsupport::TempProgramFolder tmp(false);
        const QString report = tmp.filePath("Calvinor.bug");
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--falhar", how, report});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const QString text = QString::fromUtf8(readAll(report));
        QVERIFY2(text.startsWith(QString::fromUtf8("Relatório de erro de Calvinor")), qPrintable(text));
        QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY(text.contains("Pilha de chamadas"));
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(report));
    }

    void exceptionInAnEventHandlerIsReportedAndTheProgramGoesOn()
    {
        testsupport::TempProgramFolder tmp(false);
        const QString report = tmp.filePath("Calvinor.bug");
        crashreport::install(report, QStringLiteral("Calvinor"), false);
        Thrower t;
        // Both events are queued before processing, throwing one first, so handled == 1 shows the
        // second was still delivered after the exception was reported.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&t, new QEvent(QEvent::Type(QEvent::User + 1)));
        // No answer is scripted for the crash notice, so the seam warns and answers unattended;
        // the warning is expected here.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Pergunta sem resposta preparada.*"));
        QCoreApplication::processEvents();
        QCOMPARE(t.handled, 1);
        QVERIFY(QString::fromUtf8(readAll(report)).contains("falha no evento"));
        const auto asked = modalseam::asked();
        // Exactly one question, of kind CrashReport, whose text carries both the report path and
        // the exception's message.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().question.kind, QString("CrashReport"));
        QVERIFY(asked.first().question.text.contains(report));
        QVERIFY(asked.first().question.text.contains("falha no evento"));
    }

    void aFilterSeesTheExceptionFirst_data()
    {
        QTest::addColumn<bool>("filterDealsWithIt");
        QTest::newRow("filter deals with it") << true;
        QTest::newRow("filter passes it on") << false;
    }
    // The filter sees the exception once either way; returning true swallows it, with no report
    // file and no question, while false lets the normal report and notice follow.
    void aFilterSeesTheExceptionFirst()
    {
        QFETCH(bool, filterDealsWithIt);
        testsupport::TempProgramFolder tmp(false);
        const QString report = tmp.filePath("Calvinor.bug");
        crashreport::install(report, QStringLiteral("Calvinor"), false);
        QStringList seen;
        GuardedApplication::setExceptionFilter([&](const std::exception &e) {
            seen << QString::fromLocal8Bit(e.what());
            return filterDealsWithIt;
        });
        Thrower t;
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        if (!filterDealsWithIt)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Pergunta sem resposta preparada.*"));
        QCoreApplication::processEvents();
        // Cleared before the checks, so a failing QCOMPARE, which returns at once, cannot leave
        // the filter set for later tests.
        GuardedApplication::setExceptionFilter({});
        QCOMPARE(seen, QStringList{"falha no evento"});
        QCOMPARE(QFile::exists(report), !filterDealsWithIt);
        QCOMPARE(modalseam::asked().size(), filterDealsWithIt ? 0 : 1);
    }

    void reportCanBeMailed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("mailed");
        QTest::newRow("OK") << int(mrOk) << false;
        QTest::newRow("Enviar por e-mail") << int(mrYes) << true;
    }
    // The scripted answer picks the notice's button: mrOk only closes it, mrYes hands the launcher
    // the subject and the report path. The stub launcher records and returns true instead of
    // opening a mail program.
    void reportCanBeMailed()
    {
        QFETCH(int, answer);
        QFETCH(bool, mailed);
        testsupport::TempProgramFolder tmp(false);
        const QString report = tmp.filePath("Calvinor.bug");
        crashreport::install(report, QStringLiteral("Calvinor"), false);
        QStringList sent;
        desktopmail::setLauncher([&](const QString &subject, const QString &file) {
            sent << subject << file;
            return true;
        });
        modalseam::scriptAnswer(answer);
        crashreport::reportException(QStringLiteral("falha de teste"));
        desktopmail::setLauncher({});
        QVERIFY(QFile::exists(report));
        QCOMPARE(modalseam::asked().first().question.details.value("buttons").toStringList(),
                 (QStringList{"OK", "Enviar por e-mail"}));
        if (mailed)
            QCOMPARE(sent, (QStringList{"Relatório de erro de Calvinor", report}));
        else
            QVERIFY(sent.isEmpty());
    }

    void noticeInvocation()
    {
        // Built like a real argv, ending in nullptr, with the notice argument in slot 1 and a
        // report path in slot 2; with argc 1 only the program name counts, so it is no notice
        // invocation.
        const QByteArray a0 = "Calvinor", a1 = crashreport::NoticeArgument, a2 = "/tmp/Calvinor.bug";
        char *argv[] = {const_cast<char *>(a0.data()), const_cast<char *>(a1.data()), const_cast<char *>(a2.data()), nullptr};
        QVERIFY(crashreport::isNoticeInvocation(3, argv));
        QVERIFY(!crashreport::isNoticeInvocation(1, argv));
        QCOMPARE(crashreport::showNotice(3, argv), 0);
        QVERIFY(crashreport::noticeText("/x/Calvinor.bug").contains("/x/Calvinor.bug"));
    }
};

int main(int argc, char **argv)
{
    // "--falhar" with a mode and a report path turns this run into the failing child; any other
    // run is the test suite under GuardedApplication.
    if (argc >= 4 && strcmp(argv[1], "--falhar") == 0)
        return failAsAsked(argc, argv);
    GuardedApplication app(argc, argv);
    TstCrashReport t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_crashreport.moc"
