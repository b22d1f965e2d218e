// Bound edits of the widget kit against a real file: what the user types reaches the field
// exactly (money never through a double, dates checked, text cut to its size, CR LF lines),
// nothing is typed where the cursor cannot take it, and a bad value loses nothing.
#include "kitfixture.h"

#include "platform/ui/datacheckbox.h"
#include "platform/ui/datacombobox.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datalabel.h"
#include "platform/ui/datalookupcombo.h"
#include "platform/ui/datamemo.h"
#include "platform/ui/dataspinedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/moneyedit.h"

#include <QLineEdit>

using kit::type;

// init gives each slot a new database file and cleanup drops it, so writes made in one slot never
// reach the next.
class TstBoundEdits : public QObject {
    Q_OBJECT
    std::unique_ptr<kit::Db> db_;
    // db_ exists only between init and cleanup, so fichas and field are usable only inside test
    // slots, not in initTestCase.
    TTable &fichas() { return *db_->fichas; }
    // The field of the Fichas cursor's current row, which is the row bound controls show.
    TField &field(const char *name) { return fichas().fieldByName(QString::fromLatin1(name)); }

private slots:
    // Runs once before every slot: with English (US) as the default, "." is the decimal point and
    // "," the group separator, so the rows below show the edits keep pt-PT formats regardless.
    void initTestCase()
    {
        // A machine whose own locale writes numbers the other way round.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        // The seam's record is cleared, so asked() counts only the questions of the current slot.
        modalseam::reset();
        // A new file with the kit schema; its Fichas cursor is opened on the code index and starts
        // at row '10', whose Valor 12345000 units reads as 1.234,50.
        db_ = std::make_unique<kit::Db>();
    }
    void cleanup() { db_.reset(); }

