// Every export is written and read back: PDF through poppler's tools, CSV in Windows-1252,
// XLSX and OpenDocument by unzipping their XML, the rest by reading the file.
#include "platform/report/reportengine.h"
#include "platform/report/reportexport.h"
#include "platform/sys/codepage.h"
#include "support/testsupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

using namespace report;

namespace {

// The page is 150 by 62 mm. A 6 mm header and 5 mm rows put the 12 rows and the summary on two
// pages, which initTestCase checks.
const QByteArray kTemplate = R"~(<report title="Balancete de teste">
 <page name="Page1" width="150" height="62">
  <band type="PageHeader" name="PH" height="6">
   <text name="Tit" width="130" bold="true">Balancete — página [Page] de [TotalPages]</text>
  </band>
  <band type="MasterData" name="Dados" height="5" dataset="frxMapas">
   <text name="C" width="20">[Conta]</text>
   <text name="D" left="20" width="60">[Descrição]</text>
   <text name="V" left="80" width="30" align="right" format="#,##0.00">[Valor]</text>
   <text name="Dt" left="110" width="25" format="dd/mm/yyyy">[Data]</text>
  </band>
  <band type="Summary" name="Tot" height="6">
   <line name="L" width="130" height="0"/>
   <text name="TT" left="20" width="60" bold="true">Total</text>
   <text name="TV" left="80" width="30" align="right" format="#,##0.00" bold="true">[SUM(Valor, Dados)]</text>
  </band>
 </page>
</report>)~";

// Row i has amount (i+1) × 12.345,67, since fromUnidades counts ten-thousandths (123456700 gives
// 12345,67), and the date 15 of month i+1. The total is 78 × 12.345,67 = 962.962,26. Row 0's
// description holds a quote and a semicolon so every format's quoting is tried.
PreparedReport sample()
{
    Report r;
    QString e;
    if (!r.loadFromData(kTemplate, &e))
        qFatal("%s", qPrintable(e));
    auto ds = std::make_shared<MemoryRowSource>(QStringList{"Conta", "Descrição", "Valor", "Data"});
    for (int i = 0; i < 12; ++i) {
        const QString d = i == 0 ? QStringLiteral("Café \"Central\"; Lda") : QStringLiteral("Descrição nº %1 à ordem").arg(i);
        ds->addRow({QStringLiteral("21%1").arg(i), d, QVariant::fromValue(Montante::fromUnidades((i + 1) * 123456700)),
                    QDate(2024, 1 + i, 15)});
    }
    r.datasets.add(QStringLiteral("frxMapas"), ds);
    PreparedReport out;
    if (!prepareReport(r, out, &e))
        qFatal("%s", qPrintable(e));
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so the checks that follow fail instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testsupport::unzipEntry;

// Runs a tool and returns its standard output, waiting up to 30 seconds. If the tool cannot start
// the output is empty, and the checks on it fail.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString g_mailSubject, g_mailFile;
// Records the subject and file it is handed in the globals for the email test, and reports
// success.
bool fakeMail(const QString &subject, const QString &file)
{
    g_mailSubject = subject;
    g_mailFile = file;
    return true;
}

} // namespace

class TstReportExport : public QObject {
    Q_OBJECT
    PreparedReport r_;
    QTemporaryDir dir_;
    ExportOptions opts_;

    // Exports r_ into the temporary folder. A failure is only warned about and the path is still
    // returned, so the read-back checks report it.
    QString exported(ExportFormat f, const QString &name)
    {
        const QString path = dir_.filePath(name);
        QString error;
        if (!exportReport(r_, f, path, opts_, &error))
            qWarning("exportação falhou: %s", qPrintable(error));
        return path;
    }

private slots:
    // r_ and opts_ are set once and shared by every test, so later changes to opts_, such as
    // imageDpi, carry over.
    void initTestCase()
    {
        r_ = sample();
        QCOMPARE(r_.pageCount(), 2);
        opts_.creator = QStringLiteral("Fendrovalia");
    }

