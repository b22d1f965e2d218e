// The designer: editing steps on a template, the live preview over the report's data and
// variables, and saving to the template's file.
#include "platform/report/expression.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportengine.h"
#include "platform/sys/modalseam.h"

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace report;

namespace {

// Gives the report a two-row dataset frxMapas and one variable. Variables are expressions, so the
// firm's name is set as a quoted literal, and clearing first drops any variables the report
// already had.
void withData(Report &r)
{
    auto ds = std::make_shared<MemoryRowSource>(QStringList{"Conta", "Nome"});
    ds->addRow({"11", "Caixa"});
    ds->addRow({"12", "Depósitos"});
    r.datasets.add(QStringLiteral("frxMapas"), ds);
    r.variables.clear();
    r.variables.set(QStringLiteral("FirmaNome"), quotedLiteral(QStringLiteral("Sá & Irmão, Lda")));
}

} // namespace

class TstReportDesigner : public QObject {
    Q_OBJECT
private slots:
    void init() { modalseam::reset(); }

    void buildsATemplateFromNothing()
    {
        Report r;
        withData(r);
        TemplateEditor ed(r);
        // An object needs a band, so adding one to the report node adds nothing and returns a None
        // reference.
        QCOMPARE(ed.addObject(NodeRef::ofReport(), ObjectKind::Text).kind, NodeRef::Kind::None);
        const NodeRef page = ed.addPage();
        QCOMPARE(r.pages[0].name, QStringLiteral("Page1"));
        const NodeRef title = ed.addBand(page, BandType::ReportTitle);
        // Given a band as the place, the new band goes after it. The title is band 0, so the data
        // band lands at (0, 1) and is numbered within its kind as MasterData1.
        const NodeRef data = ed.addBand(title, BandType::MasterData);
        QCOMPARE(data, NodeRef::ofBand(0, 1));
        QCOMPARE(r.pages[0].bands[1].name, QStringLiteral("MasterData1"));
        QString e;
        QVERIFY(ed.setValue(data, QStringLiteral("dataset"), QStringLiteral("frxMapas"), &e));
        const NodeRef t1 = ed.addObject(title, ObjectKind::Text);
        const NodeRef t2 = ed.addObject(data, ObjectKind::Text);
        // The title's object was Texto1, so this first object of the data band is Texto2:
        // numbering counts objects across the report, not per band.
        QCOMPARE(r.pages[0].bands[1].objects[0].name, QStringLiteral("Texto2"));
        QVERIFY(ed.setValue(t1, QStringLiteral("text"), QStringLiteral("[FirmaNome]"), &e));
        QVERIFY(ed.setValue(t2, QStringLiteral("text"), QStringLiteral("[Conta] [Nome]"), &e));
        QVERIFY(ed.setValue(t2, QStringLiteral("width"), QStringLiteral("80"), &e));
        QVERIFY(ed.modified());
        // The tree label joins the kind, the name and the object's text.
        QCOMPARE(ed.label(t2), QStringLiteral("Texto: Texto2 — [Conta] [Nome]"));

        PreparedReport out;
        QVERIFY2(prepareReport(r, out, &e), qPrintable(e));
        // The title prints the variable once, then the data band prints one line per dataset row.
        QCOMPARE(out.pageTexts(0), QStringList({"Sá & Irmão, Lda", "11 Caixa", "12 Depósitos"}));

        // Bad values and clashing names change nothing.
        QVERIFY(!ed.setValue(t2, QStringLiteral("width"), QStringLiteral("largo"), &e));
        // A failed setValue puts an error naming the property in e.
        QVERIFY(e.contains(QStringLiteral("width")));
        // "texto1" clashes with Texto1 although the case differs, so the rename fails. A blank
        // name is refused too.
        QVERIFY(!ed.setValue(t2, QStringLiteral("name"), QStringLiteral("texto1"), &e));
        QVERIFY(!ed.setValue(data, QStringLiteral("name"), QStringLiteral(" "), &e));
        QCOMPARE(r.pages[0].bands[1].objects[0].width, 80.0);
        QCOMPARE(r.pages[0].bands[1].objects[0].name, QStringLiteral("Texto2"));

        // Moving the data band above the title, then removing it.
        QCOMPARE(ed.move(data, -1), NodeRef::ofBand(0, 0));
        // move returns where the node ended up. At the top, a further move up leaves it at (0, 0).
        QCOMPARE(r.pages[0].bands[0].type, BandType::MasterData);
        QCOMPARE(ed.move(NodeRef::ofBand(0, 0), -1), NodeRef::ofBand(0, 0));
        // remove returns the node to select next, here the title band, which has moved into place
        // 0.
        QCOMPARE(ed.remove(NodeRef::ofBand(0, 0)), NodeRef::ofBand(0, 0));
        QCOMPARE(r.pages[0].bands.size(), 1);
        QCOMPARE(r.pages[0].bands[0].type, BandType::ReportTitle);
    }