    // The columns are the text typed or pasted, whether it is pasted, whether negatives are
    // allowed, the text shown after leaving, the amount in units (10000 per whole unit, so 5,00 is
    // 50000) and whether a message was asked.
    void moneyEditInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("negatives");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<bool>("message");
        // The edit holds 5,00 and takes focus with it selected.
        QTest::newRow("decimal comma") << "1234,5" << false << false << "1.234,50" << 12345000LL << false;
        // The dot key types the comma, and the third decimal key is refused, so "7.255" ends as
        // 7,25, or 72500 units.
        QTest::newRow("dot key types the comma") << "7.255" << false << false << "7,25" << 72500LL << false;
        // A dot alone leaves just a comma, which is no number: one message, and the value goes
        // back to 5,00.
        QTest::newRow("dot alone") << "." << false << false << "5,00" << 50000LL << true;
        QTest::newRow("third decimal refused") << "1,999" << false << false << "1,99" << 19900LL << false;
        QTest::newRow("letters refused") << "abc" << false << false << "5,00" << 50000LL << false;
        // Refused letters leave the digits in order: "12" becomes 12,00.
        QTest::newRow("letters among digits") << "1a2" << false << false << "12,00" << 120000LL << false;
        // Without negatives the minus key is dropped and the rest is taken: 12,30, or 123000
        // units.
        QTest::newRow("minus refused") << "-12,3" << false << false << "12,30" << 123000LL << false;
        QTest::newRow("minus alone refused") << "-" << false << false << "5,00" << 50000LL << false;
        QTest::newRow("minus allowed") << "-12,3" << false << true << "-12,30" << -123000LL << false;
        // With negatives a lone minus is typed but is no number, so it is asked about and reverts,
        // unlike the row above.
        QTest::newRow("minus alone") << "-" << false << true << "5,00" << 50000LL << true;
        // Thirteen digits are past the range: one message, and 5,00 stays.
        QTest::newRow("past the range") << "1234567890123" << false << false << "5,00" << 50000LL << true;
        // Backspace clears the selected text; an empty edit reads as zero, with no message.
        QTest::newRow("emptied") << "\b" << false << false << "0,00" << 0LL << false;
        QTest::newRow("pasted grouped") << "1.234,56" << true << false << "1.234,56" << 12345600LL << false;
        // These pasted rows show a dot followed by one decimal taken as the decimal point, and
        // "1.234", with three digits after the dot, taken as grouping.
        QTest::newRow("pasted dot decimals") << "1234.5" << true << false << "1.234,50" << 12345000LL << false;
        QTest::newRow("pasted dot grouping") << "1.234" << true << false << "1.234,00" << 12340000LL << false;
        // Pasted text that carries letters, or a minus when negatives are not allowed, is refused
        // whole, silently, and 5,00 stays.
        QTest::newRow("pasted with letters") << "12abc" << true << false << "5,00" << 50000LL << false;
        QTest::newRow("pasted negative refused") << "-7" << true << false << "5,00" << 50000LL << false;
    }
    void moneyEditInput()
    {
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(bool, negatives);
        QFETCH(QString, shown);
        QFETCH(qint64, units);
        QFETCH(bool, message);

        kit::EditWindow<MoneyEdit> w;
        auto *money = w.control;
        auto *next = w.next;
        money->setAllowNegative(negatives);
        // The edit starts at 5,00, or 50000 units.
        money->setValue(Montante::fromInteiro(5));
        QVERIFY(kit::showActive(w.window));
        kit::focus(money);
        // Taking the focus by the Tab reason selects the whole text, so the input replaces it.
        QCOMPARE(money->selectedText(), QStringLiteral("5,00"));
        if (pasted)
            money->insert(input);
        else
            type(money, input);
        kit::focus(next);   // leaving the edit reads it

        QCOMPARE(money->text(), shown);
        // The value must be present after leaving, even when the edit was emptied.
        QVERIFY(money->value());
        QCOMPARE(money->value()->unidades(), units);
        QCOMPARE(modalseam::asked().size(), message ? 1 : 0);
    }

    // Typed amounts reach the field as they go; a bad one leaves the field as before the edit.
    void moneyEditBound()
    {
        // Bound to Valor of row '10', which holds 12345000 units.
        kit::EditWindow<MoneyEdit> w;
        auto *money = w.control;
        auto *next = w.next;
        money->bind(&fichas(), QStringLiteral("Valor"));
        QCOMPARE(money->text(), QStringLiteral("1.234,50"));
        QVERIFY(kit::showActive(w.window));

        kit::focus(money);
        // The typed "99" replaces the selection; the field takes 99 at once and the cursor goes
        // into Edit.
        type(money, QStringLiteral("99"));
        QCOMPARE(fichas().state(), TDataSetState::Edit);
        QCOMPARE(field("Valor").asCurrency(), Montante::fromInteiro(99));
        // The text is now "9999999999999", thirteen digits: leaving asks once and puts back both
        // the text and the field as they were before the edit, not the 99 written while typing.
        type(money, QStringLiteral("99999999999"));   // now past the maximum
        kit::focus(next);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(money->text(), QStringLiteral("1.234,50"));
        QCOMPARE(field("Valor").asCurrency(), Montante::fromUnidades(12345000));

        kit::focus(money);
        // "0.01" is typed as 0,01, which is 100 units, and 100 is what the file stores.
        type(money, QStringLiteral("0.01"));
        kit::focus(next);
        fichas().post();
        QCOMPARE(db_->stored(QStringLiteral("Valor"), QStringLiteral("10")).toInt64(), 100);
        // Moving to another row shows its amount.
        fichas().next();
        QCOMPARE(money->text(), QStringLiteral("5,00"));
    }

    // The columns are the typed text, the stored ISO date, the shown text and whether a message
    // was asked; row '10' starts at 2024-01-15.
    void dateEdit_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");   // ISO, empty for NULL
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("message");
        QTest::newRow("full") << "29/02/2024" << "2024-02-29" << "29/02/2024" << false;
        QTest::newRow("short") << "1/3/2024" << "2024-03-01" << "01/03/2024" << false;
        // Eight digits are read as day, month and year.
        QTest::newRow("digits only") << "01032024" << "2024-03-01" << "01/03/2024" << false;
        // An impossible or unfinished date asks once, and both the field and the text go back to
        // 15/01/2024.
        QTest::newRow("no such day") << "31/02/2024" << "2024-01-15" << "15/01/2024" << true;
        QTest::newRow("day 29 of a common year") << "29/02/2023" << "2024-01-15" << "15/01/2024" << true;
        QTest::newRow("unfinished") << "12/1" << "2024-01-15" << "15/01/2024" << true;
        // An emptied edit stores NULL and shows nothing, with no message.
        QTest::newRow("emptied") << "\b" << "" << "" << false;
    }
    void dateEdit()
    {
        QFETCH(QString, input);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, message);
        kit::EditWindow<DateEdit> w;
        auto *date = w.control;
        auto *next = w.next;
        date->bind(&fichas(), QStringLiteral("Data"));
        QCOMPARE(date->text(), QStringLiteral("15/01/2024"));
        QVERIFY(kit::showActive(w.window));
        kit::focus(date);
        type(date, input);
        kit::focus(next);
        QCOMPARE(date->text(), shown);
        QCOMPARE(modalseam::asked().size(), message ? 1 : 0);
        // value(0) gives an empty string when nothing was asked, so the check fails instead of
        // reading out of range.
        if (message)
            QVERIFY(kit::askedTexts().value(0).contains(QStringLiteral("data válida")));
        fichas().post();
        const DbValue v = db_->stored(QStringLiteral("Data"), QStringLiteral("10"));
        // NULL is checked apart from the text, so NULL and an empty string are told apart.
        QCOMPARE(v.isNull(), stored.isEmpty());
        QCOMPARE(v.toString(), stored);
    }

    // Whether each bound control takes typing, by the cursor's state.
    void editsFollowCursorState_data()
    {
        // The situations are set up in editsFollowCursorState.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("editable");
        QTest::newRow("closed") << "closed" << false;
        QTest::newRow("read-only") << "readonly" << false;
        // Vazia has no rows, so there is nothing to type into until a row is inserted, as in the
        // last row.
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("browse") << "browse" << true;
        QTest::newRow("edit") << "edit" << true;
        QTest::newRow("insert into an empty table") << "insert" << true;
    }
    // A style sheet that dresses read-only edits follows them when the cursor opens: an edit
    // made on a closed cursor does not keep the read-only look once it can be typed in.
    void readOnlyLookFollowsCursor()
    {
        // The slot uses a cursor of its own, so closing it leaves db_->fichas untouched.
        std::unique_ptr<TTable> t = db_->table(QStringLiteral("Fichas"));
        t->close();
        QWidget w;
        // Only edits whose readOnly property is true get a red background, so the colour shows
        // which look the edit currently has.
        w.setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] { background: rgb(255, 0, 0); }"));
        auto *edit = new DataEdit(&w);
        auto *memo = new DataMemo(&w);
        edit->bind(t.get(), QStringLiteral("Nome"));
        memo->bind(t.get(), QStringLiteral("Notas"));
        // Samples a pixel 8 pixels from the right edge at mid-height, away from the text on the
        // left.
        const auto fundo = [](QWidget *c) {
            const QImage im = c->grab().toImage();
            return im.pixelColor(im.width() - 8, im.height() / 2);
        };
        // On a closed cursor both controls are read-only and show red.
        QCOMPARE(fundo(edit), QColor(255, 0, 0));
        QCOMPARE(fundo(memo), QColor(255, 0, 0));
        // Once the cursor opens, both become writable and lose the red look; closing it brings the
        // red back.
        t->open();
        QVERIFY(!memo->isReadOnly());
        QVERIFY(fundo(edit) != QColor(255, 0, 0));
        QVERIFY(fundo(memo) != QColor(255, 0, 0));
        t->close();
        QCOMPARE(fundo(memo), QColor(255, 0, 0));
    }

    void editsFollowCursorState()
    {
        QFETCH(QString, situation);
        QFETCH(bool, editable);
        // "empty" and "insert" use Vazia; every other situation uses Fichas.
        std::unique_ptr<TTable> t = db_->table(situation == QLatin1String("empty") || situation == QLatin1String("insert")
                                                   ? QStringLiteral("Vazia")
                                                   : QStringLiteral("Fichas"));
        QWidget w;
        auto *edit = new DataEdit(&w);
        auto *memo = new DataMemo(&w);
        auto *money = new MoneyEdit(&w);
        auto *date = new DateEdit(&w);
        auto *spin = new DataSpinEdit(&w);
        auto *check = new DataCheckBox(QStringLiteral("Activa"), &w);
        const bool fichas = t->tableName() == QLatin1String("Fichas");
        edit->bind(t.get(), QStringLiteral("Nome"));
        // The empty table has text fields only: the other controls take its code.
        const QString other = QStringLiteral("Codigo");
        memo->bind(t.get(), fichas ? QStringLiteral("Notas") : other);
        money->bind(t.get(), fichas ? QStringLiteral("Valor") : other);
        date->bind(t.get(), fichas ? QStringLiteral("Data") : other);
        spin->bind(t.get(), fichas ? QStringLiteral("Mes") : other);
        check->bind(t.get(), fichas ? QStringLiteral("Activa") : other);

        if (situation == QLatin1String("closed")) {
            t->close();
        } else if (situation == QLatin1String("readonly")) {
            t->close();
            // The read-only flag is set while the cursor is closed, then the cursor is opened
            // again.
            t->setReadOnly(true);
            t->open();
        } else if (situation == QLatin1String("edit")) {
            t->edit();
        } else if (situation == QLatin1String("insert")) {
            t->insert();
        }
        QCOMPARE(edit->isReadOnly(), !editable);
        QCOMPARE(memo->isReadOnly(), !editable);
        QCOMPARE(money->isReadOnly(), !editable);
        QCOMPARE(date->isReadOnly(), !editable);
        QCOMPARE(spin->isReadOnly(), !editable);
        // The link's permission to modify must agree with the read-only state of the controls.
        QCOMPARE(edit->link()->canModify(), editable);

        const QString before = edit->text();
        const bool checkedBefore = check->isChecked();
        const TDataSetState stateBefore = t->state();
        // "ç" and "ã" are below 0x100, so type sends them with their upper-case code points as key
        // codes, as a keyboard would.
        type(edit, QStringLiteral("ção"));
        // The click is expected to toggle the box only when the cursor can be modified.
        check->click();
        if (!editable) {
            QCOMPARE(edit->text(), before);
            QCOMPARE(check->isChecked(), checkedBefore);
            QCOMPARE(t->state(), stateBefore);
            return;
        }
        // The first keystroke puts a browsing cursor into Edit; an inserting cursor stays in
        // Insert.
        QCOMPARE(t->state(), situation == QLatin1String("insert") ? TDataSetState::Insert : TDataSetState::Edit);
        QCOMPARE(t->fieldByName(QStringLiteral("Nome")).asString(), before + QStringLiteral("ção"));
        t->post();
        QCOMPARE(t->state(), TDataSetState::Browse);
        QCOMPARE(edit->text(), before + QStringLiteral("ção"));
        if (fichas) {
            // Row '10' held "Alfa", so the typed text makes it "Alfação".
            QCOMPARE(db_->stored(QStringLiteral("Nome"), QStringLiteral("10")).toString(), QStringLiteral("Alfação"));
            // Activa was 1 on row '10'; the click stored 0.
            QCOMPARE(db_->stored(QStringLiteral("Activa"), QStringLiteral("10")).toInt64(), 0);
        }
    }

    // A String(n) field takes no more than n characters from an edit; other fields are not cut.
    void maxLengthFromFieldSize()
    {
        // Nome is VARCHAR(10), so the edit takes at most 10 characters.
        DataEdit edit;
        edit.bind(&fichas(), QStringLiteral("Nome"));
        QCOMPARE(edit.maxLength(), 10);
        edit.selectAll();
        // The edit is not shown, so text is selected explicitly; the 14 letters are cut to the
        // first 10.
        type(&edit, QStringLiteral("abcdefghijklmn"));
        QCOMPARE(edit.text(), QStringLiteral("abcdefghij"));
        QCOMPARE(field("Nome").asString(), QStringLiteral("abcdefghij"));
        edit.bind(&fichas(), QStringLiteral("Notas"));
        // A TEXT field has no size, so the limit stays well above 1000.
        QVERIFY(edit.maxLength() > 1000);
        // Rebinding the same edit to Tipo, VARCHAR(1), sets the limit to 1 and shows row '10''s
        // 'D'.
        edit.bind(&fichas(), QStringLiteral("Tipo"));
        QCOMPARE(edit.maxLength(), 1);
        QCOMPARE(edit.text(), QStringLiteral("D"));
    }

    void memoWritesCrLf()
    {
        // The stored "um\r\ndois" is shown as two blocks joined by a plain line break.
        DataMemo memo;
        memo.bind(&fichas(), QStringLiteral("Notas"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("um\ndois"));
        QCOMPARE(memo.document()->blockCount(), 2);
        memo.moveCursor(QTextCursor::End);
        // Enter in the memo becomes CR LF in the field.
        type(&memo, QStringLiteral("\ntrês ç"));
        QCOMPARE(field("Notas").asString(), QStringLiteral("um\r\ndois\r\ntrês ç"));
        fichas().post();
        QCOMPARE(db_->stored(QStringLiteral("Notas"), QStringLiteral("10")).toString(), QStringLiteral("um\r\ndois\r\ntrês ç"));

        // Bound to a String(n) field, line ends count and the n-th character is the last.
        memo.bind(&fichas(), QStringLiteral("Nome"));
        // Bound to Nome, VARCHAR(10), the memo shows "Alfa" and takes typing at its end.
        memo.moveCursor(QTextCursor::End);
        type(&memo, QStringLiteral("12\n456"));
        // "Alfa12\r\n45" is 4 + 2 + 2 + 2 = 10 characters: CR LF counts as two, so the "6" would
        // be the eleventh and is refused.
        QCOMPARE(field("Nome").asString(), QStringLiteral("Alfa12\r\n45"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("Alfa12\n45"));
    }

    void checkBoxWritesBoolean()
    {
        // The caption and the bound field are both "Activa".
        DataCheckBox check(QStringLiteral("Activa"));
        check.bind(&fichas(), QStringLiteral("Activa"));
        // Row '10' stores 1, so the box starts checked.
        QVERIFY(check.isChecked());
        check.click();
        QVERIFY(!check.isChecked());
        QCOMPARE(fichas().state(), TDataSetState::Edit);
        fichas().post();
        QCOMPARE(db_->stored(QStringLiteral("Activa"), QStringLiteral("10")).toInt64(), 0);
        fichas().last();   // NULL shows unchecked; a click stores true
        QVERIFY(!check.isChecked());
        check.click();
        fichas().post();
        // Row '30' had NULL; the click stored 1.
        QCOMPARE(db_->stored(QStringLiteral("Activa"), QStringLiteral("30")).toInt64(), 1);
    }

    void comboBoxStoresItemValue()
    {
        DataComboBox combo;
        // The shown texts and the stored values are parallel lists.
        combo.setItems({QStringLiteral("Débito"), QStringLiteral("Crédito")}, {QStringLiteral("D"), QStringLiteral("C")});
        combo.bind(&fichas(), QStringLiteral("Tipo"));
        // Row '10' stores 'D', so its item text is shown.
        QCOMPARE(combo.currentText(), QStringLiteral("Débito"));
        // Changing the index writes the item's value to the field at once.
        combo.setCurrentIndex(1);
        QCOMPARE(field("Tipo").asString(), QStringLiteral("C"));
        fichas().post();
        QCOMPARE(db_->stored(QStringLiteral("Tipo"), QStringLiteral("10")).toString(), QStringLiteral("C"));
        fichas().last();   // NULL: nothing chosen
        // Row '30' has Tipo NULL, so no item is current.
        QCOMPARE(combo.currentIndex(), -1);
        // Items only: the text is stored.
        DataComboBox plain;
        // Without a list of values, the item text is what gets stored.
        plain.setItems({QStringLiteral("D"), QStringLiteral("C")});
        plain.bind(&fichas(), QStringLiteral("Tipo"));
        plain.setCurrentIndex(0);
        QCOMPARE(field("Tipo").asString(), QStringLiteral("D"));
    }

    void lookupShowsDescriptionStoresKey()
    {
        std::unique_ptr<TTable> contas = db_->table(QStringLiteral("Contas"));
        DataLookupCombo combo;
        // The list is built from Contas: Codigo is the key stored in the field and Nome the text
        // shown.
        combo.setListSource(contas.get(), QStringLiteral("Codigo"), QStringLiteral("Nome"));
        combo.bind(&fichas(), QStringLiteral("Conta"));
        QCOMPARE(combo.count(), 2);
        // Row '10' stores Conta '20', shown by its description.
        QCOMPARE(combo.currentText(), QStringLiteral("Depósitos à ordem"));
        combo.setCurrentIndex(0);
        QCOMPARE(field("Conta").asString(), QStringLiteral("10"));
        // The list cursor stays on its first row while the list is built and chosen from.
        QCOMPARE(contas->recNo(), 1);   // the list cursor was not moved
        fichas().post();
        QCOMPARE(db_->stored(QStringLiteral("Conta"), QStringLiteral("10")).toString(), QStringLiteral("10"));
        // A new row in the list cursor shows up in the list.
        contas->insert();
        contas->fieldByName(QStringLiteral("Codigo")).setAsString(QStringLiteral("30"));
        contas->fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("Clientes"));
        contas->post();
        // The posted row appears in the list; the current item stays on key '10', Caixa, which was
        // chosen earlier.
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentText(), QStringLiteral("Caixa"));
    }

    // With its key shown, each row reads "key  description" and typing a key finds its row.
    void lookupWithKeyFindsTheTypedKey()
    {
        std::unique_ptr<TTable> contas = db_->table(QStringLiteral("Contas"));
        DataLookupCombo combo;
        // The fourth argument shows the key, two spaces before the description.
        combo.setListSource(contas.get(), QStringLiteral("Codigo"), QStringLiteral("Nome"), true);
        combo.bind(&fichas(), QStringLiteral("Conta"));
        QCOMPARE(combo.itemText(0), QStringLiteral("10  Caixa"));
        combo.setCurrentIndex(0);
        // Typing "20" moves to the item whose text starts with that key, and the choice is written
        // to the field.
        QTest::keyClicks(&combo, QStringLiteral("20"));
        QCOMPARE(combo.currentData().toString(), QStringLiteral("20"));
        QCOMPARE(field("Conta").asString(), QStringLiteral("20"));
        // The edit is dropped so the cursor is back in Browse before cleanup.
        fichas().cancel();
    }

    void spinEditWritesWithinRange()
    {
        DataSpinEdit spin;
        // The range is set before binding, so it applies when the field's value is shown.
        spin.setRange(1, 12);
        spin.bind(&fichas(), QStringLiteral("Mes"));
        // Row '10' stores Mes 3.
        QCOMPARE(spin.value(), 3);
        spin.selectAll();
        type(&spin, QStringLiteral("15"));   // 15 is past the range: the 5 is refused
        // The "1" replaces the selection and is written at once; the "5" would make 15, past 12,
        // so the field stays at 1.
        QCOMPARE(field("Mes").asInteger(), 1);
        type(&spin, QStringLiteral("1"));
        // The next "1" makes 11, which is inside the range.
        QCOMPARE(field("Mes").asInteger(), 11);
        fichas().post();
        QCOMPARE(db_->stored(QStringLiteral("Mes"), QStringLiteral("10")).toInt64(), 11);
        fichas().next();   // NULL shows an empty box and writes nothing
        QCOMPARE(spin.text(), QString());
        // The cursor stays in Browse, so showing NULL wrote nothing.
        QCOMPARE(fichas().state(), TDataSetState::Browse);
    }

    // The second column comes from row '20': Valor 50000, Data NULL, Activa 0, Nome "Beta", Mes
    // NULL.
    void labelShowsFieldFormat_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("money") << "Valor" << "1.234,50" << "5,00";
        QTest::newRow("date") << "Data" << "15/01/2024" << "";
        QTest::newRow("boolean") << "Activa" << "Sim" << "Não";
        QTest::newRow("text") << "Nome" << "Alfa" << "Beta";
        QTest::newRow("number") << "Mes" << "3" << "";
    }
    void labelShowsFieldFormat()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, first);
        QFETCH(QString, second);
        DataLabel label;
        label.bind(&fichas(), fieldName);
        QCOMPARE(label.text(), first);
        fichas().next();
        QCOMPARE(label.text(), second);
        // On a closed cursor every label is empty.
        fichas().close();
        QCOMPARE(label.text(), QString());
    }

    // Another workstation changed the row: the first keystroke is refused with the reason and
    // the edit shows the row as it is now; the next keystroke edits that.
    void rowChangedElsewhere()
    {
        DataEdit name;
        name.bind(&fichas(), QStringLiteral("Nome"));
        // A second connection to the same file stands for the other workstation.
        TDatabase other(db_->db->fileName());
        other.open();
        other.execSQL(QStringLiteral("UPDATE Fichas SET Nome = 'Outro' WHERE Codigo = '10'"));
        // The text cursor moves to the end with nothing selected, so the keystroke would append.
        name.end(false);
        type(&name, QStringLiteral("x"));
        // The first keystroke is refused with one message; the cursor stays in Browse and the edit
        // now shows "Outro".
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(kit::askedTexts().at(0).contains(QStringLiteral("modificado por outro utilizador")));
        QCOMPARE(fichas().state(), TDataSetState::Browse);
        QCOMPARE(name.text(), QStringLiteral("Outro"));
        name.end(false);
        type(&name, QStringLiteral("x"));
        // The second keystroke edits the refreshed row.
        QCOMPARE(fichas().state(), TDataSetState::Edit);
        fichas().post();
        // The refreshed "Outro" plus the typed "x".
        QCOMPARE(db_->stored(QStringLiteral("Nome"), QStringLiteral("10")).toString(), QStringLiteral("Outrox"));
    }

    // A number typed in a plain edit is taken when the edit is left; text that is no number is
    // refused with the field's message and the field keeps its value.
    void plainEditOnNumberField()
    {
        kit::EditWindow<DataEdit> w;
        w.control->bind(&fichas(), QStringLiteral("Mes"));
        QVERIFY(kit::showActive(w.window));
        kit::focus(w.control);
        w.control->selectAll();
        type(w.control, QStringLiteral("7"));
        // A plain edit on a number field writes only when it is left.
        QCOMPARE(field("Mes").asInteger(), 3);   // not yet
        kit::focus(w.next);
        QCOMPARE(field("Mes").asInteger(), 7);
        kit::focus(w.control);
        // Taking the focus by the Tab reason selects "7", so "x" replaces it and the text is no
        // number.
        type(w.control, QStringLiteral("x"));
        kit::focus(w.next);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(field("Mes").asInteger(), 7);
        // After the message the edit shows the field's value again.
        QCOMPARE(w.control->text(), QStringLiteral("7"));
    }

    // Typing in one edit leaves what another bound edit of the row shows alone.
    void otherFieldChangeKeepsTypedText()
    {
        QWidget w;
        auto *money = new MoneyEdit(&w);
        auto *name = new DataEdit(&w);
        // The money edit comes first in tab order, then the name edit.
        kit::stack(w, {money, name});
        money->bind(&fichas(), QStringLiteral("Valor"));
        name->bind(&fichas(), QStringLiteral("Nome"));
        QVERIFY(kit::showActive(w));
        kit::focus(money);
        // "7," is an unfinished amount that is not yet formatted.
        type(money, QStringLiteral("7,"));
        name->setCursorPosition(0);
        // Setting another field of the row from code updates the name edit and must leave the
        // typed "7," alone.
        fichas().fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("Outro"));
        QCOMPARE(money->text(), QStringLiteral("7,"));
        QCOMPARE(name->text(), QStringLiteral("Outro"));
        // updateRecord takes the pending text from the bound edits into the record; the amount is
        // then formatted as 7,00.
        QVERIFY(FieldLink::updateRecord(&fichas()));
        QCOMPARE(money->text(), QStringLiteral("7,00"));
    }
};

// QTEST_MAIN sets up the application object the widgets need.
QTEST_MAIN(TstBoundEdits)
#include "tst_boundedits.moc"
