// Shared routines: tax numbers, rounding, digits, the DOS code page and the text helpers.
#include "core/app/formutils.h"
#include "core/app/routines.h"
#include "platform/sys/codepage.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

// Table-driven tests of free routines, where each _data slot feeds rows to the slot of the same
// name.
class TstRoutines : public QObject {
    Q_OBJECT

private slots:
    void checkNIF_data()
    {
        QTest::addColumn<QString>("nif");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("valid");
        // The rows weight the first eight digits from 9 down to 2. Here 2×9 = 18, 18 mod 11 = 7,
        // and 11 − 7 = 4 is the check digit.
        QTest::newRow("sum 18, check 4") << "200000004" << "PT" << true;
        QTest::newRow("wrong check digit") << "200000005" << "PT" << false;
        // Only Portuguese numbers are checked, and any other country passes whatever the text.
        QTest::newRow("foreign, not checked") << "anything" << "ES" << true;
        // The country prefix, dots and blanks are dropped, and the country code matches in any
        // case.
        QTest::newRow("prefix, dots, blank, lower country") << "PT 200.000.004" << "pt" << true;
        QTest::newRow("lower-case prefix") << "pt200000004" << "PT" << true;
        QTest::newRow("remainder 1 needs 0") << "100000100" << "PT" << true; // 9 + 3 = 12
        // A remainder of 0 or 1 would give 11 or 10, which are not single digits, so the check
        // digit must be 0.
        QTest::newRow("remainder 1, not 10") << "100000101" << "PT" << false;
        QTest::newRow("remainder 0 needs 0") << "100000010" << "PT" << true; // 9 + 2 = 11
        QTest::newRow("any first digit") << "900000007" << "PT" << true;     // 81: 11 - 4
        // Exactly nine digits are needed, and eight or ten fail.
        QTest::newRow("eight digits") << "20000000" << "PT" << false;
        QTest::newRow("ten digits") << "2000000040" << "PT" << false;
        QTest::newRow("letter") << "2000A0004" << "PT" << false;
        QTest::newRow("empty") << "" << "PT" << false;
        // 5×9 + 0 + 1×7 + 9×6 + 6×5 + 4×4 + 8×3 + 4×2 = 184, 184 mod 11 = 8, and 11 − 8 = 3
        // matches the last digit.
        QTest::newRow("real one") << "501964843" << "PT" << true;
    }
    void checkNIF()
    {
        QFETCH(QString, nif);
        QFETCH(QString, country);
        QFETCH(bool, valid);
        QCOMPARE(CheckNIF(nif, country), valid);
    }

