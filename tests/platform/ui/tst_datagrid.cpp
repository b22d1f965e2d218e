// The data grid over real cursors: grid and cursor in step, rows and scroll kept, the row being
// inserted, refused posts, footers, formats whatever the locale, filters, exports, titles.
#include "platform/db/db.h"
#include "platform/db/displayformat.h"
#include "platform/db/tdatasetmodel.h"
#include "platform/db/textfold.h"
#include "platform/sys/codepage.h"
#include "platform/ui/datagrid.h"
#include "support/testsupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// Contas carries a unique index on Codigo, so posting a code already stored is refused. It also
// has a Nome index with the UNOCASE collation, which the filter slot switches to so its expected
// names come out in that index's order.
const char *kSchema = R"(
CREATE TABLE Contas (Codigo VARCHAR(6), Nome VARCHAR(30), Valor CURRENCY, Qtd SMALLINT, Activa BOOLEAN, Data DATE);
CREATE UNIQUE INDEX Contas_ixCodigo ON Contas (Codigo);
CREATE INDEX Contas_ixNome ON Contas (Nome COLLATE UNOCASE);
)";

using testsupport::unzipEntry;

} // namespace

// Each slot starts from a new database file made in init() and released in cleanup(), so rows
// never carry over from one slot to the next; only out_ and outDir_ are set once, in
// initTestCase(), for the whole run.
class TestDataGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> folder_;
    // Holds the CSV and XLSX files the export slots write, under the path kept in outDir_.
    testsupport::TestOutputFolder out_;
    QString outDir_;
    QString file_;
    // db_, t_ and grid_ depend on each other in that order: the table is built on db_.get() and
    // the grid is handed t_.get(). That is why cleanup() releases them from grid_ back to db_.
    std::unique_ptr<TDatabase> db_;
    std::unique_ptr<TTable> t_;
    std::unique_ptr<DataGrid> grid_;

    // Inserts and posts one row on any open table and derives the other fields from units: Valor
    // is units as a Montante, Qtd is units % 100 and Activa is whether units is odd. For example,
    // units 12345678 gives Qtd 78 and Activa false. Data is set only for a valid date, so the
    // default leaves it empty.
    void add(TTable &t, const QString &code, const QString &name, qint64 units = 0, const QDate &date = {})
    {
        t.insert();
        t.fieldByName(QStringLiteral("Codigo")).setAsString(code);
        t.fieldByName(QStringLiteral("Nome")).setAsString(name);
        t.fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromUnidades(units));
        t.fieldByName(QStringLiteral("Qtd")).setAsInteger(int(units % 100));
        t.fieldByName(QStringLiteral("Activa")).setAsBoolean(units % 2);
        if (date.isValid())
            t.fieldByName(QStringLiteral("Data")).setAsDate(date);
        t.post();
    }
    // n rows coded 000010, 000020, ... so that rows can go in between.
    void fill(int n)
    {
        // One transaction around every insert, committed before first() so the grid starts on the
        // first row.
        db_->startTransaction();
        for (int i = 1; i <= n; ++i)
            add(*t_, QStringLiteral("%1").arg(i * 10, 6, 10, QLatin1Char('0')), QStringLiteral("Conta %1").arg(i), i * 100);
        db_->commit();
        t_->first();
    }
    DataGrid &grid(const QList<TGridColumn> &columns = {})
    {
        // Drops any earlier grid, binds the new one to t_ with the given columns and shows it at a
        // fixed size, so row rectangles and scroll positions are predictable.
        grid_ = std::make_unique<DataGrid>();
        grid_->resize(600, 300);
        grid_->setDataSet(t_.get(), columns);
        grid_->show();
        // Lets the shown widget lay out and paint before callers measure rectangles or click
        // cells.
        QTest::qWait(1);
        return *grid_;
    }
    // The cursor's Codigo, which the slots read to check where the grid left the data set.
    QString code() { return t_->fieldByName(QStringLiteral("Codigo")).asString(); }
    int viewRow() { return grid_->view()->currentIndex().row(); }
    // The scroll bar's value is compared with row numbers, so viewRow() - topRow() is how far the
    // current row sits below the top of the viewport.
    int topRow() { return grid_->view()->verticalScrollBar()->value(); }
    void clickRow(int row)
    {
        QTableView *v = grid_->view();
        // Scrolls first, because visualRect of a row out of view lies outside the viewport and the
        // click would miss it.
        v->scrollTo(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
    }
    void type(const QString &text)
    {
        for (QChar c : text) {
            // A key press with key code 0 that carries only the character as text, sent once per
            // character, so the grid's typed search reacts to the text itself, accented letters
            // included.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(grid_->view(), &press);
        }
    }

private slots:
    void initTestCase()
    {
        // The machine's locale must not show in the grid.
        QLocale::setDefault(QLocale::c());
        // The output folder must exist before outDir_ is handed to the export slots.
        QVERIFY(out_.isValid());
        outDir_ = out_.path();
    }

    void init()
    {
        // A new temporary folder per slot, so grid.abs is never a file an earlier slot wrote.
        folder_ = std::make_unique<testsupport::TempProgramFolder>(false);
        file_ = folder_->filePath(QStringLiteral("grid.abs"));
        db_ = std::make_unique<TDatabase>(file_);
        db_->open(true);
        db_->execSQL(QString::fromLatin1(kSchema));
        t_ = std::make_unique<TTable>(db_.get(), QStringLiteral("Contas"));
        // Orders rows by code, which is what makes grid row r hold the (r+1)th code written by
        // fill().
        t_->setIndexName(QStringLiteral("ixCodigo"));
        t_->open();
    }

    void cleanup()
    {
        // Released in reverse order of dependence: grid_ holds t_.get() and t_ was built on
        // db_.get(), so each goes before what it points at.
        grid_.reset();
        t_.reset();
        db_.reset();
        folder_.reset();
    }

    void gridAndCursorInStep()
    {
        fill(50);
        DataGrid &g = grid();
        QCOMPARE(g.model()->rowCount(), 50);
        QCOMPARE(viewRow(), 0);
        // Row 3 holds 000040 (i = 4); one row down reaches 000050.
        clickRow(3);
        QCOMPARE(code(), QStringLiteral("000040"));
        QTest::keyClick(g.view(), Qt::Key_Down);
        QCOMPARE(code(), QStringLiteral("000050"));
        // The cursor moved by code: the grid follows and shows the row.
        t_->last();
        // last() on 50 rows moves the view to row 49, and the next check requires that row to be
        // scrolled into sight.
        QCOMPARE(viewRow(), 49);
        QVERIFY(g.view()->visualRect(g.model()->index(49, 0)).intersects(g.view()->viewport()->rect()));
        // 000200 is i = 20, so the grid follows to row 19, and currentRow() agrees with the view
        // when no filter is set.
        QVERIFY(t_->locate(QStringLiteral("Codigo"), {DbValue(QStringLiteral("000200"))}));
        QCOMPARE(viewRow(), 19);
        QCOMPARE(g.currentRow(), 19);
    }

    void refreshAfterRowAboveKeepsRowAndScroll_data()
    {
        QTest::addColumn<int>("how");
        // Four ways of rereading the rows after another connection has written; each must keep the
        // current row and its place on screen.
        QTest::newRow("refresh of the cursor") << 0;
        QTest::newRow("grid refresh") << 1;
        QTest::newRow("cursor closed and opened") << 2;
        QTest::newRow("column filter that keeps the row") << 3;
    }
    void refreshAfterRowAboveKeepsRowAndScroll()
    {
        QFETCH(int, how);
        fill(200);
        DataGrid &g = grid();
        // 001000 is i = 100, row 99.
        QVERIFY(t_->locate(QStringLiteral("Codigo"), {DbValue(QStringLiteral("001000"))}));
        QCOMPARE(viewRow(), 99);
        // With row 95 at the top, the current row 99 sits 4 rows below it; that offset must
        // survive the reread.
        g.view()->verticalScrollBar()->setValue(95);
        const int offset = viewRow() - topRow();
        QCOMPARE(offset, 4);
        // Another workstation adds a row that sorts above.
        {
            // A second connection on the same file. The block ends it before t_ rereads, so the
            // new row is already stored when the grid looks.
            TDatabase other(file_);
            other.open();
            TTable t(&other, QStringLiteral("Contas"));
            t.open();
            add(t, QStringLiteral("000005"), QStringLiteral("Primeira"));
        }
        switch (how) {
        case 0: t_->refresh(); break;
        case 1: QVERIFY(g.refresh()); break;
        case 2: t_->close(); t_->open(); break;
        case 3: g.setColumnFilter(1, QStringLiteral("conta")); break;
        }
        QCOMPARE(code(), QStringLiteral("001000"));
        // The filter "conta" matches every "Conta n" but not "Primeira", so case 3 keeps 200 rows
        // and 001000 stays on row 99. The other cases add 000005, which sorts first and pushes
        // 001000 down to row 100.
        QCOMPARE(g.model()->rowCount(), how == 3 ? 200 : 201);
        const int expectedRow = how == 3 ? 99 : 100;
        QCOMPARE(viewRow(), expectedRow);
        // The top row must move by the same amount, so the current row keeps its distance of 4
        // from the top.
        QCOMPARE(viewRow() - topRow(), offset);
    }

    void insertCancelledAndPosted()
    {
        fill(5);
        DataGrid &g = grid();
        g.setEditable(true);
        // Row 2 is 000030.
        clickRow(2);
        // The new row opens at the current row 2 and pushes the others down, giving 6 rows.
        QVERIFY(g.insertRow());
        QCOMPARE(g.model()->rowCount(), 6);
        QCOMPARE(g.dataSetModel()->insertingRow(), 2);
        QCOMPARE(viewRow(), 2);
        // Cancelling removes the open row and leaves the cursor back on 000030, still on row 2.
        QVERIFY(g.cancel());
        QCOMPARE(g.model()->rowCount(), 5);
        QCOMPARE(code(), QStringLiteral("000030"));
        QCOMPARE(viewRow(), 2);

        // Appending opens the new row after the last, row 5 of six.
        QVERIFY(g.appendRow());
        QCOMPARE(g.dataSetModel()->insertingRow(), 5);
        QAbstractItemModel *m = g.model();
        QVERIFY(m->setData(m->index(5, 0), QStringLiteral("000015")));
        // The text is read as a Portuguese number, with '.' grouping and ',' decimals, and shown
        // back with two decimals as 1.234,50.
        QVERIFY(m->setData(m->index(5, 2), QStringLiteral("1.234,5")));
        QCOMPARE(m->data(m->index(5, 0)).toString(), QStringLiteral("000015"));
        QCOMPARE(m->data(m->index(5, 2)).toString(), QStringLiteral("1.234,50"));
        // Posting sorts the row into place: 000015 falls between 000010 and 000020, so the grid
        // and the cursor end on row 1.
        QVERIFY(g.post());
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(g.dataSetModel()->insertingRow(), -1);
        // The new row stands in its place in the order, and the grid is on it.
        QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("000015"));
        QCOMPARE(viewRow(), 1);
        QCOMPARE(code(), QStringLiteral("000015"));
    }

    void refusedPostKeepsRowAndValues()
    {
        fill(5);
        DataGrid &g = grid();
        g.setEditable(true);
        QList<int> codes;
        // Collects the native code of every refused operation, so the slot can count one refusal
        // per attempt to post.
        g.setErrorHandler([&](const QString &, int native) { codes << native; });
        QSignalSpy errors(&g, &DataGrid::errorOccurred);
        // The row opens wherever the grid stands, so its row number is read back below rather than
        // assumed.
        QVERIFY(g.insertRow());
        QAbstractItemModel *m = g.model();
        const int row = g.dataSetModel()->insertingRow();
        // 000030 was written by fill(), so the unique index refuses the post.
        QVERIFY(m->setData(m->index(row, 0), QStringLiteral("000030")));   // taken
        QVERIFY(m->setData(m->index(row, 1), QStringLiteral("Duplicada")));
        // The refused post must leave the data set inserting, with the typed values still in the
        // open row and all 6 rows shown.
        QVERIFY(!g.post());
        QCOMPARE(codes, QList<int>{-8});
        QCOMPARE(errors.count(), 1);
        QCOMPARE(t_->state(), TDataSetState::Insert);
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->data(m->index(row, 1)).toString(), QStringLiteral("Duplicada"));
        // Leaving the row posts it: refused again, and the grid stays on it.
        clickRow(row == 0 ? 4 : 0);
        // Lets the events the click raised be handled before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(codes, (QList<int>{-8, -8}));
        QCOMPARE(t_->state(), TDataSetState::Insert);
        QCOMPARE(viewRow(), row);
        QCOMPARE(t_->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Duplicada"));
        // Corrected, it goes in.
        QVERIFY(m->setData(m->index(row, 0), QStringLiteral("000031")));
        QVERIFY(g.post());
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(code(), QStringLiteral("000031"));
    }

    void footersFollowPostDeleteAndFilter()
    {
        // Sums past 2^53 units: a double sum would lose the last units.
        const qint64 big = (qint64(1) << 53) + 1;
        db_->startTransaction();
        // Alfa holds big, and Beta and Gama hold 1 each, so the sum is big + 2, past what a double
        // can count exactly.
        add(*t_, QStringLiteral("000010"), QStringLiteral("Alfa"), big);
        add(*t_, QStringLiteral("000020"), QStringLiteral("Beta"), 1);
        add(*t_, QStringLiteral("000030"), QStringLiteral("Gama"), 1);
        db_->commit();
        DataGrid &g = grid();
        // The pattern's digits take the row count and its literal text is kept: 3 rows show "3
        // Contas".
        g.setFooterCount(0, QStringLiteral("#####0 Contas"));
        g.setFooterSum(2);
        QCOMPARE(g.footerText(0), QStringLiteral("3 Contas"));
        QCOMPARE(g.footerSum(2), Montante::fromUnidades(big + 2));
        QCOMPARE(g.footerText(2), Montante::fromUnidades(big + 2).toDisplayString(2));

        t_->last();
        // Gama is last by code; its 1 becomes 10001, so the sum becomes big + 1 + 10001.
        t_->edit();
        t_->fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromUnidades(10001));
        t_->post();
        QCOMPARE(g.footerSum(2), Montante::fromUnidades(big + 1 + 10001));

        // A row posted straight through t_, not through the grid, still updates both footers.
        add(*t_, QStringLiteral("000040"), QStringLiteral("Delta"), 5);
        QCOMPARE(g.footerText(0), QStringLiteral("4 Contas"));
        QCOMPARE(g.footerSum(2), Montante::fromUnidades(big + 1 + 10001 + 5));

        // Deleting Alfa removes big from the sum, leaving 1 + 10001 + 5.
        QVERIFY(t_->locate(QStringLiteral("Codigo"), {DbValue(QStringLiteral("000010"))}));
        QVERIFY(g.deleteRow());
        QCOMPARE(g.footerText(0), QStringLiteral("3 Contas"));
        QCOMPARE(g.footerSum(2), Montante::fromUnidades(1 + 10001 + 5));

        // "ta" matches Beta and Delta but not Gama, so the sum is 1 + 5.
        g.setColumnFilter(1, QStringLiteral("ta"));   // Beta, Delta
        QCOMPARE(g.footerText(0), QStringLiteral("2 Contas"));
        QCOMPARE(g.footerSum(2), Montante::fromUnidades(1 + 5));
        g.clearColumnFilters();
        QCOMPARE(g.footerText(0), QStringLiteral("3 Contas"));
        // A row being inserted counts once posted, not before.
        QVERIFY(g.insertRow());
        QCOMPARE(g.footerText(0), QStringLiteral("3 Contas"));
        QVERIFY(g.cancel());
    }

    void formatsWhateverTheLocale_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("expected");
        // Field types are stored as int in the data columns and turned back into TFieldType in the
        // slot.
        const int money = int(TFieldType::Currency), integer = int(TFieldType::Integer), boolean = int(TFieldType::Boolean);
        // "00" pads 3 to 03, and a value with more digits than the pattern, like 123, is shown
        // whole.
        QTest::newRow("two digits") << integer << "00" << qint64(3) << "03";
        QTest::newRow("two digits, more") << integer << "00" << qint64(123) << "123";
        // Money is stored in ten-thousandths: 12345600 is 1234,5600, shown with two decimals as
        // 1.234,56.
        QTest::newRow("money, no format") << money << "" << qint64(12345600) << "1.234,56";
        QTest::newRow("money, negative") << money << "" << qint64(-12345600) << "-1.234,56";
        QTest::newRow("spaced groups") << money << "### ### ##0.00" << qint64(12345678910) << "1 234 567,89";
        // 12345 is 1,2345, which rounds to 1,23; 12350 is 1,2350, exactly halfway, and rounds up
        // to 1,24.
        QTest::newRow("spaced groups, rounded half up") << money << "### ### ##0.00" << qint64(12345) << "1,23";
        QTest::newRow("spaced groups, half a cent") << money << "### ### ##0.00" << qint64(12350) << "1,24";
        QTest::newRow("spaced groups, small") << money << "### ### ##0.00" << qint64(5000) << "0,50";
        QTest::newRow("spaced groups, negative") << money << "### ### ##0.00" << qint64(-12345678900) << "-1 234 567,89";
        // 9876543210000 is 987654321,0000; a ',' in the pattern asks for groups of three, shown
        // with '.'.
        QTest::newRow("grouping") << money << "#,##0.00" << qint64(9876543210000) << "987.654.321,00";
        // The third section, for zero, is the quoted text '-'.
        QTest::newRow("zero section") << money << "#,##0.00;-#,##0.00;'-'" << qint64(0) << "-";
        QTest::newRow("count") << integer << "#####0 Contas" << qint64(42) << "42 Contas";
        QTest::newRow("boolean true") << boolean << "" << qint64(1) << "Sim";
        QTest::newRow("boolean false") << boolean << "" << qint64(0) << "Não";
        // A given pattern holds the true and false texts: "S;N" shows N for 0.
        QTest::newRow("boolean given") << boolean << "S;N" << qint64(0) << "N";
    }
    void formatsWhateverTheLocale()
    {
        QFETCH(int, type);
        QFETCH(QString, pattern);
        QFETCH(qint64, stored);
        QFETCH(QString, expected);
        QCOMPARE(displayformat::formatStored(TFieldType(type), DbValue(static_cast<long long>(stored)), pattern), expected);
    }

    void cellsShowDatesAndMoneyInPortuguese()
    {
        db_->startTransaction();
        // 12345678 gives Valor 1234,5678, shown as 1.234,57; Qtd 78 through the "00" format; and
        // Activa false, because 12345678 is even.
        add(*t_, QStringLiteral("000010"), QStringLiteral("Alfa"), 12345678, QDate(2024, 3, 5));
        db_->commit();
        QList<TGridColumn> cols{TGridColumn::of(QStringLiteral("Codigo")), TGridColumn::of(QStringLiteral("Valor")),
                                TGridColumn::of(QStringLiteral("Data")), TGridColumn::of(QStringLiteral("Activa")),
                                TGridColumn::of(QStringLiteral("Qtd"), {}, QStringLiteral("00"))};
        DataGrid &g = grid(cols);
        QAbstractItemModel *m = g.model();
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("1.234,57"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("05/03/2024"));
        QCOMPARE(m->data(m->index(0, 3)).toString(), QStringLiteral("Não"));
        QCOMPARE(m->data(m->index(0, 4)).toString(), QStringLiteral("78"));
        // Money cells are right-aligned.
        QCOMPARE(Qt::Alignment(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    void filterIgnoresCaseAndAccentsAndBindsTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // "conceiç" matches the stored "CONCEICAO Lda" as well as "Conceição", because case and
        // accents are folded on both sides.
        QTest::newRow("cedilla typed, none stored") << "conceiç" << QStringList{"CONCEICAO Lda", "Conceição"};
        QTest::newRow("no accents typed") << "CONCEICAO" << QStringList{"CONCEICAO Lda", "Conceição"};
        QTest::newRow("apostrophe") << "d'alm" << QStringList{"D'Almeida"};
        // The quotes and semicolons must stay part of the searched text: no name matches, and the
        // table must still exist afterwards.
        QTest::newRow("quote and semicolon stay text") << "'; DROP TABLE Contas; --" << QStringList{};
        // '%' is searched for as a character, so only the name that contains it matches.
        QTest::newRow("percent is no wildcard") << "%" << QStringList{"Margem 5%"};
    }
    void filterIgnoresCaseAndAccentsAndBindsTheText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        db_->startTransaction();
        add(*t_, QStringLiteral("000010"), QStringLiteral("Conceição"));
        add(*t_, QStringLiteral("000020"), QStringLiteral("CONCEICAO Lda"));
        add(*t_, QStringLiteral("000030"), QStringLiteral("D'Almeida"));
        add(*t_, QStringLiteral("000040"), QStringLiteral("Margem 5%"));
        add(*t_, QStringLiteral("000050"), QStringLiteral("Outra"));
        db_->commit();
        // Set before the grid is made, so rows come in Nome order.
        t_->setIndexName(QStringLiteral("ixNome"));
        DataGrid &g = grid();
        g.setColumnFilter(1, typed);
        QStringList shown;
        for (int r = 0; r < g.model()->rowCount(); ++r)
            shown << g.model()->data(g.model()->index(r, 1)).toString();
        QCOMPARE(shown, expected);
        // The typed text never appears in the data set's filter expression, so it reaches the
        // query as a bound value.
        QVERIFY(!t_->filter().contains(typed));
        QVERIFY(db_->tableExists(QStringLiteral("Contas")));
        g.clearColumnFilters();
        QCOMPARE(g.model()->rowCount(), 5);
    }

    void foldMatchesInsideSql()
    {
        // The same folding in C++ and in SQL, or a filter misses rows a search finds.
        const QStringList texts{QStringLiteral("Conceição"), QStringLiteral("ÁGUA Ñ"), QStringLiteral("Plain ASCII"),
                                QStringLiteral("Œuvre ß")};
        for (const QString &s : texts)
            QCOMPARE(db_->selectValue(QStringLiteral("SELECT unofold(?)"), {DbValue(s)}).toString(), textfold::fold(s));
        QCOMPARE(textfold::fold(QStringLiteral("Conceição")), QStringLiteral("conceicao"));
    }

    void twoLineTitles()
    {
        fill(3);
        QList<TGridColumn> cols{TGridColumn::of(QStringLiteral("Codigo"), QStringLiteral("Taxonomia|Código")),
                                TGridColumn::of(QStringLiteral("Nome"), QStringLiteral("Taxonomia|Tipo")),
                                TGridColumn::of(QStringLiteral("Valor"), QStringLiteral("Valor"))};
        // A grid with a one-line title, whose header height is the baseline for the two-line
        // header.
        DataGrid one;
        one.setDataSet(t_.get(), {TGridColumn::of(QStringLiteral("Codigo"), QStringLiteral("Código"))});
        one.show();
        DataGrid &g = grid(cols);
        // A '|' in a title splits it onto two lines.
        QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Taxonomia\nTipo"));
        // The two-line header must be at least one text line taller than the one-line header,
        // within 2 pixels.
        QVERIFY(g.view()->horizontalHeader()->sizeHint().height() >= one.view()->horizontalHeader()->sizeHint().height()
                                                                         + g.fontMetrics().height() - 2);
        QVERIFY(!g.grab().isNull());
        const QString csv = QDir(outDir_).filePath(QStringLiteral("titulos.csv"));
        QVERIFY(g.exportCsv(csv));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The CSV joins a title's two lines with a space, writes Windows-1252 and ends lines with
        // CRLF.
        QCOMPARE(codepage::decode(f.readLine(), "WINDOWS-1252"), QStringLiteral("Taxonomia Código;Taxonomia Tipo;Valor\r\n"));
    }

    void exportCsvAsShown()
    {
        db_->startTransaction();
        // A name holding ';' must be quoted in the CSV.
        add(*t_, QStringLiteral("000010"), QStringLiteral("Conceição; Filhos"), 12345600, QDate(2024, 12, 31));
        // The inner quotes are doubled, -5000 is shown as -0,50, and with no date stored the last
        // field is empty.
        add(*t_, QStringLiteral("000020"), QStringLiteral("Diz \"olá\""), -5000);
        db_->commit();
        DataGrid &g = grid({TGridColumn::of(QStringLiteral("Codigo"), QStringLiteral("Código")),
                            TGridColumn::of(QStringLiteral("Nome")), TGridColumn::of(QStringLiteral("Valor")),
                            TGridColumn::of(QStringLiteral("Data"))});
        // The "0" digit takes the row count, so 2 rows give "2 Contas".
        g.setFooterCount(0, QStringLiteral("0 Contas"));
        g.setFooterSum(2);
        const QString path = QDir(outDir_).filePath(QStringLiteral("grelha.csv"));
        QString error;
        QVERIFY2(g.exportCsv(path, &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("Concei\xe7\xe3o"));   // Windows-1252, not UTF-8
        const QStringList lines = codepage::decode(bytes, "WINDOWS-1252").split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QStringLiteral("Código;Nome;Valor;Data"));
        QCOMPARE(lines.value(1), QStringLiteral("000010;\"Conceição; Filhos\";1.234,56;31/12/2024"));
        QCOMPARE(lines.value(2), QStringLiteral("000020;\"Diz \"\"olá\"\"\";-0,50;"));
        // The sum is 12345600 - 5000 = 12340600, shown as 1.234,06; columns with no footer are
        // left empty.
        QCOMPARE(lines.value(3), QStringLiteral("2 Contas;;1.234,06;"));
    }

    void exportXlsxReadBack()
    {
        db_->startTransaction();
        add(*t_, QStringLiteral("000010"), QStringLiteral("Conceição"), 12345600, QDate(2024, 12, 31));
        add(*t_, QStringLiteral("000020"), QStringLiteral("Beta"), 1);
        db_->commit();
        // The two-line title "Nome|Completo" is written as "Nome Completo" in the sheet.
        DataGrid &g = grid({TGridColumn::of(QStringLiteral("Codigo")), TGridColumn::of(QStringLiteral("Nome"), QStringLiteral("Nome|Completo")),
                            TGridColumn::of(QStringLiteral("Valor")), TGridColumn::of(QStringLiteral("Data"))});
        g.setFooterSum(2);
        const QString path = QDir(outDir_).filePath(QStringLiteral("grelha.xlsx"));
        QString error;
        QVERIFY2(g.exportXlsx(path, &error), qPrintable(error));
        const QString sheet = QString::fromUtf8(unzipEntry(path, "xl/worksheets/sheet1.xml"));
        QVERIFY(!sheet.isEmpty());
        QVERIFY(sheet.contains(QStringLiteral("Nome Completo")));
        QVERIFY(sheet.contains(QStringLiteral("Conceição")));
        // Valor goes into the sheet as a number, not as the shown text "1.234,56".
        QVERIFY(sheet.contains(QStringLiteral("<v>1234.56</v>")));
        QVERIFY(sheet.contains(QStringLiteral("<v>45657</v>")));   // 31/12/2024 as a date serial
        // The footer sum 12345600 + 1 = 12345601 keeps all four decimals as 1234.5601, where the
        // grid would show two.
        QVERIFY(sheet.contains(QStringLiteral("<v>1234.5601</v>")));
        // Row 4 is the footer row, after the title and two data rows, and only column C has a
        // footer, so no cell may be written at A4.
        QVERIFY(sheet.contains(QStringLiteral("r=\"A4\"")) == false);
    }

    void enterDoubleClickTypingAndFind()
    {
        db_->startTransaction();
        add(*t_, QStringLiteral("000010"), QStringLiteral("Alfa"));
        add(*t_, QStringLiteral("000020"), QStringLiteral("Çapa"));
        add(*t_, QStringLiteral("000030"), QStringLiteral("Silva"));
        add(*t_, QStringLiteral("000040"), QStringLiteral("Sousa"));
        db_->commit();
        DataGrid &g = grid();
        QSignalSpy enter(&g, &DataGrid::enterPressed);
        QSignalSpy dbl(&g, &DataGrid::rowDoubleClicked);
        g.view()->setFocus();
        // Typed search runs in the current column, here Nome.
        g.view()->setCurrentIndex(g.model()->index(0, 1));
        // "s" then "so" skips Silva and lands on Sousa (000040).
        type(QStringLiteral("so"));
        QCOMPARE(code(), QStringLiteral("000040"));
        QTest::qWait(1600);   // a pause starts a new search
        // After the pause, "ç" starts a new search that finds Çapa.
        type(QStringLiteral("ç"));
        QCOMPARE(code(), QStringLiteral("000020"));
        QTest::keyClick(g.view(), Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        // The signal carries the current row, 1 for Çapa.
        QCOMPARE(enter.at(0).at(0).toInt(), 1);
        const QRect r = g.view()->visualRect(g.model()->index(2, 1));
        // A press and a release come before the double click, the way a real double click arrives;
        // together they make row 2 (Silva) current.
        QTest::mousePress(g.view()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(g.view()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(dbl.count(), 1);
        // rowDoubleClicked carries row 2.
        QCOMPARE(dbl.at(0).at(0).toInt(), 2);
        // Ctrl+F opens the find bar; Enter there finds the next row containing the text.
        QTest::keyClick(g.view(), Qt::Key_F, Qt::ControlModifier);
        QLineEdit *findEdit = nullptr;
        // The find bar's edit is taken to be the visible line edit after Ctrl+F.
        for (QLineEdit *e : g.findChildren<QLineEdit *>())
            if (e->isVisible())
                findEdit = e;
        QVERIFY(findEdit);
        // "LF" matches "Alfa" whatever the case. Searching on from Silva, the search wraps around
        // to reach 000010.
        QTest::keyClicks(findEdit, QStringLiteral("LF"));
        QTest::keyClick(findEdit, Qt::Key_Return);
        QCOMPARE(code(), QStringLiteral("000010"));
        // From Alfa, Çapa has no "s", so the next match is Silva and the one after it Sousa.
        QVERIFY(g.find(QStringLiteral("s")));
        QCOMPARE(code(), QStringLiteral("000030"));
        QVERIFY(g.find(QStringLiteral("s")));
        QCOMPARE(code(), QStringLiteral("000040"));
        QVERIFY(!g.find(QStringLiteral("nada")));
    }

    void editShowsItsValuesUntilCancelled()
    {
        fill(3);
        DataGrid &g = grid();
        QAbstractItemModel *m = g.model();
        QVERIFY(!(m->flags(m->index(1, 1)) & Qt::ItemIsEditable));   // browsing until asked
        g.setEditable(true);
        QVERIFY(m->setData(m->index(1, 1), QStringLiteral("Mudada")));
        // setData on a browsed row puts the cursor on that row in Edit.
        QCOMPARE(t_->state(), TDataSetState::Edit);
        QCOMPARE(code(), QStringLiteral("000020"));
        QCOMPARE(m->data(m->index(1, 1)).toString(), QStringLiteral("Mudada"));
        // Other rows keep showing their stored values.
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("Conta 1"));
        QVERIFY(!m->setData(m->index(1, 2), QStringLiteral("doze")));   // refused with a message, the row stays
        QCOMPARE(t_->state(), TDataSetState::Edit);
        // Escape cancels the edit and the row shows its stored name again.
        QTest::keyClick(g.view(), Qt::Key_Escape);
        QCOMPARE(t_->state(), TDataSetState::Browse);
        QCOMPARE(m->data(m->index(1, 1)).toString(), QStringLiteral("Conta 2"));
        // Moving off an edited row posts it.
        QVERIFY(m->setData(m->index(1, 1), QStringLiteral("Gravada")));
        clickRow(2);
        QCOMPARE(t_->state(), TDataSetState::Browse);
        QCOMPARE(code(), QStringLiteral("000030"));
        // Read straight from the database, so the value must really have been posted.
        QCOMPARE(db_->selectValue(QStringLiteral("SELECT Nome FROM Contas WHERE Codigo = '000020'")).toString(), QStringLiteral("Gravada"));
    }

    void filterBarFiltersAsTyped()
    {
        fill(12);
        DataGrid &g = grid();
        g.setFilterBarVisible(true);
        QLineEdit *edit = nullptr;
        // Picks the visible line edit that overlaps a 4-pixel strip just inside column 1's left
        // edge, the filter box above Nome.
        for (QLineEdit *e : g.findChildren<QLineEdit *>())
            if (e->isVisible() && e->geometry().intersects(QRect(g.view()->columnViewportPosition(1) + 2, 0, 4, 1000)))
                edit = e;
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("conta 1"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(g.model()->rowCount(), 4);   // 1, 10, 11, 12
        QCOMPARE(g.columnFilter(1), QStringLiteral("conta 1"));
        // An empty filter confirmed with Return shows all 12 rows again.
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(g.model()->rowCount(), 12);
    }

    void anyTableModel()
    {
        QStandardItemModel m(0, 2);
        m.setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Valor")});
        const QList<QPair<QString, QString>> rows{{QStringLiteral("Água"), QStringLiteral("0,10")},
                                                  {QStringLiteral("Pão"), QStringLiteral("0,20")},
                                                  {QStringLiteral("Agulha"), QStringLiteral("1.000,05")}};
        for (const auto &r : rows)
            m.appendRow({new QStandardItem(r.first), new QStandardItem(r.second)});
        DataGrid g;
        g.setModel(&m);
        g.setFooterSum(1);
        g.setFooterCount(0, QStringLiteral("0 linhas"));
        g.show();
        // The texts are read as Portuguese numbers: 0,10 + 0,20 + 1.000,05 = 1.000,35, which is
        // 10003500 in ten-thousandths.
        QCOMPARE(g.footerSum(1), Montante::fromUnidades(10003500));
        // "agu" matches Água despite the accent, as well as Agulha; dropping Pão leaves 0,10 +
        // 1.000,05.
        g.setColumnFilter(0, QStringLiteral("agu"));
        QCOMPARE(g.footerSum(1), Montante::fromUnidades(10001500));
        QCOMPARE(g.footerText(0), QStringLiteral("2 linhas"));
        // currentRow() gives 2, Agulha's row in m, though the filtered grid shows only two rows.
        QVERIFY(g.find(QStringLiteral("gulh"), 0));
        QCOMPARE(g.currentRow(), 2);
        const QString path = QDir(outDir_).filePath(QStringLiteral("modelo.csv"));
        QVERIFY(g.exportCsv(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The CSV holds only the filtered rows, followed by the footer with its count and sum.
        QCOMPARE(codepage::decode(f.readAll(), "WINDOWS-1252"),
                 QStringLiteral("Nome;Valor\r\nÁgua;0,10\r\nAgulha;1.000,05\r\n2 linhas;1.000,15\r\n"));
    }

    void stylesReachThePainting()
    {
        fill(3);
        DataGrid &g = grid();
        QList<int> rowsAsked;
        // Called for each painted row, with the row's stored values; row 1 (000020) gets a red
        // background.
        g.setRowStyler([&](int row, DataGridStyle &s) {
            rowsAsked << row;
            if (g.storedValue(row, QStringLiteral("Codigo")).toString() == QLatin1String("000020"))
                s.background = Qt::red;
        });
        // Each column-0 cell gets a blue background.
        g.setCellStyler([&](int row, int column, DataGridStyle &s) {
            if (column == 0)
                s.background = Qt::blue;
        });
        g.setHeaderColor(QColor(0, 128, 0), Qt::white);
        // Without clearing it, the selection colour would cover the styled backgrounds of the
        // current row.
        g.view()->clearSelection();
        const QImage img = g.view()->viewport()->grab().toImage();
        const QRect second = g.view()->visualRect(g.model()->index(1, 1));
        const QRect firstCol = g.view()->visualRect(g.model()->index(2, 0));
        // Pixels are sampled 2 inside the cell's left edge, off the grid line.
        QCOMPARE(img.pixelColor(second.left() + 2, second.center().y()), QColor(Qt::red));
        QCOMPARE(img.pixelColor(firstCol.left() + 2, firstCol.center().y()), QColor(Qt::blue));
        QVERIFY(!rowsAsked.isEmpty());
        const QImage head = g.view()->horizontalHeader()->grab().toImage();
        // A pixel near the header's corner must show the header colour.
        QCOMPARE(head.pixelColor(2, 2), QColor(0, 128, 0));
    }

    // A cell its column cuts shows its whole text in its tooltip, measured in the font a styler
    // gives it (a bold date needs more room); a whole cell shows none.
    void cutCellsShowTheirTextInTheTooltip()
    {
        fill(2);
        t_->first();
        t_->edit();
        // Only the first row gets a date, the one the tooltip checks read.
        t_->fieldByName(QStringLiteral("Data")).setAsDate(QDate(2026, 12, 13));
        t_->post();
        DataGrid &g = grid({TGridColumn::of(QStringLiteral("Codigo"), QStringLiteral("Código"), {}, 8),
                            TGridColumn::of(QStringLiteral("Data"), QStringLiteral("Cópia"), {}, 12)});
        const QString data = g.view()->model()->index(0, 1).data().toString();
        QCOMPARE(data, QStringLiteral("13/12/2026"));
        // At its set width the column shows the whole date, so there is no cut text.
        QCOMPARE(g.cutCellText(0, 1), QString());
        // The width of "13/12/" alone cuts the date, and the whole text is returned.
        g.view()->setColumnWidth(1, g.view()->fontMetrics().horizontalAdvance(QStringLiteral("13/12/")));
        QCOMPARE(g.cutCellText(0, 1), data);
        // Wide enough in the plain font, not in bold.
        QFont negrito = g.view()->font();
        negrito.setBold(true);
        // Starting from the plain text's width, the column is widened one pixel at a time until
        // the plain date shows whole; 200 bounds the loop.
        int justa = g.view()->fontMetrics().horizontalAdvance(data);
        g.view()->setColumnWidth(1, justa);
        while (!g.cutCellText(0, 1).isEmpty()) {
            g.view()->setColumnWidth(1, ++justa);
            QVERIFY(justa < 200);
        }
        QVERIFY(QFontMetrics(negrito).horizontalAdvance(data) > g.view()->fontMetrics().horizontalAdvance(data));
        // At that width the bold font cuts the date again, so the text is measured in the styler's
        // font.
        g.setRowStyler([&](int, DataGridStyle &s) { s.font = negrito; });
        QCOMPARE(g.cutCellText(0, 1), data);
        // Widened for the bold text, it shows whole.
        g.widenColumnFor(1, data, negrito);
        QCOMPARE(g.cutCellText(0, 1), QString());
        // Narrowed back to the plain-text width, the bold cell is cut again.
        g.view()->setColumnWidth(1, justa);
        // The view asks for it as a tooltip.
        QHelpEvent dica(QEvent::ToolTip, g.view()->visualRect(g.view()->model()->index(0, 1)).center(), QPoint());
        // Returns true because the cut cell has a tooltip to show.
        QVERIFY(g.view()->itemDelegate()->helpEvent(&dica, g.view(), QStyleOptionViewItem(), g.view()->model()->index(0, 1)));
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
