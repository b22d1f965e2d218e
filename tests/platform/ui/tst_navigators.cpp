// The record navigator and the Enter key: buttons that follow the cursor, a refused delete or
// post that loses nothing, and Enter moving through a form as Tab does, except where Enter
// belongs to the control.
#include "kitfixture.h"

#include "platform/ui/datacombobox.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datamemo.h"
#include "platform/ui/datanavigator.h"
#include "platform/ui/dataspinedit.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/moneyedit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <stdexcept>

using kit::type;
using Nav = DataNavigator;

// Each test starts from a fresh kit::Db made in init and dropped in cleanup; modalseam is reset
// first so scripted answers and the list of questions asked start empty.
class TstNavigators : public QObject {
    Q_OBJECT
    std::unique_ptr<kit::Db> db_;
    // The fixture's Fichas table, valid only between init and cleanup, since cleanup resets db_;
    // the tests below rely on it holding three rows with codes 10, 20 and 30.
    TTable &fichas() { return *db_->fichas; }

    // Packs the bar into one flag set, one bit per enabled button, so a data row can check all ten
    // buttons with a single integer comparison.
    static Nav::Buttons enabledButtons(const Nav &nav)
    {
        Nav::Buttons on;
        for (Nav::Button b : {Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Insert, Nav::Delete, Nav::Edit,
                              Nav::Post, Nav::Cancel, Nav::Refresh})
            if (nav.button(b)->isEnabled())
                on |= b;
        return on;
    }

private slots:
    void init()
    {
        modalseam::reset();
        db_ = std::make_unique<kit::Db>();
    }
    void cleanup() { db_.reset(); }