    void pdfReadsBackWithEmbeddedFonts()
    {
        const QString path = exported(ExportFormat::Pdf, QStringLiteral("mapa.pdf"));
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        // pdfinfo gives the page count and metadata. The title comes from the template's title
        // attribute and the creator from opts_.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Fendrovalia"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Balancete de teste"))));
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // [Page] and [TotalPages] are filled in on each page, giving "1 de 2" on the first.
        QVERIFY2(text.contains(QStringLiteral("Balancete — página 1 de 2")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Café \"Central\"; Lda")));
        QVERIFY(text.contains(QStringLiteral("Descrição nº 11 à ordem")));
        QVERIFY(text.contains(QStringLiteral("12.345,67")));
        QVERIFY(text.contains(QStringLiteral("15/12/2024")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total\\s+962.962,26"))));
        // Every font of the file is embedded.
        const QStringList fonts = run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        // The first two lines of pdffonts output are its column header and rule, hence mid(2).
        // Each remaining font row must hold two separate "yes" words among its flag columns.
        QVERIFY(!fonts.isEmpty());
        for (const QString &line : fonts)
            QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\byes\\b.*\\byes\\b"))), qPrintable(line));
    }

    void csvInWindows1252WithSemicolons()
    {
        // The rows are Windows-1252 bytes, not UTF-8.
        const QByteArray bytes = readAll(exported(ExportFormat::Csv, QStringLiteral("mapa.csv")));
        QVERIFY(bytes.contains("Descri\xE7\xE3o n\xBA 3 \xE0 ordem")); // one byte per accented letter
        QVERIFY(!bytes.contains("\xC3"));                                // no UTF-8
        // Lines end in CR LF. Each item on a line becomes a field, so the header line has four
        // fields, three of them empty.
        const QStringList lines = codepage::decode(bytes, "WINDOWS-1252").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("Balancete — página 1 de 2;;;"));
        // A field containing a quote or a semicolon is quoted, and its quotes are doubled.
        QCOMPARE(lines.at(1), QStringLiteral("210;\"Café \"\"Central\"\"; Lda\";12.345,67;15/01/2024"));
        QCOMPARE(lines.last(), QStringLiteral(";Total;962.962,26;"));
        // There are 15 lines: one header per page, 12 rows and the total line.
        QCOMPARE(lines.size(), 2 + 12 + 1);
    }

    void xlsxHoldsNumbersAndTexts()
    {
        const QString path = exported(ExportFormat::Xlsx, QStringLiteral("mapa.xlsx"));
        // unzipEntry reads one entry of the zip container.
        const QString sheet = QString::fromUtf8(unzipEntry(path, "xl/worksheets/sheet1.xml"));
        QVERIFY2(sheet.contains(QStringLiteral("Café &quot;Central&quot;; Lda")) || sheet.contains(QStringLiteral("Café \"Central\"; Lda")),
                 qPrintable(sheet.left(2000)));
        QVERIFY(sheet.contains(QStringLiteral("Descrição nº 11 à ordem")));
        // Amounts are numbers, not texts.
        QVERIFY(sheet.contains(QStringLiteral("<v>12345.67</v>")));
        // Amounts are stored as plain numbers with a decimal point: 12345.67 and the total
        // 962962.26.
        QVERIFY(sheet.contains(QStringLiteral("<v>962962.26</v>")));
        // core.xml carries the creator set in opts_.
        QVERIFY(QString::fromUtf8(unzipEntry(path, "docProps/core.xml")).contains(QStringLiteral("<dc:creator>Fendrovalia</dc:creator>")));
    }

    void textKeepsColumns()
    {
        const QString text = QString::fromUtf8(readAll(exported(ExportFormat::Text, QStringLiteral("mapa.txt"))));
        // Pages are separated by a form feed.
        QVERIFY(text.contains(QLatin1Char('\f')));
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Balancete — página 1 de 2"));
        // Right-aligned amounts end in the same column.
        const QString a = lines.at(1), b = lines.at(2);
        QVERIFY2(a.contains(QStringLiteral("12.345,67")) && b.contains(QStringLiteral("24.691,34")), qPrintable(text));
        // Both amounts are 9 characters long, so equal end columns mean right alignment.
        // Descriptions start in the same column.
        QCOMPARE(a.indexOf(QStringLiteral("12.345,67")) + 9, b.indexOf(QStringLiteral("24.691,34")) + 9);
        QCOMPARE(a.indexOf(QStringLiteral("Café")), b.indexOf(QStringLiteral("Descrição")));
    }