    void livePreviewFollowsEdits()
    {
        Report r;
        QString e;
        QVERIFY(r.loadFromData(R"~(<report><page name="Page1">
  <band type="MasterData" name="D" height="5" dataset="frxMapas"><text name="T" width="80">[Conta]</text></band>
 </page></report>)~", &e));
        withData(r);
        // With an empty path the designer edits r in place and builds a preview at once.
        ReportDesigner d(r, QString());
        QCOMPARE(d.preview().pageTexts(0), QStringList({"11", "12"}));
        d.select(NodeRef::ofObject(0, 0, 0));
        // setProperty acts on the selected node. The preview is rebuilt only by refreshPreview.
        QVERIFY(d.setProperty(QStringLiteral("text"), QStringLiteral("[Conta] - [Nome] ([FirmaNome])")));
        d.refreshPreview();
        QVERIFY2(d.previewError().isEmpty(), qPrintable(d.previewError()));
        QCOMPARE(d.preview().pageTexts(0).first(), QStringLiteral("11 - Caixa (Sá & Irmão, Lda)"));
        // The text editor and the tree label follow the new text without a new selection.
        QCOMPARE(d.findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("[Conta] - [Nome] ([FirmaNome])"));
        QVERIFY(d.tree()->currentItem()->text(0).startsWith(QStringLiteral("Texto: T — [Conta] - [Nome]")));

        // A text that fails to parse is still stored. The error shows when the preview is
        // refreshed, names the object, and leaves the preview without pages.
        QVERIFY(d.setProperty(QStringLiteral("text"), QStringLiteral("[Conta +]")));
        d.refreshPreview();
        QVERIFY(d.previewError().contains(QStringLiteral("objecto T")));
        QCOMPARE(d.preview().pageCount(), 0);

        // A non-numeric left is refused, so the object keeps 0.
        QVERIFY(!d.setProperty(QStringLiteral("left"), QStringLiteral("x")));
        QCOMPARE(r.pages[0].bands[0].objects[0].left, 0.0);

        // Changing a band's type offers that type's properties.
        d.select(NodeRef::ofBand(0, 0));
        // Once the type is GroupHeader, the property table is rebuilt with that kind's properties,
        // among them condition.
        QVERIFY(d.setProperty(QStringLiteral("type"), QStringLiteral("GroupHeader")));
        bool hasCondition = false;
        for (int row = 0; row < d.propertyTable()->rowCount(); ++row)
            hasCondition = hasCondition || d.propertyTable()->item(row, 0)->text() == QLatin1String("condition");
        QVERIFY(hasCondition);
    }

    // Each kind of band is offered once by the designer, adds a band of that kind, and is a
    // choice of the band's "type" property that names it back.
    void offersEveryKindOfBand()
    {
        Report r;
        ReportDesigner d(r, QString());
        d.select(d.editor().addPage());
        QToolButton *button = nullptr;
        // The band menu hangs on the tool button whose text is "Banda".
        for (QToolButton *b : d.findChildren<QToolButton *>())
            if (b->text() == QLatin1String("Banda"))
                button = b;
        QVERIFY(button && button->menu());
        const QList<QAction *> actions = button->menu()->actions();
        // There is one menu action and one type choice for each entry of bandKinds().
        QCOMPARE(actions.size(), qsizetype(bandKinds().size()));
        Band band;
        QCOMPARE(propertyList(band).first().name, QStringLiteral("type"));
        const QStringList choices = propertyList(band).first().choices;
        QCOMPARE(choices.size(), qsizetype(bandKinds().size()));
        for (const BandKind &k : bandKinds()) {
            const QString caption = bandTypeCaption(k.type);
            QAction *offered = nullptr;
            for (QAction *a : actions)
                if (a->text() == caption)
                    offered = a;
            QVERIFY2(offered, qPrintable(caption));
            const qsizetype before = r.pages[0].bands.size();
            // Triggering the action adds one band to the selected page. Its name starts with the
            // kind's name, as in MasterData1.
            offered->trigger();
            QCOMPARE(r.pages[0].bands.size(), before + 1);
            QVERIFY2(std::any_of(r.pages[0].bands.cbegin(), r.pages[0].bands.cend(),
                                 [&](const Band &b) { return b.type == k.type && b.name.startsWith(QLatin1String(k.name)); }),
                     qPrintable(caption));
            QVERIFY(choices.contains(QLatin1String(k.name)));
            QString e;
            // The same Band is retyped on each pass, and reading "type" back gives the kind's
            // name.
            QVERIFY2(setPropertyValue(band, QStringLiteral("type"), QLatin1String(k.name), &e), qPrintable(e));
            QCOMPARE(band.type, k.type);
            QCOMPARE(propertyValue(band, QStringLiteral("type")), QLatin1String(k.name));
        }
    }

    void savesToTheTemplatePath()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("MapaNovo.fr3"));
        Report r;
        withData(r);
        ReportDesigner d(r, path);
        // Nothing is written until save().
        QVERIFY(!QFile::exists(path));
        d.editor().addPage();
        d.select(d.editor().addBand(NodeRef::ofPage(0), BandType::Summary));
        QVERIFY(d.save());
        Report back;
        QString e;
        QVERIFY2(back.load(path, &e), qPrintable(e));
        // The file read back holds the same template as r, and a successful save clears modified.
        QCOMPARE(back.toData(), r.toData());
        QVERIFY(!d.editor().modified());