    void arredondar_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The code gives the number of decimals kept, and a half goes up, so 2.125 becomes 2.13.
        QTest::newRow("2.125 up") << 2 << "2.125" << "2.13";
        QTest::newRow("2.344 down") << 2 << "2.344" << "2.34";
        QTest::newRow("code 0, 2.5") << 0 << "2.5" << "3";
        QTest::newRow("code 0, 2.49") << 0 << "2.49" << "2";
        // Codes above 4 or below 0 round to a whole number, as code 0 does.
        QTest::newRow("unknown code rounds whole") << 7 << "2.5" << "3";
        QTest::newRow("negative code") << -1 << "1.4999" << "1";
        // Halves decided on the exact decimal, not on a binary product.
        QTest::newRow("1.005") << 2 << "1.005" << "1.01";
        QTest::newRow("0.575") << 2 << "0.575" << "0.58";
        QTest::newRow("0.115") << 2 << "0.115" << "0.12";
        // A value just below the half goes down: 1.0049 becomes 1.00.
        QTest::newRow("1.0049") << 2 << "1.0049" << "1.00";
        QTest::newRow("code 1") << 1 << "0.25" << "0.3";
        QTest::newRow("code 3") << 3 << "0.0005" << "0.001";
        QTest::newRow("code 4 keeps") << 4 << "0.1235" << "0.1235";
        // Fifteen significant digits still round exactly at the second decimal.
        QTest::newRow("big") << 2 << "123456789012.345" << "123456789012.35";
    }
    void arredondar()
    {
        QFETCH(int, code);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Both sides are parsed from text, so the expected amount is an exact decimal rather than
        // a double.
        QCOMPARE(Arredondar(code, *Montante::parse(value)), *Montante::parse(expected));
    }

    void strDigitsToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Only ASCII digits are collected, and only the first nine are kept. The text holds
        // twelve, 123456789012, and the result is 123456789.
        QTest::newRow("twelve digits among others") << "ab12-34 56x78-9012" << 123456789;
        // With no digits at all, the routine returns 999999990 rather than zero.
        QTest::newRow("no digits") << "abc - ." << 999999990;
        QTest::newRow("empty") << "" << 999999990;
        QTest::newRow("leading zeros") << "PT 000 123" << 123;
        // The Arabic-Indic three is skipped, and only the ASCII 4 counts.
        QTest::newRow("non-ASCII digits skipped") << QString::fromUtf8("٣4") << 4;
    }
    void strDigitsToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(StrDigitsToInt(text), expected);
    }

    void ansiToCP860_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "Conta 21.1 - ABC/xyz" << QByteArray("Conta 21.1 - ABC/xyz");
        // Letters present in code page 860 become their single byte there.
        QTest::newRow("c cedilla, A tilde") << QString::fromUtf8("çÃ") << QByteArray("\x87\x8E");
        QTest::newRow("euro and copyright") << QString::fromUtf8("5€ ©") << QByteArray("5\xEE \xB8");
        // Letters missing from the page fall back to their unaccented form.
        QTest::newRow("transliterated") << QString::fromUtf8("Zoë") << QByteArray("Zoe");
        // A character with no such form becomes a single question mark. This holds even for an
        // emoji that takes two UTF-16 units.
        QTest::newRow("no form") << QString::fromUtf8("a中b") << QByteArray("a?b");
        QTest::newRow("emoji") << QString::fromUtf8("x😀y") << QByteArray("x?y");
    }
    void ansiToCP860()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(AnsiToCP860(text), bytes);
    }

    void ansiToCP860MatchesThePublishedPage()
    {
        // Each accented letter, fraction and ordinal mark is checked against the library encoder,
        // then the whole string is decoded back to show the mapping reverses.
        const QString chars = QString::fromUtf8("çàèìòùáéíóúâêôãõñÇÀÈÌÒÙÁÉÍÓÚÂÊÔÃÕÑ½¼ºª");
        QCOMPARE(chars.size(), 38);
        for (QChar c : chars)
            QCOMPARE(AnsiToCP860(QString(c)), codepage::encode(QString(c), "CP860", false));
        QCOMPARE(codepage::decode(AnsiToCP860(chars), "CP860"), chars);
    }

    void textHelpers()
    {
        // IsBlank counts tabs and line ends as blank, and an empty string too.
        QVERIFY(IsBlank(" \t\r\n"));
        QVERIFY(IsBlank(""));
        QVERIFY(!IsBlank(" a "));
        QCOMPARE(RepeatStr("ab", 3), QString("ababab"));
        // A zero or negative count gives an empty string, as Spaces(-1) does.
        QCOMPARE(RepeatStr("ab", 0), QString());
        QCOMPARE(RepeatStr("ab", -2), QString());
        // RTrim keeps leading blanks, while AllTrim strips both ends, including tabs and CR/LF.
        QCOMPARE(RTrim(" a b \t\n"), QString(" a b"));
        QCOMPARE(AllTrim("\t a b \r\n"), QString("a b"));
        QCOMPARE(Spaces(3), QString("   "));
        QCOMPARE(Spaces(-1), QString());
        // PadRight never shortens text that is longer than the width.
        QCOMPARE(PadRight("abc", 2, '.'), QString("abc"));
        QCOMPARE(PadRight("ab", 5, '.'), QString("ab..."));
        QCOMPARE(GetAno(QDate(2024, 2, 29)), 2024);
        QCOMPARE(DiasNoMes(2024, 2), 29);
        QCOMPARE(DiasNoMes(2023, 2), 28);
        // 1900 is divisible by 100 but not by 400, so it is not a leap year. 2000 is divisible by
        // 400, so it is.
        QCOMPARE(DiasNoMes(1900, 2), 28);
        QCOMPARE(DiasNoMes(2000, 2), 29);
        QCOMPARE(DiasNoMes(2023, 12), 31);
        QVERIFY(IsAllDigits("0123"));
        // IsAllDigits is false for an empty string and for a blank among the digits.
        QVERIFY(!IsAllDigits(""));
        QVERIFY(!IsAllDigits("12 3"));
        // Only ASCII letters and digits are kept, upper-cased. ç and ã are dropped, and the
        // trailing o becomes O.
        QCOMPARE(UpperAlphaNum(QString::fromUtf8("pt 501-964.843/ção")), QString("PT501964843O"));
        QCOMPARE(BoolToText(true), QString("True"));
        QCOMPARE(BoolToText(false), QString("False"));
        QVERIFY(!GetComputerNameText().isEmpty());
        const QString agora = GetDateTimeISO();
        // Local time to the second, with no fraction or zone, and within 5 seconds of the current
        // clock.
        QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$").match(agora).hasMatch(), qPrintable(agora));
        QVERIFY(qAbs(QDateTime::fromString(agora, Qt::ISODate).secsTo(QDateTime::currentDateTime())) < 5);
    }

    void flushKeyboardDropsPendingKeys()
    {
        QLineEdit edit;
        edit.show();
        // The key press is posted but not yet delivered.
        QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        // FlushKeyboard must discard the pending "a". The "b" posted afterwards is delivered by
        // processEvents, so the text ends up as just "b".
        FlushKeyboard();
        QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
        QCoreApplication::processEvents();
        QCOMPARE(edit.text(), QString("b"));
    }

    void redraw()
    {
        QWidget w;
        // StopRedraw and ResumeRedraw toggle the widget's updatesEnabled flag.
        StopRedraw(&w);
        QVERIFY(!w.updatesEnabled());
        ResumeRedraw(&w);
        QVERIFY(w.updatesEnabled());
        SetRedraw(nullptr, true); // no window: nothing happens
    }

    void centreFormPos_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<bool>("offset");
        QTest::addColumn<int>("extraTop");
        QTest::addColumn<bool>("ownerIsMain");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<bool>("sideMenu");
        QTest::addColumn<QPoint>("pos");
        // Plain centring on the owner: x = 100 + (1000 − 400)/2 = 400 and y = 50 + (700 − 300)/2 =
        // 250. The bar flags are ignored because the owner is not the main window.
        QTest::newRow("plain") << QRect(0, 0, 400, 300) << QRect(100, 50, 1000, 700) << false << 0 << false << true << true
                               << QPoint(400, 250);
        // A main-window owner with the offset moves the centred point (300, 200) down by 30. With
        // the side menu shown, it also moves 9 to the left.
        QTest::newRow("main, side menu, offset") << QRect(0, 0, 400, 300) << QRect(0, 0, 1000, 700) << true << 0 << true
                                                 << true << true << QPoint(391, 230);
        // Without a toolbar or side menu, the downward shift is 6 instead of 30 and x does not
        // move.
        QTest::newRow("main, no toolbar: net 6") << QRect(0, 0, 400, 300) << QRect(0, 0, 1000, 700) << true << 0 << true
                                                 << false << false << QPoint(300, 206);
        // The side-menu shift also needs the offset flag, so without it the window is plainly
        // centred.
        QTest::newRow("offset ignored without flag") << QRect(0, 0, 400, 300) << QRect(0, 0, 1000, 700) << false << 0
                                                     << true << false << true << QPoint(300, 200);
        // A window as wide as the owner is not moved sideways, even with the side menu.
        QTest::newRow("as wide as main: no shift") << QRect(0, 0, 1000, 300) << QRect(0, 0, 1000, 700) << true << 0 << true
                                                   << true << true << QPoint(0, 230);
        // Another owner still gets the downward offset of 30 but no sideways shift.
        QTest::newRow("other owner, offset") << QRect(0, 0, 400, 300) << QRect(0, 0, 1000, 700) << true << 0 << false
                                             << false << true << QPoint(300, 230);
        // extraTop is added to y: 200 + 15.
        QTest::newRow("extra top") << QRect(0, 0, 400, 300) << QRect(0, 0, 1000, 700) << false << 15 << false << true
                                   << true << QPoint(300, 215);
        // Sizes larger than the owner give negative halves, truncated toward zero: (400 − 501)/2 =
        // −50 and (700 − 801)/2 = −50.
        QTest::newRow("larger than owner, odd") << QRect(0, 0, 501, 801) << QRect(10, 10, 400, 700) << false << 0
                                                << false << true << true << QPoint(10 - 50, 10 - 50);
    }
    void centreFormPos()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, owner);
        QFETCH(bool, offset);
        QFETCH(int, extraTop);
        QFETCH(bool, ownerIsMain);
        QFETCH(bool, toolbar);
        QFETCH(bool, sideMenu);
        QFETCH(QPoint, pos);
        // The bar flags are passed only when the owner is the main window, and otherwise nullopt.
        const auto main = ownerIsMain ? std::optional(MainWindowBars{toolbar, sideMenu}) : std::nullopt;
        QCOMPARE(CentreFormPos(window, owner, offset, extraTop, main), pos);
    }
};

QTEST_MAIN(TstRoutines)
#include "tst_routines.moc"