    void simpleTextOneLinePerRow()
    {
        const QStringList lines = QString::fromUtf8(readAll(exported(ExportFormat::SimpleText, QStringLiteral("simples.txt"))))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines.at(2), QStringLiteral("211\tDescrição nº 1 à ordem\t24.691,34\t15/02/2024"));
    }

    void openDocumentContainers_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        // The format is passed as an int and turned back into an ExportFormat in the test.
        QTest::newRow("ods") << int(ExportFormat::Ods) << "mapa.ods" << "application/vnd.oasis.opendocument.spreadsheet";
        QTest::newRow("odt") << int(ExportFormat::Odt) << "mapa.odt" << "application/vnd.oasis.opendocument.text";
    }
    void openDocumentContainers()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(QString, mime);
        const QString path = exported(ExportFormat(format), name);
        int index = -1, method = -1;
        // OpenDocument requires the mimetype entry to be the zip's first entry, stored
        // uncompressed. unzipEntry reports the entry's index and compression method.
        QCOMPARE(QString::fromLatin1(unzipEntry(path, "mimetype", &index, &method)), mime);
        QCOMPARE(index, 0);
        QCOMPARE(method, int(ZIP_CM_STORE));
        const QByteArray content = unzipEntry(path, "content.xml");
        QXmlStreamReader x(content);
        QStringList paragraphs;
        // Collects the text of every element whose local name is p, child elements included.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("p"))
                paragraphs << x.readElementText(QXmlStreamReader::IncludeChildElements);
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QVERIFY(paragraphs.join(QLatin1Char('|')).contains(QStringLiteral("Café \"Central\"; Lda")));
        // The spreadsheet keeps the total as a number with four decimals.
        if (format == int(ExportFormat::Ods))
            QVERIFY(content.contains("office:value=\"962962.2600\""));
        QVERIFY(unzipEntry(path, "meta.xml").contains("Fendrovalia"));
        QVERIFY(unzipEntry(path, "META-INF/manifest.xml").contains("content.xml"));
    }

    void htmlRtfAndXml()
    {
        const QString html = QString::fromUtf8(readAll(exported(ExportFormat::Html, QStringLiteral("mapa.html"))));
        // The HTML escapes quotes, and each page is one element of class "p", two in all.
        QVERIFY(html.contains(QStringLiteral("Café &quot;Central&quot;; Lda")));
        QCOMPARE(html.count(QStringLiteral("class=\"p\"")), 2);
        QVERIFY(html.contains(QStringLiteral("<line ")));

        const QByteArray rtf = readAll(exported(ExportFormat::Rtf, QStringLiteral("mapa.rtf")));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("Caf\\u233?"));
        QCOMPARE(rtf.count("\\page"), 1);
        QVERIFY(rtf.contains("{\\author Fendrovalia}"));

        // The XML export has one pagina element per page and one texto element per printed text.
        QXmlStreamReader x(readAll(exported(ExportFormat::Xml, QStringLiteral("mapa.xml"))));
        int pages = 0;
        QStringList texts;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("pagina"))
                ++pages;
            else if (x.name() == QLatin1String("texto"))
                texts << x.readElementText();
        }
        QVERIFY(!x.hasError());
        QCOMPARE(pages, 2);
        QVERIFY(texts.contains(QStringLiteral("962.962,26")));
    }

    void imagesOnePerPage_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << int(ExportFormat::Png) << "pagina.png";
        QTest::newRow("jpeg") << int(ExportFormat::Jpeg) << "pagina.jpg";
    }
    void imagesOnePerPage()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QStringList written;
        QString error;
        // At 100 dpi, 150 mm is 150/25.4×100 ≈ 590.6, so 591 px wide, and 62 mm is 244 px high.
        opts_.imageDpi = 100;
        QVERIFY2(exportReport(r_, ExportFormat(format), dir_.filePath(name), opts_, &error, &written), qPrintable(error));
        // One file is written per page, named by pageImagePaths from the given path. The first
        // ends in _1 before the extension, as in pagina_1.png.
        QCOMPARE(written, pageImagePaths(dir_.filePath(name), 2));
        QVERIFY(written.first().endsWith(QStringLiteral("_1") + name.mid(name.indexOf('.'))));
        for (const QString &f : written) {
            QImage img(f);
            QCOMPARE(img.size(), QSize(qRound(150 / 25.4 * 100), qRound(62 / 25.4 * 100)));
            int dark = 0;
            // Samples every second pixel in each direction. More than 50 dark samples shows that
            // text was drawn on the page.
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 0; x < img.width(); x += 2)
                    dark += qGray(img.pixel(x, y)) < 128;
            QVERIFY(dark > 50);
        }
    }

    void metresTallPageBecomesAnImageOfBoundedSize()
    {
        // A copy of r_ keeps only its first page, stretched to 500000 mm.
        PreparedReport tall = r_;
        tall.pages.resize(1);
        tall.pages[0].size = QSizeF(150, 500000); // an endless page of a long listing
        QStringList written;
        QString error;
        opts_.imageDpi = 100;
        const QString path = dir_.filePath(QStringLiteral("comprida.png"));
        QVERIFY2(exportReport(tall, ExportFormat::Png, path, opts_, &error, &written), qPrintable(error));
        QCOMPARE(written.size(), 1);
        const QImage img(written.first());
        QVERIFY(!img.isNull());
        // At 100 dpi that page would be about 1968504 px high. The image is held to at most 30000
        // px high and 40 million px in all.
        QVERIFY(img.height() <= 30000 && qint64(img.width()) * img.height() <= 40000000);
        // The shape stays within 20% of 150 : 500000, about 1 : 3333. At 30000 px high that is a
        // width of about 9 px, where one pixel of rounding moves the ratio by roughly 10%.
        QVERIFY(qAbs(double(img.height()) / img.width() - 500000.0 / 150) < 500000.0 / 150 * 0.2);
    }

    // Rows past what a worksheet holds would be lost: the export fails instead.
    void xlsxRefusesMoreRowsThanASheetHolds()
    {
        PreparedReport big;
        big.pages.resize(1);
        big.pages[0].size = QSizeF(100, 6000000);
        big.addStyle(ItemStyle());
        // This is one item more than 1 << 20 = 1048576, the rows a worksheet holds. Each item sits
        // 5 mm below the one before, so each needs its own row.
        big.pages[0].items.resize((1 << 20) + 1);
        for (size_t i = 0; i < big.pages[0].items.size(); ++i)
            big.pages[0].items[i] = {PageItem::Kind::Text, 0, QRectF(0, double(i) * 5, 30, 5), QStringLiteral("x"), {}};
        const QString path = dir_.filePath(QStringLiteral("grande.xlsx"));
        QString error;
        QVERIFY(!exportReport(big, ExportFormat::Xlsx, path, opts_, &error));
        // The error gives the row count, 1048577, and no file is left behind.
        QVERIFY2(error.contains(QStringLiteral("1048577 linhas")), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    void emailHandsThePdfToTheMailClient()
    {
        // The launcher is set for this export only and reset to nullptr right after, so no other
        // test calls it.
        setMailLauncher(fakeMail);
        const QString path = exported(ExportFormat::Email, QStringLiteral("enviar.pdf"));
        setMailLauncher(nullptr);
        QCOMPARE(g_mailFile, path);
        // The mail subject is the report title, and the file handed over is the written PDF.
        QCOMPARE(g_mailSubject, QStringLiteral("Balancete de teste"));
        QVERIFY(readAll(path).startsWith("%PDF"));
    }

    void failureLeavesNoFileAndExistingOnesWhole()
    {
        QString error;
        for (const ExportFilter &f : exportFilters()) {
            error.clear();
            // Each filter's extension is tried in a folder that does not exist. Every export must
            // fail and name that folder.
            QVERIFY(!exportReport(r_, f.format, QStringLiteral("/nao/existe/mapa.") + f.extension, opts_, &error));
            QVERIFY2(error.contains(QStringLiteral("/nao/existe")), qPrintable(f.caption + ": " + error));
        }
        // An export over an existing file replaces it whole.
        const QString path = dir_.filePath(QStringLiteral("existente.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The old file is far longer than the CSV export, so any of its bytes left past the new
        // end would show up as x's.
        f.write(QByteArray(100000, 'x'));
        f.close();
        QVERIFY(exportReport(r_, ExportFormat::Csv, path, opts_, &error));
        QVERIFY(!readAll(path).contains("xxxx"));

        PreparedReport empty;
        // A report without pages is refused and writes nothing.
        QVERIFY(!exportReport(empty, ExportFormat::Pdf, dir_.filePath(QStringLiteral("vazio.pdf")), opts_, &error));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("vazio.pdf"))));
    }
};

QTEST_MAIN(TstReportExport)
#include "tst_reportexport.moc"
