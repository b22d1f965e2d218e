// Template and style-sheet files: reading, writing, faults reported without exceptions, and the
// replacement of a template's styles by a sheet.
#include "platform/report/expression.h"
#include "platform/report/properties.h"
#include "platform/report/reportengine.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

QString stylesDir()
{
    return testsupport::builtProgramDir() + QStringLiteral("/System/Reports/Styles/");
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

const QByteArray kStyled = R"~(<report title="Teste">
 <styles><style name="Titulo" fontSize="14" color="#FF0000" fill="#00FF00"/></styles>
 <variables><category name=" Guardadas"/><variable name="Guardada">'no modelo'</variable></variables>
 <page name="Page1">
  <band type="ReportTitle" name="T" height="8">
   <text name="ComEstilo" width="100" style="Titulo" color="#0000FF">Título</text>
   <text name="SemEstilo" top="8" width="100" color="#0000FF">Outro</text>
  </band>
 </page>
</report>)~";

ItemStyle styleOf(const Report &r, const QString &text)
{
    PreparedReport out;
    QString e;
    if (!prepareReport(r, out, &e))
        qFatal("%s", qPrintable(e));
    return out.style(out.findItem(0, text)->style);
}

} // namespace

class TstReportTemplate : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryProperty()
    {
        Report r;
        r.title = QStringLiteral("Diário");
        r.twoPasses = true;
        r.variables.addCategory(QStringLiteral("Opções"));
        r.variables.set(QStringLiteral("Texto"), quotedLiteral(QStringLiteral("d'Ávila <&>")));
        r.variables.set(QStringLiteral("Número"), 42);
        r.variables.set(QStringLiteral("Valor"), QVariant::fromValue(Montante::fromUnidades(-12345)));
        Style s;
        s.name = QStringLiteral("Grupo");
        s.font.bold = true;
        s.frame.bottom = true;
        r.styles.styles << s;
        ReportPage p;
        p.landscape = true;
        p.leftMargin = 7.5;
        p.endless = true;
        p.visible = QStringLiteral("Page < 3");
        Band g;
        g.type = BandType::GroupHeader;
        g.name = QStringLiteral("G");
        g.condition = QStringLiteral("ds.\"Conta nº\"");
        g.startNewPage = true;
        g.outline = QStringLiteral("'x'");
        Band d;
        d.type = BandType::MasterData;
        d.name = QStringLiteral("D");
        d.dataset = QStringLiteral("ds");
        d.filter = QStringLiteral("Valor <> 0");
        d.stretch = true;
        d.child = QStringLiteral("C");
        ReportObject t;
        t.name = QStringLiteral("Memo 1");
        t.text = QStringLiteral("linha 1\nlinha 2 [1 < 2] & \"aspas\"");
        t.align = HAlign::Right;
        t.valign = VAlign::Center;
        t.format = QStringLiteral("#,##0.00;-#,##0.00;");
        t.blankZero = true;
        t.fill = QColor(QStringLiteral("#ABCDEF"));
        t.frame.left = t.frame.top = true;
        t.font.size = 7.5;
        ReportObject l;
        l.kind = ObjectKind::Line;
        l.name = QStringLiteral("L");
        l.height = 0;
        l.frame.width = 1.25;
        d.objects << t << l;
        Band c;
        c.type = BandType::Child;
        c.name = QStringLiteral("C");
        p.bands << g << d << c;
        r.pages << p;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Mapa.fr3"));
        QString error;
        QVERIFY2(r.save(path, &error), qPrintable(error));
        Report back;
        QVERIFY2(back.load(path, &error), qPrintable(error));
        QCOMPARE(back.toData(), r.toData());
        QCOMPARE(back.pages[0].bands[1].objects[0].text, t.text);
        QCOMPARE(back.variables.value(QStringLiteral("Texto")).toString(), quotedLiteral(QStringLiteral("d'Ávila <&>")));
        QCOMPARE(back.variables.entries().size(), 4);
        QVERIFY(back.variables.entries()[0].isCategory());
        QCOMPARE(propertyValue(back.pages[0], QStringLiteral("orientation")), QStringLiteral("landscape"));
        QCOMPARE(back.pages[0].bands[1].objects[1].kind, ObjectKind::Line);
    }

    void faultsGiveFalseAndAMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("not xml") << QByteArray("isto não é xml") << "inválido";
        QTest::newRow("wrong root") << QByteArray("<styles/>") << "falta <report>";
        QTest::newRow("unknown element") << QByteArray("<report><pagina/></report>") << "<pagina>";
        QTest::newRow("unknown property") << QByteArray("<report><page name=\"Page1\" cor=\"1\"/></report>") << "desconhecida: cor";
        QTest::newRow("bad number") << QByteArray("<report><page name=\"Page1\" leftMargin=\"dez\"/></report>") << "leftMargin";
        QTest::newRow("negative band height") << QByteArray("<report><page><band type=\"Summary\" height=\"-5\"/></page></report>") << "height";
        QTest::newRow("zero page width") << QByteArray("<report><page name=\"Page1\" width=\"0\"/></report>") << "width";
        QTest::newRow("infinite page height") << QByteArray("<report><page name=\"Page1\" height=\"inf\"/></report>") << "height";
        QTest::newRow("nan band height") << QByteArray("<report><page><band type=\"Summary\" height=\"nan\"/></page></report>") << "height";
        QTest::newRow("huge page width") << QByteArray("<report><page name=\"Page1\" width=\"1e300\"/></report>") << "width";
        QTest::newRow("huge object top") << QByteArray("<report><page><band type=\"Summary\"><text top=\"-1e12\"/></band></page></report>") << "top";
        QTest::newRow("huge font") << QByteArray("<report><page><band type=\"Summary\"><text fontSize=\"1e9\"/></band></page></report>") << "fontSize";
        QTest::newRow("huge row count") << QByteArray("<report><page><band type=\"MasterData\" rowCount=\"2000000000\"/></page></report>") << "rowCount";
        QTest::newRow("bad band type") << QByteArray("<report><page><band type=\"Nada\"/></page></report>") << "tipo desconhecido";
        QTest::newRow("truncated") << QByteArray("<report><page name=\"Page1\"><band type=\"Summary\">") << "linha";
        QTest::newRow("text after the report") << QByteArray("<report><page name=\"Page1\"/></report>\nlixo") << "depois de </report>";
        QTest::newRow("element after the report") << QByteArray("<report/><page name=\"Page2\"/>") << "depois de </report>";
        QTest::newRow("variable named with a leading blank")
            << QByteArray("<report><variables><variable name=\" Ano\">2024</variable></variables></report>")
            << "Nome de variável começado por um espaço: \" Ano\"";
        // UTF-7 "+44444t4p" decodes to a lone surrogate, which the writer cannot put back.
        QTest::newRow("text that cannot be saved again")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF7\"?><report><page><band type=\"ReportTitle\">"
                          "<text>+44444t4p</text></band></page></report>")
            << "não podem ser gravados";
    }
    void faultsGiveFalseAndAMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fragment);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Mau.fr3"));
        QVERIFY(writeFile(path, content));
        Report r;
        r.pages << ReportPage();
        QString error;
        QVERIFY(!r.load(path, &error));
        QVERIFY2(error.contains(fragment) && error.contains(path), qPrintable(error));
        QVERIFY(r.pages.isEmpty());
    }

    // Saving never reports success over a file that would not load again.
    void unsavableTextIsNotSaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Modelo.fr3"));
        QVERIFY(writeFile(path, QByteArray("<report/>")));
        Report r;
        ReportPage page;
        Band band;
        ReportObject text;
        text.text = QString(QChar(0xDE29));
        band.objects << text;
        page.bands << band;
        r.pages << page;
        QString error;
        QVERIFY(!r.save(path, &error));
        QVERIFY2(error.contains(QStringLiteral("não podem ser gravados")), qPrintable(error));
        Report back;
        QVERIFY(back.load(path, &error));
    }

    // A damaged or wrong file of many megabytes is refused before it is read into memory.
    void oversizedFilesAreRefused()
    {
        QTemporaryDir dir;
        const QString modelo = dir.filePath(QStringLiteral("Enorme.fr3")), folha = dir.filePath(QStringLiteral("Enorme.fs3"));
        for (const QString &path : {modelo, folha}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<report>");
            QVERIFY(f.resize(qint64(65) * 1024 * 1024)); // sparse: costs no disk
        }
        Report r;
        QString error;
        QVERIFY(!r.load(modelo, &error));
        QVERIFY2(error.contains(QStringLiteral("demasiado grande")), qPrintable(error));
        QVERIFY(r.loadFromData(kStyled, &error));
        QVERIFY(!r.loadStyleSheet(folha, &error));
        QVERIFY2(error.contains(QStringLiteral("demasiado grande")), qPrintable(error));
        QCOMPARE(r.styles.styles.size(), 1);
    }

    // Blanks, comments and processing instructions after the root are not content.
    void blanksAndCommentsMayFollowTheReport()
    {
        Report r;
        QString error;
        QVERIFY2(r.loadFromData("<report><variables><category name=\" Firma\"/></variables></report>\n<!-- fim -->\n<?x y?>\n\n",
                                &error),
                 qPrintable(error));
        QVERIFY(r.variables.entries().first().isCategory());
    }

    void missingTemplateAndMissingPage()
    {
        Report r;
        r.pages << ReportPage();
        QString error;
        QVERIFY(!r.load(QStringLiteral("/nao/existe/Mapa.fr3"), &error));
        QVERIFY(error.contains(QStringLiteral("não existe")));
        QVERIFY(r.pages.isEmpty());

        QVERIFY(r.loadFromData("<report><page name=\"Folha\"/></report>", &error));
        QVERIFY(r.page(QStringLiteral("Page1")) == nullptr);
        QVERIFY(r.page(QStringLiteral("folha")) != nullptr);
    }

    void styleSheetReplacesTemplateStyles_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<double>("size");
        QTest::newRow("azul") << "Estilo Azul.fs3" << QColor("#1F3864") << QColor("#DCE6F2") << 12.0;
        QTest::newRow("cinzento") << "Estilo Cinzento.fs3" << QColor("#262626") << QColor("#E7E6E6") << 12.0;
        QTest::newRow("mono") << "Estilo Mono.fs3" << QColor("#000000") << QColor() << 12.0;
        QTest::newRow("vivo") << "Estilo Vivo.fs3" << QColor("#C55A11") << QColor("#FCE4D6") << 12.0;
    }
    void styleSheetReplacesTemplateStyles()
    {
        QFETCH(QString, sheet);
        QFETCH(QColor, color);
        QFETCH(QColor, fill);
        QFETCH(double, size);
        Report r;
        QString error;
        QVERIFY(r.loadFromData(kStyled, &error));
        QCOMPARE(styleOf(r, QStringLiteral("Título")).color, QColor("#FF0000"));
        QVERIFY2(r.loadStyleSheet(stylesDir() + sheet, &error), qPrintable(error));
        QVERIFY(r.styles.find(QStringLiteral("Cabecalho")));
        const ItemStyle s = styleOf(r, QStringLiteral("Título"));
        QCOMPARE(s.color, color);
        QCOMPARE(s.fill, fill);
        QCOMPARE(s.size, size);
        // An object without a style keeps its own look.
        QCOMPARE(styleOf(r, QStringLiteral("Outro")).color, QColor("#0000FF"));
    }

    // The XML reader's own refusals are told in Portuguese, with their place, for templates and
    // style sheets alike.
    void xmlFaultsInPortuguese_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "o ficheiro está vazio (linha 1, coluna 0)";
        QTest::newRow("not xml") << QByteArray("isto não é xml") << "o XML está mal escrito (linha 1, coluna 1)";
        QTest::newRow("crossed tags") << QByteArray("<styles>\n<style name=\"A\"></styles>") << "o XML está mal escrito (linha 2, coluna 25)";
        QTest::newRow("truncated") << QByteArray("<styles>\n  <style name=\"A\">")
                                   << "o ficheiro acaba antes do fim do documento: está incompleto (linha 2, coluna 18)";
    }
    void xmlFaultsInPortuguese()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        static const QRegularExpression english(QStringLiteral("\\b(expected|premature|end|document|tag|not|the|of|is|start)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString sheetPath = dir.filePath(QStringLiteral("Estilo.fs3"));
        QVERIFY(writeFile(sheetPath, content));
        StyleSheet sheet;
        QString error;
        QVERIFY(!sheet.load(sheetPath, &error));
        QCOMPARE(error, QStringLiteral("Folha de estilos inválida %1: %2").arg(sheetPath, message));
        QVERIFY2(!english.match(error.mid(error.indexOf(QLatin1String(": ")))).hasMatch(), qPrintable(error));
        // The same text inside a template, whose root is another.
        QByteArray asReport = content;
        asReport.replace("styles>", "report>").replace("<style name=\"A\">", "<variables name=\"A\">");
        Report r;
        QVERIFY(!r.loadFromData(asReport, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Modelo de mapa inválido: o ")) && !english.match(error).hasMatch(), qPrintable(error));
    }

    void unreadableStyleSheetLeavesStylesAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a sheet") << QByteArray("<report/>");
        QTest::newRow("bad colour") << QByteArray("<styles><style name=\"Titulo\" color=\"azulado\"/></styles>");
        QTest::newRow("nameless") << QByteArray("<styles><style color=\"#000000\"/></styles>");
        QTest::newRow("content after the sheet") << QByteArray("<styles><style name=\"Titulo\"/></styles><styles/>");
    }
    void unreadableStyleSheetLeavesStylesAlone()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Estilo.fs3"));
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        Report r;
        QString error;
        QVERIFY(r.loadFromData(kStyled, &error));
        QVERIFY(!r.loadStyleSheet(path, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(r.styles.styles.size(), 1);
        QCOMPARE(styleOf(r, QStringLiteral("Título")).color, QColor("#FF0000"));
    }

    void shippedSheetsDefineTheSameStyles()
    {
        QStringList names;
        for (const char *f : {"Estilo Azul.fs3", "Estilo Cinzento.fs3", "Estilo Mono.fs3", "Estilo Vivo.fs3"}) {
            StyleSheet s;
            QString error;
            QVERIFY2(s.load(stylesDir() + QLatin1String(f), &error), qPrintable(error));
            QStringList these;
            for (const Style &st : s.styles)
                these << st.name;
            if (names.isEmpty())
                names = these;
            QCOMPARE(these, names);
        }
    }

    void storedVariablesAreThereUntilCleared()
    {
        Report r;
        QString error;
        QVERIFY(r.loadFromData(kStyled, &error));
        QCOMPARE(r.variables.value(QStringLiteral("Guardada")).toString(), QStringLiteral("'no modelo'"));
        r.variables.clear();
        r.variables.set(QStringLiteral("Nova"), 1);
        QCOMPARE(r.variables.count(), 1);
    }
};

QTEST_MAIN(TstReportTemplate)
#include "tst_reporttemplate.moc"
