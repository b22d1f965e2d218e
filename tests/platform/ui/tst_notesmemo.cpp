// The notes memo: a log that prints with its title, read back from the PDF it writes.
#include "platform/sys/modalseam.h"
#include "platform/ui/notesmemo.h"
#include "testsupport.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstNotesMemo : public QObject {
    Q_OBJECT
    testsupport::TestOutputFolder outFolder_;   // where the PDFs are left
    QString out_;

    static void fill(NotesMemo &memo)
    {
        memo.setTitle(QStringLiteral("Importação de movimentos"));
        memo.addLine(QStringLiteral("Conta 2111 - lançamento com ç e ã"));
        memo.addLine(QStringLiteral("Segunda linha\r\nTerceira linha"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(outFolder_.isValid());
        out_ = outFolder_.path();
    }
    void init() { modalseam::reset(); }

    void logLines()
    {
        NotesMemo memo;
        QVERIFY(memo.isReadOnly());
        QCOMPARE(memo.lines(), QStringList());
        fill(memo);
        QCOMPARE(memo.lines(), (QStringList{QStringLiteral("Conta 2111 - lançamento com ç e ã"),
                                            QStringLiteral("Segunda linha"), QStringLiteral("Terceira linha")}));
        memo.addLine(QString());
        QCOMPARE(memo.lines().size(), 4);
        memo.clear();
        QCOMPARE(memo.lines(), QStringList());
        // A run's log in one piece reads as its lines one by one; nothing adds no line.
        memo.addLines({});
        QCOMPARE(memo.lines(), QStringList());
        memo.addLines({QStringLiteral("Início"), QStringLiteral("Um\r\nDois"), QString(), QStringLiteral("Fim")});
        memo.addLines({QStringLiteral("Depois")});
        QCOMPARE(memo.lines(), (QStringList{QStringLiteral("Início"), QStringLiteral("Um"), QStringLiteral("Dois"), QString(),
                                            QStringLiteral("Fim"), QStringLiteral("Depois")}));
    }

    void printsToPdfWithTitle()
    {
        NotesMemo memo;
        fill(memo);
        const QString path = QDir(out_).filePath(QStringLiteral("notas.pdf"));
        QVERIFY(memo.printToPdf(path));
        const QString text = pdfText(path);
        const int title = int(text.indexOf(QStringLiteral("Importação de movimentos")));
        const int first = int(text.indexOf(QStringLiteral("lançamento com ç e ã")));
        const int third = int(text.indexOf(QStringLiteral("Terceira linha")));
        QVERIFY2(title >= 0 && first > title && third > first, qPrintable(text));
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!memo.printToPdf(QDir(out_).filePath(QStringLiteral("sem-pasta/notas.pdf"))));
    }

    // The print dialog is asked through the modal seam: cancelled, nothing is printed.
    void printAsksForPrinter_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void printAsksForPrinter()
    {
        QFETCH(bool, confirmed);
        NotesMemo memo;
        fill(memo);
        const QString path = QDir(out_).filePath(confirmed ? QStringLiteral("impressa.pdf") : QStringLiteral("cancelada.pdf"));
        QFile::remove(path);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        modalseam::scriptAnswer(confirmed);
        QCOMPARE(memo.print(nullptr, printer), confirmed);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().at(0).question.kind, QStringLiteral("PrintDialog"));
        QCOMPARE(printer.docName(), QStringLiteral("Importação de movimentos"));
        QCOMPARE(QFile::exists(path), confirmed);
        if (confirmed)
            QVERIFY(pdfText(path).contains(QStringLiteral("Terceira linha")));
    }
};

QTEST_MAIN(TstNotesMemo)
#include "tst_notesmemo.moc"
