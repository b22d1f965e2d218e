// The preview: lazy page painting, navigation, find, outline, export and print, run headless
// with the modal seam answering the dialogs.
#include "platform/report/pageview.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/dialogosficheiro.h"
#include "platform/sys/modalseam.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace report;

namespace {

const QByteArray kTemplate = R"~(<report title="Extractos">
 <page name="Page1">
  <band type="PageHeader" name="PH" height="8"><text name="T" width="190">Página [Page]</text></band>
  <band type="GroupHeader" name="G" height="6" condition="Conta" outline="'Conta ' + Conta">
   <text name="GT" width="190" bold="true">Conta [Conta]</text>
  </band>
  <band type="GroupHeader" name="G2" height="6" condition="Mes" outline="'Mês ' + Mes">
   <text name="GT2" width="190">Mês [Mes]</text>
  </band>
  <band type="MasterData" name="D" height="5" dataset="frxMapas">
   <text name="L" width="190">Linha [Linha]</text>
  </band>
 </page>
</report>)~";

PreparedReport bigReport()
{
    Report r;
    QString e;
    if (!r.loadFromData(kTemplate, &e))
        qFatal("%s", qPrintable(e));
    auto ds = std::make_shared<MemoryRowSource>(QStringList{"Conta", "Mes", "Linha"});
    for (int i = 0; i < 9000; ++i)
        ds->addRow({QStringLiteral("6%1").arg(i / 3000), 1 + (i % 3000) / 1000, i});
    r.datasets.add(QStringLiteral("frxMapas"), ds);
    PreparedReport out;
    if (!prepareReport(r, out, &e))
        qFatal("%s", qPrintable(e));
    return out;
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstReportPreview : public QObject {
    Q_OBJECT
    PreparedReport r_;

private slots:
    void initTestCase() { r_ = bigReport(); }
    void init() { modalseam::reset(); }

    void paintsOnlyThePagesInView()
    {
        QVERIFY(r_.pageCount() > 150);
        ReportPreview pv(r_);
        pv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pv));
        QCoreApplication::processEvents();
        QCOMPARE(pv.currentPage(), 0);
        QVERIFY(pv.pageView()->pagesPainted() >= 1);
        QVERIFY2(pv.pageView()->pagesPainted() <= 3, qPrintable(QString::number(pv.pageView()->pagesPainted())));
        pv.goToPage(120);
        pv.pageView()->viewport()->repaint();
        QCOMPARE(pv.currentPage(), 120);
        QVERIFY(pv.pageView()->pagesPainted() <= 6);
        QCOMPARE(pv.findChild<QSpinBox *>()->value(), 121);
    }

    void zoomModes()
    {
        ReportPreview pv(r_);
        pv.resize(900, 700);
        pv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pv));
        PageView *v = pv.pageView();
        v->setZoomMode(PageView::ZoomMode::WholePage);
        const double whole = v->zoom();
        // The whole A4 page fits the view's height.
        QVERIFY(297 * 96 / 25.4 * whole <= v->viewport()->height());
        v->setZoomMode(PageView::ZoomMode::PageWidth);
        QVERIFY(v->zoom() > whole);
        v->setZoom(2.0);
        QCOMPARE(v->zoom(), 2.0);
        pv.goToPage(10);
        v->setZoom(0.5);
        QCOMPARE(pv.currentPage(), 10);
    }

    void findMovesThroughHitsAndWraps()
    {
        ReportPreview pv(r_);
        pv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pv));
        QVERIFY(pv.findNext(QStringLiteral("Linha 8500")));
        const auto hits = r_.find(QStringLiteral("Linha 8500"));
        QCOMPARE(hits.size(), 1);
        QCOMPARE(pv.currentPage(), hits[0].page);
        // "Conta 6" heads three groups: each search goes on to the next, then wraps to the first.
        pv.goToPage(0);
        QList<int> pages;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(pv.findNext(QStringLiteral("Conta 6")));
            pages << pv.currentPage();
        }
        QVERIFY(pages[0] < pages[1] && pages[1] < pages[2]);
        QCOMPARE(pages[3], pages[0]);
        QVERIFY(!pv.findNext(QStringLiteral("não existe")));
    }

    void outlineFollowsGroupNesting()
    {
        ReportPreview pv(r_);
        QTreeWidget *t = pv.outline();
        QCOMPARE(t->topLevelItemCount(), 3);
        QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("Conta 61"));
        QCOMPARE(t->topLevelItem(1)->childCount(), 3);
        QTreeWidgetItem *month = t->topLevelItem(1)->child(2);
        QCOMPARE(month->text(0), QStringLiteral("Mês 3"));
        pv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pv));
        emit t->itemClicked(month, 0);
        const int page = month->data(0, Qt::UserRole).toInt();
        QCOMPARE(pv.currentPage(), page);
        QVERIFY(r_.pageTexts(page).contains(QStringLiteral("Mês 3")));
    }

    void exportThroughTheFileDialog()
    {
        QTemporaryDir dir;
        ReportPreview pv(r_);
        QCOMPARE(pv.exportFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        pv.setExportFolder(dir.path());
        const QString path = dir.filePath(QStringLiteral("extractos.pdf"));
        modalseam::scriptAnswer(path);
        QVERIFY(pv.exportAs(ExportFormat::Pdf));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked()[0].question.kind, QStringLiteral("FileSave"));
        // The dialog was offered the report's title in the chosen folder.
        QCOMPARE(modalseam::asked()[0].question.text, dir.filePath(QStringLiteral("Extractos.pdf")));
        QVERIFY(pdfText(path).contains(QStringLiteral("Linha 8999")));

        modalseam::scriptAnswer(QString());
        QVERIFY(!pv.exportAs(ExportFormat::Csv));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Extractos.csv"))));

        modalseam::scriptAnswer(QStringLiteral("/nao/existe/x.csv"));
        modalseam::scriptAnswer(mrOk);
        QVERIFY(!pv.exportAs(ExportFormat::Csv));
        QCOMPARE(modalseam::asked().last().question.kind, QStringLiteral("MsgDlg"));
        QVERIFY(modalseam::asked().last().question.text.contains(QStringLiteral("/nao/existe/x.csv")));
    }

    // The next PDF starts in the folder the last one went to, in another preview and in another
    // run (through the program's store); another kind of file still starts in the export folder.
    void exportStartsWhereTheLastOfItsKindWent()
    {
        QHash<QString, QString> guardadas;
        dialogosficheiro::setArmazemPastas({[&](const QString &tipo) { return guardadas.value(tipo); },
                                            [&](const QString &tipo, const QString &pasta) { guardadas.insert(tipo, pasta); }});
        QTemporaryDir documentos, escolhida;
        {
            ReportPreview pv(r_);
            pv.setExportFolder(documentos.path());
            modalseam::scriptAnswer(escolhida.filePath(QStringLiteral("primeiro.pdf")));
            QVERIFY(pv.exportAs(ExportFormat::Pdf));
            QCOMPARE(modalseam::asked().last().question.text, documentos.filePath(QStringLiteral("Extractos.pdf")));
        }
        QCOMPARE(guardadas.value(QStringLiteral("pdf")), escolhida.path());
        for (int run = 0; run < 2; ++run) {
            if (run == 1)   // a new run: only the store remembers
                dialogosficheiro::setArmazemPastas({[&](const QString &tipo) { return guardadas.value(tipo); }, {}});
            ReportPreview pv(r_);
            pv.setExportFolder(documentos.path());
            modalseam::scriptAnswer(QString());
            QVERIFY(!pv.exportAs(ExportFormat::Pdf));
            QCOMPARE(modalseam::asked().last().question.text, escolhida.filePath(QStringLiteral("Extractos.pdf")));
            modalseam::scriptAnswer(QString());
            QVERIFY(!pv.exportAs(ExportFormat::Csv));
            QCOMPARE(modalseam::asked().last().question.text, documentos.filePath(QStringLiteral("Extractos.csv")));
        }
        dialogosficheiro::setArmazemPastas({});
    }

    void emailGoesThroughATemporaryPdf()
    {
        static QString attached;
        setMailLauncher([](const QString &, const QString &file) {
            attached = file;
            return true;
        });
        ReportPreview pv(r_);
        QVERIFY(pv.exportAs(ExportFormat::Email));
        setMailLauncher(nullptr);
        QVERIFY(modalseam::asked().isEmpty()); // no file dialog for the mail's attachment
        QVERIFY(attached.startsWith(QDir::tempPath()));
        QVERIFY(pdfText(attached).contains(QStringLiteral("Linha 0")));
        QFile::remove(attached);
    }

    void printsTheChosenRange()
    {
        QTemporaryDir dir;
        ReportPreview pv(r_);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        QVERIFY(pv.printTo(printer));
        const QString text = pdfText(dir.filePath(QStringLiteral("impresso.pdf")));
        QVERIFY(text.contains(QStringLiteral("Página 2")));
        QVERIFY(text.contains(QStringLiteral("Página 3")));
        QVERIFY(!text.contains(QStringLiteral("Página 1\n")));
        QVERIFY(!text.contains(QStringLiteral("Página 4")));

        // Cancelling the print dialog prints nothing.
        modalseam::scriptAnswer(false);
        QVERIFY(!pv.print());
        QCOMPARE(modalseam::asked().last().question.kind, QStringLiteral("PrintDialog"));
    }
};

QTEST_MAIN(TstReportPreview)
#include "tst_reportpreview.moc"