    // Each row pairs a cursor situation with the exact set of enabled buttons; for the first row,
    // First and Prior are off because the cursor cannot go back, and Post and Cancel are off
    // because nothing is being edited.
    void buttonsFollowCursor_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("enabled");
        const Nav::Buttons moves = Nav::First | Nav::Prior | Nav::Next | Nav::Last;
        const Nav::Buttons changes = Nav::Insert | Nav::Delete | Nav::Edit | Nav::Refresh;
        QTest::newRow("closed") << "closed" << 0;
        QTest::newRow("first row") << "first" << int(Nav::Next | Nav::Last | changes);
        QTest::newRow("middle row") << "middle" << int(moves | changes);
        QTest::newRow("last row") << "last" << int(Nav::First | Nav::Prior | changes);
        QTest::newRow("editing") << "edit" << int(Nav::Next | Nav::Last | Nav::Post | Nav::Cancel);
        QTest::newRow("inserting") << "insert" << int(Nav::Next | Nav::Last | Nav::Post | Nav::Cancel);
        QTest::newRow("empty") << "empty" << int(Nav::Insert | Nav::Refresh);
        QTest::newRow("read-only") << "readonly" << int(Nav::Next | Nav::Last | Nav::Refresh);
    }
    void buttonsFollowCursor()
    {
        QFETCH(QString, situation);
        QFETCH(int, enabled);
        // Only the "empty" case opens the Vazia table. Nav is declared after t, so it is destroyed
        // first and never holds a table that is gone.
        std::unique_ptr<TTable> t = db_->table(situation == QLatin1String("empty") ? QStringLiteral("Vazia")
                                                                                   : QStringLiteral("Fichas"));
        Nav nav;
        nav.setDataSet(t.get());
        // With no branch taken, the table stays open on its first row, which is the "first row"
        // case; the read-only case closes the table before changing the flag and reopens it.
        if (situation == QLatin1String("closed")) {
            t->close();
        } else if (situation == QLatin1String("middle")) {
            t->next();
        } else if (situation == QLatin1String("last")) {
            t->last();
        } else if (situation == QLatin1String("edit")) {
            t->edit();
        } else if (situation == QLatin1String("insert")) {
            t->insert();
        } else if (situation == QLatin1String("readonly")) {
            t->close();
            t->setReadOnly(true);
            t->open();
        }
        QCOMPARE(int(enabledButtons(nav)), enabled);
    }

    // Prior on the first row changes nothing the cursor signals; the buttons still catch up.
    void buttonsAfterMovingPastTheEnds()
    {
        Nav nav;
        nav.setDataSet(&fichas());
        // Moving to row 2 first enables Prior; the second Prior click comes when the cursor is
        // already on row 1, and recNo must stay 1.
        QVERIFY(nav.doAction(Nav::Next));
        QVERIFY(nav.button(Nav::Prior)->isEnabled());
        nav.button(Nav::Prior)->click();
        nav.button(Nav::Prior)->click();
        QCOMPARE(fichas().recNo(), 1);
        QVERIFY(!nav.button(Nav::Prior)->isEnabled());
        nav.button(Nav::Last)->click();
        QCOMPARE(fichas().recNo(), 3);
        QVERIFY(!nav.button(Nav::Next)->isEnabled());
    }

    void deleteAsksFirst_data()
    {
        // Scripted answer against rows left: mrNo keeps all three rows, mrYes removes the current
        // one.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("no") << int(mrNo) << 3;
        QTest::newRow("yes") << int(mrYes) << 2;
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, rowsLeft);
        Nav nav;
        nav.setDataSet(&fichas());
        fichas().next();
        // The answer is queued before the click; zero pending answers afterwards shows the dialog
        // took it, and one entry in asked shows it was asked exactly once.
        modalseam::scriptAnswer(answer);
        nav.button(Nav::Delete)->click();
        QCOMPARE(modalseam::pendingAnswers(), 0);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().at(0).question.kind, QStringLiteral("MsgDlg"));
        // Counted both in the file through SQL and in the dataset, so a delete that only moved the
        // cursor would fail here.
        QCOMPARE(db_->db->selectValue(QStringLiteral("SELECT COUNT(*) FROM Fichas")).toInt64(), rowsLeft);
        QCOMPARE(fichas().recordCount(), rowsLeft);
        // Kept: the cursor stays on the row; deleted: it moves to the next.
        QCOMPARE(fichas().fieldByName(QStringLiteral("Codigo")).asString(),
                 answer == mrNo ? QStringLiteral("20") : QStringLiteral("30"));
    }

    // A post the file refuses (duplicate key) shows why and keeps the row in edit as typed.
    void refusedPostKeepsValues()
    {
        // Row 20 gets code 10, which row 10 already has, so the post fails on the duplicate key
        // while the amount is also changed.
        kit::EditWindow<DataEdit> w;
        auto *code = w.control;
        code->bind(&fichas(), QStringLiteral("Codigo"));
        auto *money = new MoneyEdit(&w.window);
        w.window.layout()->addWidget(money);
        money->bind(&fichas(), QStringLiteral("Valor"));
        Nav nav(&w.window);
        w.window.layout()->addWidget(&nav);
        nav.setDataSet(&fichas());
        QVERIFY(kit::showActive(w.window));
        fichas().next();   // 20
        kit::focus(code);
        code->selectAll();
        type(code, QStringLiteral("10"));
        kit::focus(money);
        // The comma is the decimal separator; 7,5 is kept as 75000 units, the scale also seen in
        // 50000 for 5,00 and 80000 for 8,00.
        type(money, QStringLiteral("7,5"));
        // The amount is still being typed when Post is clicked, so the post must read it from the
        // focused field.
        nav.button(Nav::Post)->click();   // the focus stays in the amount

        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY2(kit::askedTexts().at(0).contains(QStringLiteral("Chave duplicada")), qPrintable(kit::askedTexts().at(0)));
        QCOMPARE(fichas().state(), TDataSetState::Edit);
        QCOMPARE(fichas().fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("10"));
        QCOMPARE(fichas().fieldByName(QStringLiteral("Valor")).asCurrency(), Montante::fromUnidades(75000));
        QCOMPARE(code->text(), QStringLiteral("10"));
        QCOMPARE(money->text(), QStringLiteral("7,50"));
        QVERIFY(nav.button(Nav::Post)->isEnabled());
        // Row 20 on file still holds its old 50000: the refused post wrote nothing.
        QCOMPARE(db_->stored(QStringLiteral("Valor"), QStringLiteral("20")).toInt64(), 50000);

        // Corrected, the same row posts.
        kit::focus(code);
        code->selectAll();
        type(code, QStringLiteral("25"));
        // Code 25 is free, so the same edited row now posts, and the file has 75000 under the new
        // key.
        QVERIFY(nav.doAction(Nav::Post));
        QCOMPARE(fichas().state(), TDataSetState::Browse);
        QCOMPARE(db_->stored(QStringLiteral("Valor"), QStringLiteral("25")).toInt64(), 75000);
    }

    // The amount being typed is read before the post: a bad one stops it.
    void postReadsTypedAmountFirst()
    {
        // Bound to the first row, code 10.
        kit::EditWindow<MoneyEdit> w;
        auto *money = w.control;
        money->bind(&fichas(), QStringLiteral("Valor"));
        Nav nav(&w.window);
        nav.setDataSet(&fichas());
        QVERIFY(kit::showActive(w.window));
        kit::focus(money);
        // The minus sign is dropped while negatives are off, so the field holds "8,", which the
        // post reads as 8,00, stored as 80000.
        type(money, QStringLiteral("-"));   // refused: no negatives
        type(money, QStringLiteral("8,"));
        QVERIFY(nav.doAction(Nav::Post));
        QCOMPARE(money->text(), QStringLiteral("8,00"));
        QCOMPARE(db_->stored(QStringLiteral("Valor"), QStringLiteral("10")).toInt64(), 80000);

        // Focus leaves and returns so typing starts anew; a lone minus is not an amount, so the
        // post fails with one message and both the field and the file keep 8,00.
        money->setAllowNegative(true);
        kit::focus(w.next);
        kit::focus(money);
        type(money, QStringLiteral("-"));
        QVERIFY(!nav.doAction(Nav::Post));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(money->text(), QStringLiteral("8,00"));
        QCOMPARE(db_->stored(QStringLiteral("Valor"), QStringLiteral("10")).toInt64(), 80000);
    }

    // Nothing thrown by an action reaches the event loop: the message is shown instead.
    void actionErrorsAreShown()
    {
        Nav nav;
        nav.setDataSet(&fichas());
        // The hook throws from inside the post; the click must return normally and show the
        // exception's text as the only message.
        fichas().beforePost = [](TDataSet &) { throw std::runtime_error("falhou"); };
        fichas().edit();
        nav.button(Nav::Post)->click();
        QCOMPARE(kit::askedTexts(), QStringList{QStringLiteral("falhou")});
        // EAbort stops the post without a new message, and the row stays in Edit until Cancel.
        fichas().beforePost = [](TDataSet &) { throw EAbort(); };
        nav.button(Nav::Post)->click();
        QCOMPARE(modalseam::asked().size(), 1);   // an abort is silent
        QCOMPARE(fichas().state(), TDataSetState::Edit);
        nav.button(Nav::Cancel)->click();
        QCOMPARE(fichas().state(), TDataSetState::Browse);
    }

    // Enter runs through the form in tab order; it stays inside a memo and an open list, and
    // clicks a button.
    void enterMovesThroughTheForm()
    {
        // Tab order follows the order the controls are listed in until setTabOrder changes it near
        // the end.
        QWidget w;
        auto *code = new DataEdit;
        auto *memo = new DataMemo;
        auto *money = new MoneyEdit;
        auto *button = new QPushButton(QStringLiteral("Calcular"));
        auto *spin = new DataSpinEdit;
        auto *combo = new DataComboBox;
        auto *last = new DataEdit;
        kit::stack(w, {code, memo, money, button, spin, combo, last});
        code->bind(&fichas(), QStringLiteral("Codigo"));
        memo->bind(&fichas(), QStringLiteral("Notas"));
        money->bind(&fichas(), QStringLiteral("Valor"));
        spin->bind(&fichas(), QStringLiteral("Mes"));
        combo->setItems({QStringLiteral("D"), QStringLiteral("C")});
        combo->bind(&fichas(), QStringLiteral("Tipo"));
        last->bind(&fichas(), QStringLiteral("Nome"));
        int clicks = 0;
        connect(button, &QPushButton::clicked, &w, [&] { ++clicks; });
        // Enter moves the focus only once this is installed on w.
        new EnterNavigator(&w);
        QVERIFY(kit::showActive(w));
        // Presses Enter on whatever holds the focus at that moment, so each call follows the
        // focus.
        auto enter = [] { kit::pressEnter(QApplication::focusWidget()); };

        kit::focus(code);
        enter();
        QCOMPARE(QApplication::focusWidget(), memo);
        // The fixture's note is taken to be "um\r\ndois"; Enter at its end adds a line break,
        // stored as CRLF, giving "um\r\ndois\r\n".
        memo->moveCursor(QTextCursor::End);
        enter();   // a new line, not a move
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(fichas().fieldByName(QStringLiteral("Notas")).asString(), QStringLiteral("um\r\ndois\r\n"));

        kit::focus(money);
        type(money, QStringLiteral("9"));
        enter();
        QCOMPARE(QApplication::focusWidget(), button);
        // Leaving the field formats the typed 9 as 9,00.
        QCOMPARE(money->text(), QStringLiteral("9,00"));   // read as it was left
        // On a button Enter clicks it once and the focus stays there.
        enter();
        QCOMPARE(clicks, 1);
        QCOMPARE(QApplication::focusWidget(), button);

        kit::focus(button);
        // Tab reaches the spin edit, so Enter there is checked against the same order Tab uses.
        QTest::keyClick(button, Qt::Key_Tab);
        QVERIFY(spin->hasFocus());
        enter();
        QCOMPARE(QApplication::focusWidget(), combo);

        // With the list open, Enter picks row 1 ("C") and closes the list but keeps the focus on
        // the combo; only the next Enter moves on.
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        combo->view()->setCurrentIndex(combo->model()->index(1, 0));
        kit::pressEnter(combo->view());
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(QApplication::focusWidget(), combo);   // the choice was made, the focus stays
        QCOMPARE(fichas().fieldByName(QStringLiteral("Tipo")).asString(), QStringLiteral("C"));
        enter();
        QCOMPARE(QApplication::focusWidget(), last);

        // Tab order rules, not the order the controls were made in.
        QWidget::setTabOrder(last, money);
        enter();
        QCOMPARE(QApplication::focusWidget(), money);
    }

    // Number edits take focus with their value selected, however the focus comes.
    void numberEditsSelectAllOnFocus()
    {
        QWidget w;
        auto *money = new MoneyEdit;
        auto *spin = new DataSpinEdit;
        auto *other = new QLineEdit;
        kit::stack(w, {money, spin, other});
        money->bind(&fichas(), QStringLiteral("Valor"));
        spin->bind(&fichas(), QStringLiteral("Mes"));
        QVERIFY(kit::showActive(w));
        // Both a programmatic and a mouse focus must select the whole value; processEvents lets
        // the selection, which follows the focus change, take place before it is read.
        for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::MouseFocusReason}) {
            money->setFocus(reason);
            QCoreApplication::processEvents();
            // Row 10 holds 1.234,50, shown with a dot as the thousands separator, and month 3,
            // read from the spin box's inner line edit.
            QCOMPARE(money->selectedText(), QStringLiteral("1.234,50"));
            spin->setFocus(reason);
            QCoreApplication::processEvents();
            QCOMPARE(spin->findChild<QLineEdit *>()->selectedText(), QStringLiteral("3"));
            // Moving the focus away makes the next pass gain focus again instead of keeping it.
            other->setFocus();
        }
    }
};

QTEST_MAIN(TstNavigators)
#include "tst_navigators.moc"