        // Closing with changes asks; "no" leaves the file as it was.
        d.setProperty(QStringLiteral("height"), QStringLiteral("12"));
        // The Summary band selected above is still selected, so the height change is in memory
        // only. Closing with a change asks first, and the scripted No keeps the saved height of 5.
        modalseam::scriptAnswer(mrNo);
        d.accept();
        QCOMPARE(modalseam::asked().last().question.text, QStringLiteral("Gravar as alterações ao mapa?"));
        QVERIFY2(back.load(path, &e), qPrintable(e));
        QCOMPARE(back.pages[0].bands[0].height, 5.0);

        // "Yes" saves before closing.
        ReportDesigner d2(r, path);
        // A second designer over the same r, which still holds height 12. The scripted Yes saves
        // 14 before closing.
        d2.select(NodeRef::ofBand(0, 0));
        d2.setProperty(QStringLiteral("height"), QStringLiteral("14"));
        modalseam::scriptAnswer(mrYes);
        d2.accept();
        QVERIFY(back.load(path, &e));
        QCOMPARE(back.pages[0].bands[0].height, 14.0);
    }

    void unsavablePathKeepsTheDesignerOpen()
    {
        Report r;
        // The path lies in a folder that does not exist, so saving fails.
        ReportDesigner d(r, QStringLiteral("/nao/existe/Mapa.fr3"));
        d.show();
        d.editor().addPage();
        // Scripted answers are used in the order asked: Yes to the save question, then OK to the
        // error message.
        modalseam::scriptAnswer(mrYes); // save?
        modalseam::scriptAnswer(mrOk);  // the error
        d.accept();
        // The failed save keeps the designer shown, and the last message names the path.
        QVERIFY(d.isVisible());
        QVERIFY(modalseam::asked().last().question.text.contains(QStringLiteral("/nao/existe/Mapa.fr3")));
    }
};

QTEST_MAIN(TstReportDesigner)
#include "tst_reportdesigner.moc"
