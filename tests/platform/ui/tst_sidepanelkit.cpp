#include "platform/ui/outlookbar.h"
#include "platform/ui/radiomenu.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TstSidePanelKit : public QObject {
    Q_OBJECT
private slots:
    void radioMenuRunsOnEveryChoice()
    {
        RadioMenu m("Lançamentos");
        m.addItems({"&1. Efectuar Lançamentos", "&2. Localizar Erros"});
        m.show();
        QSignalSpy spy(&m, &RadioMenu::chosen);
        // The same item twice by the mouse: two commands, the item stays marked.
        QTest::mouseClick(m.item(1), Qt::LeftButton);
        QTest::mouseClick(m.item(1), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(m.itemIndex(), 1);
        QVERIFY(m.item(1)->isChecked());
        QVERIFY(!m.item(0)->isChecked());
        // From code too, even the marked one.
        m.setItemIndex(1);
        QCOMPARE(spy.count(), 3);
        // Clearing runs nothing and unmarks all.
        m.clearChoice();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(m.itemIndex(), -1);
        QVERIFY(!m.item(1)->isChecked());
        m.setItemIndex(7);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(m.itemIndex(), -1);
        // A command that clears the group leaves nothing marked, and the next click still runs.
        connect(&m, &RadioMenu::chosen, &m, &RadioMenu::clearChoice);
        QTest::mouseClick(m.item(0), Qt::LeftButton);
        QTest::mouseClick(m.item(0), Qt::LeftButton);
        QCOMPARE(spy.count(), 5);
        QVERIFY(!m.item(0)->isChecked());
    }

    void radioMenuShowsWithoutRunning()
    {
        RadioMenu m("Tabelas");
        m.addItems({"&1. Tipos de Movimentos", "&2. Tipos de Diários"});
        QSignalSpy spy(&m, &RadioMenu::chosen);
        m.showItem(1);
        QCOMPARE(m.itemIndex(), 1);
        QVERIFY(m.item(1)->isChecked());
        m.showItem(0);
        QVERIFY(!m.item(1)->isChecked());
        m.showItem(5);
        QCOMPARE(m.itemIndex(), -1);
        QVERIFY(!m.item(0)->isChecked());
        QCOMPARE(spy.count(), 0);
        // A click on the item shown is still a command.
        m.showItem(0);
        m.show();
        QTest::mouseClick(m.item(0), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    void outlookBarTellsOnlyClicks()
    {
        OutlookBar b;
        b.addGroup(QIcon(), "Menu Principal");
        b.addGroup(QIcon(), "Mapas");
        QSignalSpy spy(&b, &OutlookBar::groupSelected);
        b.setCurrentIndex(1);
        QCOMPARE(spy.count(), 0);
        QVERIFY(b.button(1)->isChecked());
        b.button(0)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), 0);
        QCOMPARE(b.currentIndex(), 0);
        QVERIFY(!b.button(1)->isChecked());
        b.button(0)->click();  // the chosen group again: still a choice, still chosen
        QCOMPARE(spy.count(), 2);
        QVERIFY(b.button(0)->isChecked());
        b.setCurrentIndex(-1);
        QCOMPARE(b.currentIndex(), -1);
        QVERIFY(!b.button(0)->isChecked());
    }
};

QTEST_MAIN(TstSidePanelKit)
#include "tst_sidepanelkit.moc"
