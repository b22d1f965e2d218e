// The database layer against the faults that matter: concurrent workstations, exclusive use,
// cursor order and position, master-detail, work tables, exact money.
#include "platform/db/db.h"
#include "platform/db/dbinternal.h"
#include "platform/db/memoryrows.h"
#include "platform/db/readersbeside.h"
#include "platform/db/suspendedindexes.h"
#include "platform/db/tdatasetmodel.h"
#include "support/holderprocess.h"
#include "support/testsupport.h"
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <thread>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Three tables for the tests. Contas has a unique order by code and a case-folding one by name.
// Linhas has a non-unique composite order that allows repeated keys and NULLs. Anos has a unique
// composite order whose second column descends. Cursors name each index by the part after the
// table's name and underscore, as in ixCodigo for Contas_ixCodigo.
const char *kSchema = R"(
CREATE TABLE Contas (Codigo VARCHAR(5), Nome VARCHAR(10), Valor CURRENCY, Qtd SMALLINT, Activa BOOLEAN, Data DATE);
CREATE UNIQUE INDEX Contas_ixCodigo ON Contas (Codigo);
CREATE INDEX Contas_ixNome ON Contas (Nome COLLATE UNOCASE);
CREATE TABLE Linhas (Grupo VARCHAR(5), Num INTEGER, Texto VARCHAR(20));
CREATE INDEX Linhas_ixGrupo ON Linhas (Grupo, Num);
CREATE TABLE Anos (Num SMALLINT, Ano SMALLINT);
CREATE UNIQUE INDEX Anos_ixNumAno ON Anos (Num, Ano DESC);
)";

// Runs op and returns the native code of the EDatabaseError it throws. It returns 1 when nothing
// is thrown, so the tests compare with 1 to mean "went through". Exceptions of any other type pass
// on to the caller.
int nativeOf(const std::function<void()> &op)
{
    try {
        op();
    } catch (const EDatabaseError &e) {
        return e.nativeError();
    }
    return 1;   // no error
}

// Like nativeOf, but yields the error's message. An empty string means op threw nothing. Other
// exception types propagate.
QString messageOf(const std::function<void()> &op)
{
    try {
        op();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    return QString();
}

// Statements of the connection: all of them, and those in the middle of their rows.
QPair<int, int> statements(TDatabase &db)
{
    int all = 0, busy = 0;
    // sqlite3_next_stmt walks every statement prepared on the connection, cached or owned.
    // sqlite3_stmt_busy is true for one stepped but neither reset nor run to its end. The pair
    // lets tests bound how the cache grows and prove nothing is left mid-row.
    for (sqlite3_stmt *st = sqlite3_next_stmt(db.handle(), nullptr); st; st = sqlite3_next_stmt(db.handle(), st)) {
        ++all;
        busy += sqlite3_stmt_busy(st) ? 1 : 0;
    }
    return {all, busy};
}

// Descriptors of this process open on files under dir.
int openFilesUnder(const QString &dir)
{
    int n = 0;
    // The /proc links point at resolved paths, so the folder is canonicalised first. This way a
    // temporary folder reached through a symbolic link still matches. The added '/' keeps a
    // sibling folder whose name begins the same from counting.
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        n += fd.symLinkTarget().startsWith(canonical + QLatin1Char('/')) ? 1 : 0;
    return n;
}

// The schema as the file stores it, every object by name; and whether every index holds
// exactly its table's rows.
QStringList schemaOf(TDatabase &db)
{
    QStringList r;
    // One text per schema object, "type|name|table|sql", ordered by name so that two readings
    // compare equal exactly when the stored definitions are equal. Objects without SQL text get an
    // empty last part through coalesce.
    TStatement q(db, QByteArray("SELECT type || '|' || name || '|' || tbl_name || '|' || coalesce(sql, '') "
                                "FROM main.sqlite_master ORDER BY name"),
                 TStatement::Prepare::Own);
    while (q.step())
        r << q.toText(0);
    return r;
}

// Yields "ok" when SQLite's integrity check finds every table and index consistent; otherwise the
// first problems it lists.
QString integrityOf(TDatabase &db) { return db.selectValue(QStringLiteral("PRAGMA integrity_check")).toString(); }

} // namespace

// QtTest runs init before and cleanup after each test function and each data row, so every test
// starts with a fresh folder and file. Each starts with two connections to the same file and the
// rows 10, 20 and 30 in Contas, each with Valor of 100 units.
class TestDbLayer : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempProgramFolder> folder_;
    // Path of the database file made by init; a_ created it, b_ opens the same file and plays
    // another workstation.
    QString file_;
    // a_ creates the file and holds the schema work; b_ has a short busy timeout, so a lock held
    // by a_ makes b_ fail quickly with a lock code instead of waiting.
    std::unique_ptr<TDatabase> a_, b_;

    // Inserts and posts one Contas row through the given open cursor. Nome defaults to the code
    // itself, which several order tests rely on. Valor goes through fromUnidades: 100 units show
    // as "0,01" in gridModel, so 10000 units make one whole unit.
    void addConta(TTable &t, const QString &code, const QString &name = {}, int units = 0)
    {
        t.insert();
        t.fieldByName(QStringLiteral("Codigo")).setAsString(code);
        t.fieldByName(QStringLiteral("Nome")).setAsString(name.isEmpty() ? code : name);
        t.fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromUnidades(units));
        t.post();
    }
    // Returns an open cursor on Contas owned by the caller, in the order of the given index, by
    // default the unique code order.
    std::unique_ptr<TTable> contas(TDatabase *db, const QString &index = QStringLiteral("ixCodigo"))
    {
        auto t = std::make_unique<TTable>(db, QStringLiteral("Contas"));
        t->setIndexName(index);
        t->open();
        return t;
    }
    // Copies a data file shipped with the built program into the temporary folder, then sets owner
    // read and write so the copy can be changed whatever permissions the source had. Returns the
    // copy's path.
    QString copyTemplate(const QString &name)
    {
        const QString to = folder_->filePath(name);
        QFile::copy(QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/") + name), to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }

private slots:
    // The order matters: a_ opens with creation asked for and runs the whole schema script before
    // b_ opens the file. The seed rows go through a_'s cursor, so they are committed before any
    // test body runs.
    void init()
    {
        folder_ = std::make_unique<testsupport::TempProgramFolder>(false);
        file_ = folder_->filePath(QStringLiteral("teste.abs"));
        a_ = std::make_unique<TDatabase>(file_);
        a_->open(true);
        a_->execSQL(QString::fromUtf8(kSchema));
        b_ = std::make_unique<TDatabase>(file_);
        b_->open();
        b_->setBusyTimeout(50);
        auto t = contas(a_.get());
        for (const char *c : {"10", "20", "30"})
            addConta(*t, QString::fromLatin1(c), {}, 100);
    }
    // Connections go first and the temporary folder last, so no handle stays open on files the
    // folder removes.
    void cleanup()
    {
        b_.reset();
        a_.reset();
        folder_.reset();
    }

    // Rows in memory written by one INSERT ... SELECT: each row in its order, each value with its
    // type (an unset column NULL, an empty text not NULL), across two runs of the same statement;
    // an argument that is not bound rows reads nothing.
    void memoryRowsInsertedAsGiven()
    {
        // A MemoryRows source over a vector. The tuple holds c0, the text for c1, whose null
        // QByteArray means unset, and whether c2 is set. Any column left untouched in column()
        // must come out as SQL NULL.
        struct Linhas : MemoryRows {
            std::vector<std::tuple<qint64, QByteArray, bool>> v;   // c0, c1 (null: unset), c2 set?
            qsizetype rowCount() const override { return qsizetype(v.size()); }
            void column(qsizetype row, int column, ColumnValue &out) const override
            {
                const auto &[n, t, com] = v[size_t(row)];
                // Column 0 is always set. Column 1 is set only for a non-null text, so an empty
                // but non-null text is written as ''. Column 2 is set to the negated c0 only when
                // flagged.
                if (column == 0)
                    out.setInt64(n);
                else if (column == 1 && !t.isNull())
                    out.setUtf8(t);
                else if (column == 2 && com)
                    out.setInt64(-n);
            }
        };
        // Id INTEGER PRIMARY KEY makes ORDER BY Id the insertion order. The case-folding index on
        // T makes the bulk insert maintain an index, which the integrity check below then
        // verifies.
        a_->execSQL(QStringLiteral("CREATE TABLE M (N INTEGER, T VARCHAR(10), X INTEGER, Id INTEGER PRIMARY KEY);"
                                   "CREATE INDEX M_T ON M (T COLLATE UNOCASE)"));
        Linhas primeiras, segundas;
        // The first batch covers 4-byte UTF-8 text, an empty text that must stay non-NULL, an
        // unset text that must become NULL, and 1 << 40 = 1099511627776, which needs more than 32
        // bits.
        primeiras.v = {{7, QByteArray("Évora 😀"), true}, {-3, QByteArray(""), false}, {1LL << 40, QByteArray(), true}};
        // The second batch numbers rows from 0. T is the text of i % 7, and X is set only for even
        // i.
        for (int i = 0; i < 5000; ++i)
            segundas.v.emplace_back(i, QByteArray::number(i % 7), i % 2 == 0);
        // calv_rows is a table-valued function reading the rows bound to its argument. Its columns
        // c0, c1 and c2 follow MemoryRows::column.
        TStatement ins(*a_, "INSERT INTO M (N, T, X) SELECT c0, c1, c2 FROM calv_rows(?1)");
        ins.bindRows(1, primeiras);
        QCOMPARE(ins.execute(), 3);
        // Rebinding the same prepared statement to another source replaces the rows. The counts 3
        // and then 5000, not 5003, show the first rows are not read again.
        ins.bindRows(1, segundas);
        QCOMPARE(ins.execute(), 5000);

        // quote() tells NULL from '' and typeof() tells a NULL X from a set one; toInt64 alone
        // would read both as 0.
        TStatement q(*a_, "SELECT N, quote(T), typeof(X), X FROM M ORDER BY Id", TStatement::Prepare::Own);
        QStringList lidas;
        // Only the first three rows, the first batch. For example the second reads "-3 '' null 0":
        // the empty text quoted as '', X NULL and read as 0.
        for (int i = 0; i < 3 && q.step(); ++i)
            lidas << QStringLiteral("%1 %2 %3 %4").arg(q.toInt64(0)).arg(q.toText(1), q.toText(2)).arg(q.toInt64(3));
        QCOMPARE(lidas, QStringList({QString::fromUtf8("7 'Évora 😀' integer -7"), QStringLiteral("-3 '' null 0"),
                                     QStringLiteral("1099511627776 NULL integer -1099511627776")}));
        // The rest are the 5000 rows of the second batch in Id order, so the loop counter equals
        // their c0.
        for (int i = 0; q.step(); ++i) {
            QCOMPARE(q.toInt64(0), qint64(i));
            QCOMPARE(q.toText(1), QStringLiteral("'%1'").arg(i % 7));
            QCOMPARE(q.toText(2), i % 2 == 0 ? QStringLiteral("integer") : QStringLiteral("null"));
        }
        QCOMPARE(a_->selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

        // Binding a plain text where rows are expected is no error: the function simply yields no
        // rows, and COUNT(*) gives 0.
        TStatement outro(*a_, "SELECT COUNT(*) FROM calv_rows(?1)", TStatement::Prepare::Own);
        outro.bind(1, QStringLiteral("calv_rows"));
        QVERIFY(outro.step());
        QCOMPARE(outro.toInt64(0), 0);
    }

    // Another workstation deletes or changes the row between this cursor's read and its act.
    void concurrentChange_data()
    {
        // Each row pairs what the other workstation did with what this cursor tries next, and
        // gives the code expected: delete or change, then edit or delete.
        QTest::addColumn<bool>("otherDeletes");
        QTest::addColumn<bool>("thenDelete");
        QTest::addColumn<int>("expected");
        QTest::newRow("deleted, then edit") << true << false << int(dbeEditDeleted);
        QTest::newRow("changed, then edit") << false << false << int(dbeEditChanged);
        QTest::newRow("deleted, then delete") << true << true << int(dbeDeleteDeleted);
        QTest::newRow("changed, then delete") << false << true << int(dbeDeleteChanged);
    }
    void concurrentChange()
    {
        QFETCH(bool, otherDeletes);
        QFETCH(bool, thenDelete);
        QFETCH(int, expected);
        // Both cursors read row 20 before either acts, so this cursor acts on a reading the other
        // has since made stale.
        auto mine = contas(a_.get());
        QVERIFY(mine->findKey(QStringLiteral("20")));
        auto other = contas(b_.get());
        QVERIFY(other->findKey(QStringLiteral("20")));
        // The other either deletes row 20 or posts Valor as 7 whole units, which is 70000 units.
        if (otherDeletes) {
            other->deleteRecord();
        } else {
            other->edit();
            other->fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromInteiro(7));
            other->post();
        }
        // The stale edit or delete must throw with the expected code and leave the cursor
        // browsing, not half in Edit.
        QCOMPARE(nativeOf([&] { thenDelete ? mine->deleteRecord() : mine->edit(); }), expected);
        QCOMPARE(mine->state(), TDataSetState::Browse);
        if (!otherDeletes) {
            // The cursor now shows the other's value, and a second try goes through.
            QCOMPARE(mine->fieldByName(QStringLiteral("Valor")).asCurrency(), Montante::fromInteiro(7));
            // A retry after the failure must go through and return 1, because the failed try
            // re-read the row.
            QCOMPARE(nativeOf([&] { thenDelete ? mine->deleteRecord() : mine->edit(); }), 1);
        }
    }

    // Both edit the same row; the second post must fail, not overwrite the first.
    void noLostUpdate()
    {
        // Both cursors sit on row 10 and enter Edit before either posts. The other then posts 2
        // whole units, which is 20000 units.
        auto mine = contas(a_.get());
        auto other = contas(b_.get());
        QVERIFY(mine->findKey(QStringLiteral("10")));
        QVERIFY(other->findKey(QStringLiteral("10")));
        mine->edit();
        other->edit();
        other->fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromInteiro(2));
        other->post();
        mine->fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromInteiro(3));
        // This cursor's post is refused, and the file still holds the other's 20000, not this
        // cursor's 30000.
        QCOMPARE(nativeOf([&] { mine->post(); }), int(dbeEditChanged));
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT Valor FROM Contas WHERE Codigo = '10'")).toInt64(), 20000);
        // cancel ends the failed edit and refresh reads the current row, so the second round
        // starts from the other's values.
        mine->cancel();
        // A change of another column by the other is no conflict for this one.
        mine->refresh();
        // This time the other changes only Nome. This cursor's Valor still posts, and the result
        // "outro:40000" keeps both changes.
        mine->edit();
        other->edit();
        other->fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("outro"));
        other->post();
        mine->fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromInteiro(4));
        mine->post();
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT Nome || ':' || Valor FROM Contas WHERE Codigo = '10'")).toString(),
                 QStringLiteral("outro:40000"));
    }

    // Inside a transaction a search reads only the fields its cursor's users read; any other
    // is read when asked for, from the row found and not from the one before, whichever way
    // the row was found; written without being read first, it is checked against the file.
    void partialRowsReadEveryField()
    {
        // Every column is given a value that differs per row: row 10 gets Nome n10, Valor
        // 10*10000+1 = 100001, Qtd 11 and Activa 0. Only row 20 gets Activa 1. A value read from
        // the wrong row therefore shows at once.
        a_->execSQL(QStringLiteral("UPDATE Contas SET Nome = 'n' || Codigo, Valor = Codigo * 10000 + 1, Qtd = Codigo + 1, "
                                   "Activa = (Codigo = '20'), Data = '2026-01-' || Codigo"),
                    DbValues{});
        auto t = contas(a_.get());
        // A search inside a transaction is the case that reads in part. The loop proves it by
        // finding, among the connection's prepared statements, one that selects only rowid and
        // Codigo.
        a_->startTransaction();
        QVERIFY(t->findKey(QStringLiteral("10")));
        bool inPart = false;
        for (sqlite3_stmt *st = sqlite3_next_stmt(a_->handle(), nullptr); st; st = sqlite3_next_stmt(a_->handle(), st))
            inPart = inPart || QByteArray(sqlite3_sql(st)).startsWith("SELECT rowid, \"Codigo\" FROM");
        QVERIFY(inPart);
        // how is 'k' for findKey, 'n' for findNearest and 'l' for locate on Nome. key is what is
        // sought, code is the row it must land on, and field is the column read first.
        struct Passo { char how; const char *key, *code, *field; };
        // Nearest steps cross rows. Seeking 25 lands on 30 and must read Qtd 31 from row 30, and
        // seeking 15 lands on 20. Each step reads a field never fetched on the row before.
        const Passo passos[] = {
            {'k', "10", "10", "Nome"},  {'k', "20", "20", "Valor"}, {'n', "25", "30", "Qtd"},
            {'l', "n20", "20", "Data"}, {'k', "30", "30", "Activa"}, {'k', "10", "10", "Data"},
            {'n', "15", "20", "Nome"},  {'l', "n30", "30", "Valor"}, {'k', "20", "20", "Activa"},
        };
        for (const Passo &p : passos) {
            const QString key = QString::fromLatin1(p.key);
            if (p.how == 'k')
                QVERIFY(t->findKey(key));
            else if (p.how == 'n')
                t->findNearest(DbValues{key});
            else
                QVERIFY(t->locate(QStringLiteral("Nome"), DbValues{key}));
            const QString field = QString::fromLatin1(p.field);
            // The first field asked for, and then Codigo and Valor, are each compared with a
            // direct SELECT of the expected row. Every column fetched on demand must therefore
            // come from the row found.
            for (const QString &f : {field, QStringLiteral("Codigo"), QStringLiteral("Valor")})
                QCOMPARE(t->fieldByName(f).asDbValue(),
                         a_->selectValue(QStringLiteral("SELECT %1 FROM Contas WHERE Codigo = ?").arg(f), {QString::fromLatin1(p.code)}));
        }

        // Written without being read: the update checks against the value in the file.
        auto w = contas(a_.get());
        // w sets Qtd on row 30 without reading it first; posting must still compare against the
        // file and succeed, giving 77.
        QVERIFY(w->findKey(QStringLiteral("30")));
        w->edit();
        w->fieldByName(QStringLiteral("Qtd")).setAsInteger(77);
        w->post();
        QVERIFY(w->findKey(QStringLiteral("20")));
        w->edit();
        // Valor is read here, then raised by 5 units: row 20 goes from 200001 to 200006.
        w->fieldByName(QStringLiteral("Valor")).setAsCurrency(w->fieldByName(QStringLiteral("Valor")).asCurrency() + Montante::fromUnidades(5));
        w->post();
        // A third cursor of the same connection deletes row 10 inside the same transaction,
        // against rows the other cursors read in part.
        auto d = contas(a_.get());
        QVERIFY(d->findKey(QStringLiteral("10")));
        d->deleteRecord();
        a_->commit();
        // After the commit row 10 is gone. Row 20 has the raised Valor and its untouched Qtd 21;
        // row 30 has its untouched Valor 300001 and the written Qtd 77.
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT group_concat(Codigo || ':' || Nome || ':' || Valor || ':' || Qtd, ' ') "
                                                "FROM (SELECT * FROM Contas ORDER BY Codigo)")).toString(),
                 QStringLiteral("20:n20:200006:21 30:n30:300001:77"));
    }

    // The cursor keeps its prepared search; rows written after it was prepared, here or by
    // another workstation, are found, and rows deleted are not.
    void keptStatementSeesLaterRows()
    {
        // The miss on 40 runs the search once. b_ then inserts 40, and the same cursor must find
        // it, so the kept statement reads the file afresh and not a remembered list.
        auto t = contas(a_.get());
        QVERIFY(!t->findKey(QStringLiteral("40")));
        b_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo, Nome, Valor) VALUES ('40', 'quarenta', 400)"), DbValues{});
        QVERIFY(t->findKey(QStringLiteral("40")));
        QCOMPARE(t->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("quarenta"));
        // Baseline number of prepared statements, taken before the repeated searches inside the
        // transaction.
        const int prepared = statements(*a_).first;
        a_->startTransaction();
        // Fifty identical searches must reuse one prepared statement; the bound of prepared + 8
        // below would fail if each search prepared its own.
        for (int i = 0; i < 50; ++i)
            QVERIFY(t->findKey(QStringLiteral("40")));
        QVERIFY(!t->findKey(QStringLiteral("50")));
        auto w = contas(a_.get());
        // The row is posted through another cursor of the same connection inside the open
        // transaction; the kept search must see the uncommitted row.
        addConta(*w, QStringLiteral("50"), QStringLiteral("cinquenta"), 5);
        QVERIFY(t->findKey(QStringLiteral("50")));
        QCOMPARE(t->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("cinquenta"));
        // The delete is plain SQL, not a cursor call, so the cursor learns of it only by searching
        // again.
        a_->execSQL(QStringLiteral("DELETE FROM Contas WHERE Codigo = '40'"), DbValues{});
        QVERIFY(!t->findKey(QStringLiteral("40")));
        a_->commit();
        // After the commit the other workstation changes Nome, and the next search must bring the
        // new text.
        b_->execSQL(QStringLiteral("UPDATE Contas SET Nome = 'outro' WHERE Codigo = '50'"), DbValues{});
        QVERIFY(t->findKey(QStringLiteral("50")));
        QCOMPARE(t->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("outro"));
        // Searches in a transaction prepare their statement once, and none is left mid-row.
        QVERIFY(statements(*a_).first <= prepared + 8);
        // No statement of the connection may be left stepped but not reset, or it would go on
        // holding a read on the file.
        QCOMPARE(statements(*a_).second, 0);
    }

    // A row found in part inside a transaction, acted on after it, against another
    // workstation's change or delete: what was read is what the update and delete carry.
    void lostUpdateWithPartialRows_data()
    {
        // readFirst decides whether Valor was fetched while the row was read in part, and so
        // whether there is a reading that could be lost.
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<bool>("otherDeletes");
        QTest::addColumn<bool>("thenDelete");
        QTest::addColumn<int>("expected");
        QTest::newRow("read, changed, edit") << true << false << false << int(dbeEditChanged);
        QTest::newRow("read, changed, delete") << true << false << true << int(dbeDeleteChanged);
        QTest::newRow("read, deleted, edit") << true << true << false << int(dbeEditDeleted);
        QTest::newRow("read, deleted, delete") << true << true << true << int(dbeDeleteDeleted);
        QTest::newRow("unread, deleted, edit") << false << true << false << int(dbeEditDeleted);
        QTest::newRow("unread, deleted, delete") << false << true << true << int(dbeDeleteDeleted);
        // Never read, so nothing to lose: the edit takes the other's value.
        QTest::newRow("unread, changed, edit") << false << false << false << 1;
    }
    void lostUpdateWithPartialRows()
    {
        QFETCH(bool, readFirst);
        QFETCH(bool, otherDeletes);
        QFETCH(bool, thenDelete);
        QFETCH(int, expected);
        // The transaction makes findKey read in part. The commit ends it before the other acts, so
        // the edit or delete below runs outside it against a row read partially.
        auto mine = contas(a_.get());
        a_->startTransaction();
        QVERIFY(mine->findKey(QStringLiteral("20")));
        // When asked, Valor is fetched here: 100 units, the seed value.
        if (readFirst)
            QCOMPARE(mine->fieldByName(QStringLiteral("Valor")).asCurrency(), Montante::fromUnidades(100));
        a_->commit();
        // The other either deletes row 20 or sets Valor to 70000 units, which is 7 whole.
        b_->execSQL(otherDeletes ? QStringLiteral("DELETE FROM Contas WHERE Codigo = '20'")
                                 : QStringLiteral("UPDATE Contas SET Valor = 70000 WHERE Codigo = '20'"),
                    DbValues{});
        // Each case must fail with its code. The one exception is "unread, changed, edit", which
        // returns 1 because no Valor was read that could go stale.
        QCOMPARE(nativeOf([&] { thenDelete ? mine->deleteRecord() : mine->edit(); }), expected);
        if (otherDeletes)
            return;
        // The cursor holds the other's value now; the edit adds to it.
        if (mine->state() != TDataSetState::Edit)
            mine->edit();
        // After a refused edit or delete the cursor is browsing, so edit is entered again. In the
        // unread case the edit already went through and the state is Edit. Either way the cursor
        // must now hold the other's 7.
        TField &valor = mine->fieldByName(QStringLiteral("Valor"));
        QCOMPARE(valor.asCurrency(), Montante::fromInteiro(7));
        // 7 whole units plus 1 gives 8, written as 80000 units; the other's change is kept, not
        // overwritten with the stale 100 units.
        valor.setAsCurrency(valor.asCurrency() + Montante::fromInteiro(1));
        mine->post();
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT Valor FROM Contas WHERE Codigo = '20'")).toInt64(), 80000);
    }

    // Another workstation deletes the row and adds one that takes its row id: the cursor's
    // change must not land on the stranger.
    void rowIdTakenOverByAnother_data()
    {
        // Three operations times two tables give six rows; each must be refused as acting on a
        // deleted row.
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("keyless");
        QTest::addColumn<int>("expected");
        for (bool keyless : {false, true}) {
            const char *table = keyless ? "table without a key" : "keyed table";
            QTest::addRow("%s: post after edit", table) << "post" << keyless << int(dbeEditDeleted);
            QTest::addRow("%s: edit", table) << "edit" << keyless << int(dbeEditDeleted);
            QTest::addRow("%s: delete", table) << "delete" << keyless << int(dbeDeleteDeleted);
        }
    }
    void rowIdTakenOverByAnother()
    {
        QFETCH(QString, op);
        QFETCH(bool, keyless);
        QFETCH(int, expected);
        // Keyed: Contas by Codigo. Without a key: Linhas, whose new row differs only in Texto.
        const QString table = keyless ? QStringLiteral("Linhas") : QStringLiteral("Contas");
        // In the post case the changed column is set to 9; in Linhas that column, Num, is not the
        // one that tells the stranger apart.
        const QString changed = keyless ? QStringLiteral("Num") : QStringLiteral("Valor");
        if (keyless)
            a_->execSQL(QStringLiteral("INSERT INTO Linhas VALUES ('A', 1, 'um'), ('A', 2, 'dois')"), DbValues{});
        TTable mine(a_.get(), table);
        mine.open();
        mine.last();   // the last row id
        const int64_t id = mine.rowId();
        // Only in the post case does the cursor enter Edit before the other's change, so the
        // conflict must be caught at post and not at edit.
        if (op == QLatin1String("post"))
            mine.edit();
        // SQLite gives a new row one more than the largest row id in use. Deleting the row with
        // the largest id therefore lets the next insert take the same id, and the check below
        // confirms that it did.
        b_->execSQL(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {DbValue(static_cast<long long>(id))});
        b_->execSQL(keyless ? QStringLiteral("INSERT INTO Linhas VALUES ('A', 2, 'outra')")
                            : QStringLiteral("INSERT INTO Contas (Codigo, Nome, Valor) VALUES ('40', '30', 100)"),
                    DbValues{});
        const QString stranger = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(changed, table);
        // before is the stranger's value at the shared row id; it must be the same after the
        // refused operation.
        const DbValue before = b_->selectValue(stranger, {DbValue(static_cast<long long>(id))});
        QVERIFY(!before.isNull());   // the new row took the row id
        const int code = nativeOf([&] {
            if (op == QLatin1String("post")) {
                mine.fieldByName(changed).setAsInteger(9);
                mine.post();
            } else if (op == QLatin1String("edit")) {
                mine.edit();
            } else {
                mine.deleteRecord();
            }
        });
        QCOMPARE(code, expected);
        // cancel discards any pending edit so nothing is posted on leaving; the stranger's value
        // is then compared unchanged.
        mine.cancel();
        QCOMPARE(a_->selectValue(stranger, {DbValue(static_cast<long long>(id))}), before);
    }

    // The data module's edit handler: refresh and retry.
    void editHandlerRetries()
    {
        // Row 30 is read, and then the other changes its Nome, so the first edit meets a changed
        // row.
        auto mine = contas(a_.get());
        QVERIFY(mine->findKey(QStringLiteral("30")));
        b_->execSQL(QStringLiteral("UPDATE Contas SET Nome = 'novo' WHERE Codigo = '30'"), DbValues{});
        int calls = 0;
        // The handler gets the dataset and the error. Returning Retry makes edit try again, here
        // after a refresh that reads the other's Nome. Returning Fail lets the error through.
        mine->onEditError = [&](TDataSet &ds, const EDatabaseError &e) {
            ++calls;
            if (e.nativeError() != dbeEditChanged)
                return TDataAction::Fail;
            ds.refresh();
            return TDataAction::Retry;
        };
        mine->edit();
        // One call only: after the refresh the second try finds the row as read and enters Edit
        // holding the other's Nome.
        QCOMPARE(calls, 1);
        QCOMPARE(mine->state(), TDataSetState::Edit);
        QCOMPARE(mine->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("novo"));
        mine->cancel();
        // A handler returning Abort turns the failure into EAbort rather than EDatabaseError, here
        // on a row the other deleted.
        mine->onEditError = [](TDataSet &, const EDatabaseError &) { return TDataAction::Abort; };
        b_->execSQL(QStringLiteral("DELETE FROM Contas WHERE Codigo = '30'"), DbValues{});
        QVERIFY_THROWS_EXCEPTION(EAbort, mine->edit());
    }

    void exclusiveAgainstOtherProcess()
    {
        // Both in-process connections are dropped so the helper process is the only other user of
        // the file.
        a_.reset();
        b_.reset();
        {
            // HolderProcess opens the file in a separate process; its second argument asks for
            // exclusive use. A shared holder must keep an exclusive open out with the lock code,
            // and the failed open must leave nothing connected.
            HolderProcess shared(file_, false);
            QVERIFY(shared.opened());
            TDatabase ex(file_);
            ex.setExclusive(true);
            QCOMPARE(nativeOf([&] { ex.open(); }), int(dbeFileLocked));
            QVERIFY(!ex.connected());
            shared.stop();
            ex.open();   // free once the other has gone
            QVERIFY(ex.connected());
        }
        {
            // The reverse case: a process holding the file exclusively keeps an ordinary open out
            // until it stops.
            HolderProcess exclusive(file_, true);
            QVERIFY(exclusive.opened());
            TDatabase sh(file_);
            QCOMPARE(nativeOf([&] { sh.open(); }), int(dbeFileLocked));
            exclusive.stop();
            sh.open();
        }
    }

    void exclusiveInProcess()
    {
        // Within one process the rule is the same. The exclusive open is refused while a_ and b_
        // are open, succeeds once both are closed, and then keeps a_ out until it closes.
        TDatabase ex(file_);
        ex.setExclusive(true);
        QCOMPARE(nativeOf([&] { ex.open(); }), int(dbeFileLocked));
        a_->close();
        b_->close();
        ex.open();
        QCOMPARE(nativeOf([&] { a_->open(); }), int(dbeFileLocked));
        ex.close();
        a_->open();
    }

    // Readers beside an exclusive connection that has written (SQLite then keeps the file
    // locked), each on a thread of its own, read what it committed while it holds its write
    // transaction, and cannot write; once the guard ends the file is locked again as before.
    void readersBesideReadWhatIsCommitted()
    {
        // b_ is dropped and a_ reopened exclusively, because an exclusive open is refused while
        // another connection is open.
        b_.reset();
        a_->close();
        a_->setExclusive(true);
        a_->open();
        // This write is committed before the guard exists, so the readers must count it: 3 seeded
        // rows plus 40 makes 4.
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('40')"));
        {
            // The guard is built outside any transaction of a_'s;
            // readersBesideNotInsideTransaction shows it is unavailable inside one.
            ReadersBeside beside(*a_);
            QVERIFY(beside.available());
            a_->startTransaction();
            // The Linhas row stays uncommitted while the readers run, so each must count 0 Linhas
            // rows.
            a_->execSQL(QStringLiteral("INSERT INTO Linhas (Grupo) VALUES ('por gravar')"));
            // Each thread writes only its own slot i of these arrays, and the main thread reads
            // them only after join, so no slot is shared while running.
            qint64 contas[3] = {}, linhas[3] = {};
            int leitura[3] = {}, escrita[3] = {};
            std::vector<std::thread> threads;
            for (int i = 0; i < 3; ++i)
                threads.emplace_back([&, i] {
                    // Every reader is a TDatabase made, opened and used on its own thread.
                    TDatabase reader;
                    leitura[i] = nativeOf([&] {
                        beside.open(reader);
                        contas[i] = reader.selectValue(QStringLiteral("SELECT COUNT(*) FROM Contas")).toInt64();
                        linhas[i] = reader.selectValue(QStringLiteral("SELECT COUNT(*) FROM Linhas")).toInt64();
                    });
                    // The write must fail with some code, anything but 1; the readers may read
                    // only.
                    escrita[i] = nativeOf([&] { reader.execSQL(QStringLiteral("DELETE FROM Contas")); });
                });
            for (std::thread &t : threads)
                t.join();
            // The commit comes only after every thread has joined, so all reads happened while
            // a_'s write transaction was open.
            a_->commit();
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(leitura[i], 1);
                QCOMPARE(contas[i], 4);
                QCOMPARE(linhas[i], 0);
                QVERIFY(escrita[i] != 1);
            }
        }
        // After the guard ends, the connection's locking mode must be exclusive again.
        QCOMPARE(a_->selectValue(QStringLiteral("PRAGMA main.locking_mode")).toString(), QStringLiteral("exclusive"));
        // A fresh write re-takes the file. A plain read-only SQLite connection then gets
        // SQLITE_BUSY on its first read, showing the lock is back as before.
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('50')"));
        sqlite3 *outro = nullptr;
        sqlite3_open_v2(QFile::encodeName(file_).constData(), &outro, SQLITE_OPEN_READONLY, nullptr);
        QCOMPARE(sqlite3_exec(outro, "SELECT COUNT(*) FROM Contas", nullptr, nullptr, nullptr), SQLITE_BUSY);
        sqlite3_close(outro);
    }

    // Inside a transaction of the owner's, whose work the readers would not see, there are none.
    void readersBesideNotInsideTransaction()
    {
        // a_'s own transaction holds uncommitted work the readers could not see, so no reader is
        // offered. Opening one must fail and leave the reader unconnected.
        a_->startTransaction();
        ReadersBeside beside(*a_);
        QVERIFY(!beside.available());
        TDatabase reader;
        QVERIFY(nativeOf([&] { beside.open(reader); }) != 1);
        QVERIFY(!reader.connected());
        a_->rollback();
    }

    // A reader that meets a lock fails with -13 at once: the owner, exclusive and written, still
    // holds the file through a statement of its own that is running.
    void readerBesideMeetsLock()
    {
        // As in readersBesideReadWhatIsCommitted, a_ becomes exclusive and writes, so SQLite keeps
        // the file locked.
        b_.reset();
        a_->close();
        a_->setExclusive(true);
        a_->open();
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('40')"));
        // The statement is stepped once and left running; it keeps the connection reading while
        // the reader tries the file.
        TStatement running(*a_, "SELECT Codigo FROM Contas", TStatement::Prepare::Own);
        QVERIFY(running.step());
        ReadersBeside beside(*a_);
        QVERIFY(beside.available());
        int native = 1;
        // The thread is joined at once. The test only needs the reader on a thread of its own, and
        // native is read after the join.
        std::thread([&] {
            TDatabase reader;
            native = nativeOf([&] {
                beside.open(reader);
                reader.selectValue(QStringLiteral("SELECT COUNT(*) FROM Contas"));
            });
        }).join();
        QCOMPARE(native, int(dbeFileLocked));
    }

    // A file that fails to open leaves no presence lock behind: an exclusive open then works.
    void failedOpenReleasesPresenceLock()
    {
        // Connections are dropped so nothing but the failing open touches the file.
        a_.reset();
        b_.reset();
        const QString good = folder_->filePath(QStringLiteral("boa.abs"));
        // A sound copy is kept to put back under the same name after the failure.
        QVERIFY(QFile::copy(file_, good));
        {
            QFile f(file_);
            // The file is replaced by 4096 non-database bytes, so opening it must fail.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        }
        TDatabase bad(file_);
        QVERIFY(nativeOf([&] { bad.open(); }) != 1);
        QVERIFY(!bad.connected());
        // The sound file goes back under the same name. A presence lock left by the failed open
        // would now make the exclusive open below fail.
        QVERIFY(QFile::remove(file_));
        QVERIFY(QFile::copy(good, file_));
        TDatabase ex(file_);
        ex.setExclusive(true);
        ex.open();
        QVERIFY(ex.connected());
        // The same object that failed earlier is refused while the other holds the file
        // exclusively, and then opens once it is closed.
        QCOMPARE(nativeOf([&] { bad.open(); }), int(dbeFileLocked));   // refused while held exclusively
        ex.close();
        bad.open();   // and free again once closed
        QVERIFY(bad.connected());
        // A folder that does not exist is no file in use by another.
        TDatabase nowhere(folder_->filePath(QStringLiteral("nao/existe.abs")));
        // Even with creation asked for, a missing folder gives dbeOther, not the lock code, so
        // callers do not report it as a file in use.
        QCOMPARE(nativeOf([&] { nowhere.open(true); }), int(dbeOther));
    }

    void busyWriterIsMinus13()
    {
        // a_'s transaction takes the write lock at once. b_ cannot begin one of its own, and a
        // post without one is refused with the lock code when it tries to write.
        a_->startTransaction();
        QCOMPARE(nativeOf([&] { b_->startTransaction(); }), int(dbeFileLocked));
        auto other = contas(b_.get());
        QVERIFY(other->findKey(QStringLiteral("10")));
        other->edit();
        other->fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("x"));
        QCOMPARE(nativeOf([&] { other->post(); }), int(dbeFileLocked));
        // cancel leaves the failed edit before a_ rolls back; a_ must then be out of its
        // transaction.
        other->cancel();
        a_->rollback();
        QVERIFY(!a_->inTransaction());
    }

    void rollbackUndoesAndCursorRecovers()
    {
        // The row 25 is inserted inside a transaction, and the cursor counts it: 4 rows.
        auto t = contas(a_.get());
        a_->startTransaction();
        addConta(*t, QStringLiteral("25"));
        QCOMPARE(t->recordCount(), 4);
        a_->rollback();
        // After the rollback the cursor may still hold 25 in its order. Walking first to end must
        // skip it and give exactly the three committed codes.
        t->first();
        QStringList codes;
        for (; !t->eof(); t->next())
            codes << t->fieldByName(QStringLiteral("Codigo")).asString();
        QCOMPARE(codes, (QStringList{"10", "20", "30"}));   // the vanished row is skipped
    }

    void masterDetailFollows()
    {
        // The detail's index begins with Grupo, the column matched to the master's Codigo. The
        // master starts on its first row, 10.
        auto grupos = contas(a_.get());
        TTable linhas(a_.get(), QStringLiteral("Linhas"));
        linhas.setIndexName(QStringLiteral("ixGrupo"));
        linhas.setMasterSource(grupos.get(), QStringLiteral("Codigo"));
        linhas.open();
        // Only Num is set, so Grupo comes from the master's current row, and the count below
        // checks that. Num goes 3, 2, 1, so index order later puts 1 first.
        for (int n = 1; n <= 3; ++n) {   // detail rows of the current master "10"
            linhas.insert();
            linhas.fieldByName(QStringLiteral("Num")).setAsInteger(4 - n);
            linhas.post();
        }
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT count(*) FROM Linhas WHERE Grupo = '10'")).toInt64(), 3);
        // A row for master 30 is written with plain SQL; the detail must find it when the master
        // reaches 30.
        a_->execSQL(QStringLiteral("INSERT INTO Linhas VALUES ('30', 1, 'x')"), DbValues{});
        grupos->next();   // "20": no lines
        QCOMPARE(linhas.recordCount(), 0);
        QVERIFY(linhas.eof());
        grupos->next();   // "30"
        QCOMPARE(linhas.recordCount(), 1);
        QCOMPARE(linhas.fieldByName(QStringLiteral("Texto")).asString(), QStringLiteral("x"));
        // Back on 10 the detail holds its three rows again, and its first row is Num 1 by index
        // order, not by insertion order.
        QVERIFY(grupos->findKey(QStringLiteral("10")));
        QCOMPARE(linhas.recordCount(), 3);
        QCOMPARE(linhas.fieldByName(QStringLiteral("Num")).asInteger(), 1);   // in index order

        // A query follows the master through a parameter of the master field's name.
        TQuery q(a_.get());
        // The parameter :Codigo matches the master field's name, so it takes the master's current
        // code. For master 10 the count is 3; after last, on 30, it is 1.
        q.setSQL(QStringLiteral("SELECT count(*) AS n FROM Linhas WHERE Grupo = :Codigo"));
        q.setMasterSource(grupos.get(), QStringLiteral("Codigo"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 3);
        grupos->last();
        QCOMPARE(q.field(0).asInteger(), 1);
        // While the master's controls are disabled the detail stays; enabling brings it along.
        grupos->disableControls();
        // While the master's controls are disabled the query keeps the result for 30. Enabling
        // them makes it follow the master's current row, 10.
        QVERIFY(grupos->findKey(QStringLiteral("10")));
        QCOMPARE(q.field(0).asInteger(), 1);
        grupos->enableControls();
        QCOMPARE(q.field(0).asInteger(), 3);
    }

    // A detail whose master has no row holds no rows, and no search reaches past the link.
    void detailOfEmptyMasterFindsNothing()
    {
        // Detail rows exist for 10 and 20, so any search that ignored the empty master would find
        // one.
        a_->execSQL(QStringLiteral("INSERT INTO Linhas VALUES ('10', 1, 'a'), ('20', 2, 'b')"), DbValues{});
        auto grupos = contas(a_.get());
        // No code lies between 90 and 99, so the master has no current row to link on.
        grupos->setRange({QStringLiteral("90")}, {QStringLiteral("99")});   // no master row
        QVERIFY(grupos->isEmpty());
        TTable linhas(a_.get(), QStringLiteral("Linhas"));
        linhas.setIndexName(QStringLiteral("ixGrupo"));
        linhas.setMasterSource(grupos.get(), QStringLiteral("Codigo"));
        linhas.open();
        QCOMPARE(linhas.recordCount(), 0);
        // findKey takes the full composite key (Grupo, Num), which exists in the file, and must
        // still miss.
        QVERIFY(!linhas.findKey(DbValues{QStringLiteral("10"), 1}));
        QVERIFY(!linhas.locate(QStringLiteral("Texto"), {QStringLiteral("b")}));
        // findNearest also finds nothing: the cursor is at its end with no row id, reported as 0.
        linhas.findNearest({QStringLiteral("10")});
        QVERIFY(linhas.eof());
        QCOMPARE(linhas.rowId(), int64_t(0));
    }

    void findNearestOrder_data()
    {
        // Codes are text, so the order is 1, 11, 12, 2, 21. Seeking 115 falls between 11 and 12
        // and lands on 12. Seeking 3 passes every code and lands on the last row, 21, not past the
        // end.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("between") << "115" << "12";
        QTest::newRow("exact") << "2" << "2";
        QTest::newRow("before all") << "0" << "1";
        QTest::newRow("after all: last row") << "3" << "21";
        QTest::newRow("prefix") << "1" << "1";
    }
    void findNearestOrder()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The seed rows are removed so only the five codes below decide the order.
        a_->execSQL(QStringLiteral("DELETE FROM Contas"), DbValues{});
        auto t = contas(a_.get());
        for (const char *c : {"21", "12", "1", "2", "11"})
            addConta(*t, QString::fromLatin1(c));
        t->findNearest({key});
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), expected);
        QVERIFY(!t->eof());
        // and the cursor moves on from there in code order
        const QStringList order{"1", "11", "12", "2", "21"};
        // recNo counts from 1. For example, 12 sits at index 2 of the order, so recNo must be 3
        // and the next row 2. The last row, 21, must reach the end on next.
        const int at = int(order.indexOf(expected));
        QCOMPARE(t->recNo(), at + 1);
        t->next();
        QCOMPARE(t->eof(), at == order.size() - 1);
        if (!t->eof())
            QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), order[at + 1]);
    }

    // A composite order with a descending column: the first key at or after the one sought.
    void findNearestDescending_data()
    {
        // The index runs by Num rising and Ano falling: 3/2024, 5/2025, 5/2024, 5/2021, 7/2020,
        // 7/2019. Seeking 5/2022 passes 5/2024 and lands on 5/2021. 5/1990 and 6 alone land on
        // 7/2020, and 9 on the last row.
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("ano");   // 0: the company alone
        QTest::addColumn<QString>("expected");
        QTest::newRow("year held") << 5 << 2024 << "5/2024";
        QTest::newRow("year missing: the older next") << 5 << 2022 << "5/2021";
        QTest::newRow("newer than all: the newest") << 5 << 2030 << "5/2025";
        QTest::newRow("older than all: next company") << 5 << 1990 << "7/2020";
        QTest::newRow("company alone") << 6 << 0 << "7/2020";
        QTest::newRow("beyond the last: last row") << 9 << 0 << "7/2019";
    }
    void findNearestDescending()
    {
        QFETCH(int, num);
        QFETCH(int, ano);
        QFETCH(QString, expected);
        // The rows are inserted out of order, so only the index can give the order checked below.
        a_->execSQL(QStringLiteral("INSERT INTO Anos VALUES (5, 2021), (5, 2025), (7, 2019), (5, 2024), (7, 2020), (3, 2024)"), DbValues{});
        TTable t(a_.get(), QStringLiteral("Anos"));
        t.setIndexName(QStringLiteral("ixNumAno"));
        t.open();
        // With ano 0 only the first index column is given, the company alone.
        t.findNearest(ano ? DbValues{num, ano} : DbValues{num});
        QCOMPARE(QStringLiteral("%1/%2").arg(t.fieldByName(QStringLiteral("Num")).asInteger()).arg(t.fieldByName(QStringLiteral("Ano")).asInteger()),
                 expected);
        const QString here = expected;
        t.next();   // and the cursor goes on from there in the index order
        const QStringList order{"3/2024", "5/2025", "5/2024", "5/2021", "7/2020", "7/2019"};
        const int at = int(order.indexOf(here));
        QCOMPARE(t.eof(), at == order.size() - 1);
        if (!t.eof())
            QCOMPARE(QStringLiteral("%1/%2").arg(t.fieldByName(QStringLiteral("Num")).asInteger()).arg(t.fieldByName(QStringLiteral("Ano")).asInteger()),
                     order[at + 1]);
    }

    // The engine's codes on every path of a change, with and without a transaction of one's own.
    void nativeCodesOnEveryPath_data()
    {
        // ownTransaction puts b_ in a transaction of its own; otherWrites has a_ hold one, which
        // blocks b_'s writes.
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("ownTransaction");
        QTest::addColumn<bool>("otherWrites");
        QTest::addColumn<int>("expected");
        for (bool own : {false, true}) {
            const char *tx = own ? " in a transaction" : "";
            QTest::addRow("insert, duplicate%s", tx) << "insert-dup" << own << false << int(dbeDuplicateKey);
            QTest::addRow("edit to a held key%s", tx) << "edit-dup" << own << false << int(dbeDuplicateKey);
            // The other-writer cases appear only without b_'s own transaction: with it, b_ already
            // holds the file and a_ could not start.
            if (!own) {   // a transaction of one's own keeps the others out
                QTest::addRow("insert, other writing%s", tx) << "insert" << own << true << int(dbeFileLocked);
                QTest::addRow("edit, other writing%s", tx) << "edit" << own << true << int(dbeFileLocked);
                QTest::addRow("delete, other writing%s", tx) << "delete" << own << true << int(dbeFileLocked);
            }
        }
    }
    void nativeCodesOnEveryPath()
    {
        QFETCH(QString, op);
        QFETCH(bool, ownTransaction);
        QFETCH(bool, otherWrites);
        QFETCH(int, expected);
        // The cursor works on b_, the connection the codes are checked on; a_ is only the
        // competing writer.
        auto t = contas(b_.get());
        if (ownTransaction)
            b_->startTransaction();
        if (otherWrites)
            a_->startTransaction();
        const int code = nativeOf([&] {
            if (op.startsWith(QLatin1String("insert"))) {
                t->insert();
                // 20 exists, so "insert-dup" must give the duplicate-key code. 77 is new, so plain
                // "insert" can fail only on the other's lock.
                t->fieldByName(QStringLiteral("Codigo")).setAsString(op == QLatin1String("insert-dup") ? QStringLiteral("20") : QStringLiteral("77"));
                t->post();
            } else if (op.startsWith(QLatin1String("edit"))) {
                QVERIFY(t->findKey(QStringLiteral("10")));
                t->edit();
                // Changing 10 to 30 clashes with the existing 30. Changing it to 11 clashes with
                // nothing and can fail only on the lock.
                t->fieldByName(QStringLiteral("Codigo")).setAsString(op == QLatin1String("edit-dup") ? QStringLiteral("30") : QStringLiteral("11"));
                t->post();
            } else {
                QVERIFY(t->findKey(QStringLiteral("10")));
                t->deleteRecord();
            }
        });
        QCOMPARE(code, expected);
        // cancel clears whatever insert or edit state the failure left, whichever operation ran.
        t->cancel();
        QCOMPARE(b_->inTransaction(), ownTransaction);   // the failed change leaves one's transaction usable
        if (ownTransaction) {
            // Row 88 is written and committed in the same transaction after the failure, proving
            // the failure left it usable.
            addConta(*t, QStringLiteral("88"));
            b_->commit();
        }
        // a_'s transaction is released, so the final read is not blocked by it.
        if (otherWrites)
            a_->rollback();
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT group_concat(Codigo) FROM (SELECT Codigo FROM Contas ORDER BY Codigo)")).toString(),
                 ownTransaction ? QStringLiteral("10,20,30,88") : QStringLiteral("10,20,30"));
    }

    void caseInsensitiveOrderAndLocate()
    {
        // In name order the seed rows come first: their names are the codes 10, 20 and 30, and
        // digits sort before letters.
        auto t = contas(a_.get(), QStringLiteral("ixNome"));
        for (const auto &[c, n] : {std::pair{"40", "Óscar"}, {"41", "ana"}, {"42", "Bruno"}, {"43", "óscar b"}})
            addConta(*t, QString::fromLatin1(c), QString::fromUtf8(n));
        // The name index folds case beyond ASCII: ÓSCAR finds Óscar, code 40, and not "óscar b".
        QVERIFY(t->findKey(QStringLiteral("ÓSCAR")));
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("40"));
        // The two flags are caseInsensitive and then partialKey. BRU with both set finds Bruno;
        // the same prefix with case sensitivity finds nothing. Without partialKey, "ÓSCAR B" must
        // match the whole name.
        QVERIFY(t->locate(QStringLiteral("Nome"), {QStringLiteral("ÓSCAR B")}, {true, false}));
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("43"));
        QVERIFY(t->locate(QStringLiteral("Nome"), {QStringLiteral("BRU")}, {true, true}));
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("42"));
        QVERIFY(!t->locate(QStringLiteral("Nome"), {QStringLiteral("BRU")}, {false, true}));
        // locate positions the cursor in the name order: after "ana" the next row is "Bruno".
        t->first();
        QCOMPARE(t->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("10"));
        QVERIFY(t->locate(QStringLiteral("Nome"), {QStringLiteral("ana")}));
        t->next();
        QCOMPARE(t->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Bruno"));
    }

    // A query's locate takes values as a table's does: money, booleans and dates in any form.
    void queryLocateConvertsValues_data()
    {
        // Row 20 holds Valor 125000 units, which is 12.5. The query's locate must turn a real,
        // comma-decimal text, "True" and a QDate into the stored forms, as a table's locate does.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("money as a real") << "Valor" << QVariant(12.5);
        QTest::newRow("money as text") << "Valor" << QVariant(QStringLiteral("12,50"));
        QTest::newRow("boolean as text") << "Activa" << QVariant(QStringLiteral("True"));
        QTest::newRow("date") << "Data" << QVariant(QDate(2024, 3, 1));
    }
    void queryLocateConvertsValues()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        a_->execSQL(QStringLiteral("UPDATE Contas SET Valor = 125000, Activa = 1, Data = '2024-03-01' WHERE Codigo = '20'"), DbValues{});
        TQuery q(a_.get());
        q.setSQL(QStringLiteral("SELECT Codigo, Valor, Activa, Data FROM Contas ORDER BY Codigo"));
        q.open();
        QVERIFY(q.locate(field, {DbValue::fromVariant(value)}));
        QCOMPARE(q.field(0).asString(), QStringLiteral("20"));
    }

    void refreshKeepsRow()
    {
        // Row 20 is second of three. Two codes that sort before it are then inserted by the other
        // connection.
        auto t = contas(a_.get());
        QVERIFY(t->findKey(QStringLiteral("20")));
        QCOMPARE(t->recNo(), 2);
        b_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('01'), ('02')"), DbValues{});
        // refresh stays on row 20, now fourth of five.
        t->refresh();
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("20"));
        QCOMPARE(t->recNo(), 4);
        QCOMPARE(t->recordCount(), 5);
        b_->execSQL(QStringLiteral("DELETE FROM Contas WHERE Codigo = '20'"), DbValues{});
        // With row 20 deleted, refresh lands on the row that now holds its place in the order, 30.
        t->refresh();   // gone: the row now at its place
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("30"));
    }

    void insertTakesItsPlaceInOrder()
    {
        // The new row 15 sits between 10 and 20, so the cursor stands on it at recNo 2.
        auto t = contas(a_.get());
        addConta(*t, QStringLiteral("15"));
        QCOMPARE(t->recNo(), 2);
        t->next();
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("20"));
        // Changing the key of row 20 to 99 moves it to the end: 10, 15, 30, 99, so recNo is 4.
        t->edit();   // a key change moves the row
        t->fieldByName(QStringLiteral("Codigo")).setAsString(QStringLiteral("99"));
        t->post();
        QCOMPARE(t->recNo(), 4);
        QVERIFY(t->findKey(QStringLiteral("15")));
        // Deleting 15 leaves the cursor on the row that followed it, 30, with three rows in all.
        t->deleteRecord();
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("30"));
        QCOMPARE(t->recordCount(), 3);
        // Many rows posted at once: the order is read afresh.
        for (int i = 12; i >= 1; --i)
            addConta(*t, QStringLiteral("4%1").arg(i, 2, 10, QLatin1Char('0')));
        // The twelve codes were posted from 412 down to 401; the cursor stands on the last posted,
        // 401, at recNo 3 after 10 and 30.
        QCOMPARE(t->recNo(), 3);   // 10, 30, 401, ... 412, 99
        QStringList codes;
        for (t->first(); !t->eof(); t->next())
            codes << t->fieldByName(QStringLiteral("Codigo")).asString();
        // Comparing with a sorted copy checks the walk follows code order; 3 + 12 = 15 rows.
        QStringList sorted = codes;
        sorted.sort();
        QCOMPARE(codes, sorted);
        QCOMPARE(codes.size(), 15);
    }

    // A cursor that reads its row ids two at a time behaves as one that read them all.
    void piecewiseReading()
    {
        // Nine rows, codes 10 to 90, written by plain SQL so the cursor reads them all from the
        // file.
        a_->execSQL(QStringLiteral("DELETE FROM Contas"), DbValues{});
        for (int i = 1; i <= 9; ++i)
            a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES (?)"), {QStringLiteral("%1").arg(i * 10)});
        TTable t(a_.get(), QStringLiteral("Contas"));
        t.setIndexName(QStringLiteral("ixCodigo"));
        // The cursor fetches row ids two at a time instead of all at once; piecewiseWithTies uses
        // 0 for the all-at-once reading.
        t.setRowsPerFetch(2);
        t.open();
        auto codes = [&] {
            QStringList c;
            for (t.first(); !t.eof(); t.next())
                c << t.fieldByName(QStringLiteral("Codigo")).asString();
            return c;
        };
        QCOMPARE(codes().size(), 9);
        t.refresh();
        // After refresh only the first piece is read, so finding 70 must reach beyond it. recNo 8
        // for the next row, 80, still counts every row before it.
        QVERIFY(t.findKey(QStringLiteral("70")));   // beyond the rows read so far
        t.next();
        QCOMPARE(t.fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("80"));
        QCOMPARE(t.recNo(), 8);
        t.refresh();
        QCOMPARE(t.fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("80"));
        // The cursor is reopened, so the changes below meet a cursor that has read only its first
        // piece.
        t.close();
        t.open();
        // 75 falls beyond the rows read so far, while 05 falls before them. The other connection's
        // 85 arrives without the cursor being told.
        addConta(t, QStringLiteral("75"));   // posted past the rows read: comes in its place
        addConta(t, QStringLiteral("05"));   // and before them
        b_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('85')"), DbValues{});
        // Deleting 50 leaves the cursor on 60. The full walk then counts 9 + 2 + 1 - 1 = 11 rows
        // in code order.
        QVERIFY(t.findKey(QStringLiteral("50")));
        t.deleteRecord();
        QCOMPARE(t.fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("60"));
        QCOMPARE(codes(), (QStringList{"05", "10", "20", "30", "40", "60", "70", "75", "80", "85", "90"}));
        QCOMPARE(t.recordCount(), 11);
        // The end is reached through the unread pieces; last is 90 and the one before it is 85.
        t.last();
        t.prior();
        QCOMPARE(t.fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("85"));
    }

    // Keys repeated across the pieces, and NULL keys, in the same order as read at once.
    void piecewiseWithTies_data()
    {
        // Piece sizes of 1, 2 and 3 make the pieces break inside runs of equal keys.
        QTest::addColumn<int>("perFetch");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void piecewiseWithTies()
    {
        QFETCH(int, perFetch);
        // Twelve rows: (A, 1) five times and (B, 2) three times, plus NULL in one column or both.
        a_->execSQL(QStringLiteral("INSERT INTO Linhas (Grupo, Num) VALUES ('A', 1), ('A', 1), ('A', 1), (NULL, 1), ('A', NULL),"
                                   "('B', 2), ('A', 1), (NULL, NULL), ('A', 2), ('B', 2), ('B', 2), ('A', 1)"), DbValues{});
        // Opens a fresh cursor fetching n row ids per piece and lists the row ids in its order.
        auto ids = [&](int n) {
            TTable t(a_.get(), QStringLiteral("Linhas"));
            t.setIndexName(QStringLiteral("ixGrupo"));
            t.setRowsPerFetch(n);
            t.open();
            QList<int64_t> out;
            for (; !t.eof(); t.next())
                out << t.rowId();
            return out;
        };
        // 0 reads every row id at once; that order is the reference the piecewise reading must
        // match exactly, tied keys included.
        const QList<int64_t> all = ids(0);
        QCOMPARE(all.size(), 12);
        QCOMPARE(ids(perFetch), all);
    }

    void filterAndRange()
    {
        // Codes 11, 12 and 21 join 10, 20 and 30, making six rows.
        auto t = contas(a_.get());
        for (const char *c : {"11", "12", "21"})
            addConta(*t, QString::fromLatin1(c));
        // A query over the table under the cursor's condition counts the rows the cursor reads.
        const auto contarComo = [this](const TTable &t) {
            QByteArray sql = "SELECT COUNT(*) FROM Contas";
            if (!t.rowsCondition().isEmpty())
                sql += " WHERE " + t.rowsCondition().toUtf8();
            TStatement q(*a_, sql, TStatement::Prepare::Own);
            q.bindInOrder(t.rowsConditionParams());
            return q.step() ? int(q.toInt64(0)) : -1;
        };
        QCOMPARE(contarComo(*t), 6);
        // The filter keeps codes whose first character is "1", 10, 11 and 12, with both its length
        // and its text bound as parameters.
        t->setFilter(QStringLiteral("substr(Codigo, 1, ?) = ?"), {1, QStringLiteral("1")});
        t->setFiltered(true);
        QCOMPARE(t->recordCount(), 3);   // 10, 11, 12
        QVERIFY(!t->findKey(QStringLiteral("20")));
        // With the filter still on, the range 12 to 21 leaves only 12.
        t->setRange({QStringLiteral("12")}, {QStringLiteral("21")});
        QCOMPARE(t->recordCount(), 1);   // 12
        QCOMPARE(contarComo(*t), 1);
        // Without the filter the range alone gives 12, 20 and 21.
        t->setFiltered(false);
        QCOMPARE(contarComo(*t), 3);
        QStringList codes;
        for (t->first(); !t->eof(); t->next())
            codes << t->fieldByName(QStringLiteral("Codigo")).asString();
        QCOMPARE(codes, (QStringList{"12", "20", "21"}));
        t->cancelRange();
        QCOMPARE(t->recordCount(), 6);
        // A range ends when the order changes: its values belong to the old order's fields.
        t->setRange({QStringLiteral("12")}, {QStringLiteral("21")});
        // Changing the order ends the range, so all six rows come back.
        t->setIndexName(QStringLiteral("ixNome"));
        QCOMPARE(t->recordCount(), 6);
        // Setting the same order again does not clear the range. In name order 12 to 21 gives
        // three rows, because every Nome here equals its code.
        t->setIndexName(QStringLiteral("ixNome"));   // the same order keeps one
        t->setRange({QStringLiteral("12")}, {QStringLiteral("21")});
        t->setIndexName(QStringLiteral("ixNome"));
        QCOMPARE(t->recordCount(), 3);
    }

    // A query's filter holds whatever comments and blanks its SQL or the filter end with.
    void queryFilterAfterComments_data()
    {
        // Trailing comments, semicolons and blanks in the query, or a trailing comment in the
        // filter, must not swallow or break the combined condition.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("filter");
        QTest::newRow("plain") << "SELECT Codigo FROM Contas ORDER BY Codigo" << "Codigo > ?";
        QTest::newRow("sql ends with a comment") << "SELECT Codigo FROM Contas ORDER BY Codigo -- por código" << "Codigo > ?";
        QTest::newRow("sql ends with ; and blanks") << "SELECT Codigo FROM Contas ORDER BY Codigo;  \n" << "Codigo > ?";
        QTest::newRow("filter ends with a comment") << "SELECT Codigo FROM Contas ORDER BY Codigo" << "Codigo > ? -- maior";
    }
    void queryFilterAfterComments()
    {
        QFETCH(QString, sql);
        QFETCH(QString, filter);
        TQuery q(a_.get());
        q.setSQL(sql);
        // The filter keeps codes above 10, so the query yields 20 and 30.
        q.setFilter(filter, {QStringLiteral("10")});
        q.setFiltered(true);
        q.open();
        QStringList codes;
        for (; !q.eof(); q.next())
            codes << q.field(0).asString();
        QCOMPARE(codes, (QStringList{"20", "30"}));
        // A table's filter alike.
        auto t = contas(a_.get());
        // The same filter text on a table, with 20: only 30 remains, and 20 cannot be found.
        t->setFilter(filter, {QStringLiteral("20")});
        t->setFiltered(true);
        QCOMPARE(t->recordCount(), 1);
        QVERIFY(!t->findKey(QStringLiteral("20")));
    }

    // Rows posted or deleted in a cursor with a range, a filter or a master keep to its conditions.
    void conditionsHoldAfterChanges_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("range") << "range";
        QTest::newRow("filter") << "filter";
        QTest::newRow("master") << "master";
    }
    void conditionsHoldAfterChanges()
    {
        QFETCH(QString, condition);
        // Two lines belong to group 10 and one to group 20, so each condition below shows 10/1 and
        // 10/3.
        a_->execSQL(QStringLiteral("INSERT INTO Linhas VALUES ('10', 1, 'a'), ('10', 3, 'c'), ('20', 1, 'x')"), DbValues{});
        auto grupos = contas(a_.get());
        TTable t(a_.get(), QStringLiteral("Linhas"));
        t.setIndexName(QStringLiteral("ixGrupo"));
        if (condition == QLatin1String("master"))
            t.setMasterSource(grupos.get(), QStringLiteral("Codigo"));   // on "10"
        // One row id per piece, so inserts land past what has been read.
        t.setRowsPerFetch(1);
        t.open();
        if (condition == QLatin1String("range"))
            t.setRange({QStringLiteral("10")}, {QStringLiteral("10")});
        if (condition == QLatin1String("filter")) {
            t.setFilter(QStringLiteral("Grupo = ?"), {QStringLiteral("10")});
            t.setFiltered(true);
        }
        auto rows = [&] {
            QStringList out;
            for (t.first(); !t.eof(); t.next())
                out << t.fieldByName(QStringLiteral("Grupo")).asString() + QLatin1Char('/') + t.fieldByName(QStringLiteral("Num")).asString();
            return out;
        };
        QCOMPARE(rows(), (QStringList{"10/1", "10/3"}));
        t.insert();   // inside: takes its place
        t.fieldByName(QStringLiteral("Grupo")).setAsString(QStringLiteral("10"));
        t.fieldByName(QStringLiteral("Num")).setAsInteger(2);
        t.post();
        // The new 10/2 takes its place between 10/1 and 10/3.
        QCOMPARE(t.recNo(), 2);
        // The master case skips the insert outside; range and filter must accept the row 30/1 into
        // the file but not show it.
        if (condition != QLatin1String("master")) {
            t.insert();   // outside: not shown
            t.fieldByName(QStringLiteral("Grupo")).setAsString(QStringLiteral("30"));
            t.fieldByName(QStringLiteral("Num")).setAsInteger(1);
            t.post();
        }
        // Three rows shown, though the range and filter cases hold a fourth in the file.
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(rows(), (QStringList{"10/1", "10/2", "10/3"}));
        t.last();
        // Deleting 10/3, the last row, leaves the cursor on the new last, 10/2.
        t.deleteRecord();   // the last: the cursor stays on the new last
        QCOMPARE(t.fieldByName(QStringLiteral("Num")).asInteger(), 2);
        t.first();
        // Moving 10/1 to group 20 puts it outside every condition, so only 10/2 stays.
        t.edit();   // moved out by a change of its group
        t.fieldByName(QStringLiteral("Grupo")).setAsString(QStringLiteral("20"));
        t.post();
        QCOMPARE(rows(), (QStringList{"10/2"}));
    }

    void workTableSurvivesReconnect()
    {
        // The work table lives in the schema named memory, which other connections share. Both
        // names are dropped first so nothing left from earlier work changes the count.
        a_->execSQL(QStringLiteral("DROP TABLE IF EXISTS memory.NewTable1; DROP TABLE IF EXISTS memory.NewTable9;"
                                   "CREATE TABLE memory.NewTable1 (Conta VARCHAR(15), Valor CURRENCY DEFAULT 0);"
                                   "CREATE INDEX memory.NewTable1_ixOrdem ON NewTable1 (Conta);"));
        TTable w(a_.get(), QStringLiteral("NewTable1"));
        w.setIndexName(QStringLiteral("ixOrdem"));
        w.open();
        w.insert();
        w.fieldByName(QStringLiteral("Conta")).setAsString(QStringLiteral("211"));
        w.post();
        // Closing the connection closes the cursor on it. The table and its row outlive the
        // reconnect, and Valor comes back as 0 from its default.
        a_->close();
        QVERIFY(!w.active());
        a_->open();
        w.open();
        QCOMPARE(w.recordCount(), 1);
        QCOMPARE(w.fieldByName(QStringLiteral("Valor")).asCurrency(), Montante());
        QVERIFY(b_->tableExists(QStringLiteral("NewTable1")));   // one space for every connection
        // The table is dropped through a_ with its schema named; b_ then no longer sees it.
        a_->deleteTable(QStringLiteral("memory.NewTable1"));
        QVERIFY(!b_->tableExists(QStringLiteral("NewTable1")));
    }

    void moneyIsExact()
    {
        auto t = contas(a_.get());
        QVERIFY(t->findKey(QStringLiteral("10")));
        t->edit();
        // The float 0.1 + 0.2, slightly above 0.3, must become exactly 3000 units.
        t->fieldByName(QStringLiteral("Valor")).setAsFloat(0.1 + 0.2);
        QCOMPARE(t->fieldByName(QStringLiteral("Valor")).asCurrency().unidades(), 3000);
        // The text uses "." for thousands and "," for decimals, giving -12345678 units in the
        // file. asString gives it back as "-1234.5678", with a point and no grouping.
        t->fieldByName(QStringLiteral("Valor")).setAsString(QStringLiteral("-1.234,5678"));
        t->post();
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT Valor FROM Contas WHERE Codigo = '10'")).toInt64(), -12345678);
        QCOMPARE(t->fieldByName(QStringLiteral("Valor")).asString(), QStringLiteral("-1234.5678"));

        // A million amounts in steps of 0.0001, summed by SQL.
        a_->execSQL(QStringLiteral("CREATE TABLE Mov (MovValor CURRENCY)"), DbValues{});
        // A million rows written in one transaction, each holding (i % 10007) + 1 units, from 1 to
        // 10007.
        a_->startTransaction();
        a_->execSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                                   "INSERT INTO Mov SELECT (i % 10007) + 1 FROM n"), DbValues{});
        a_->commit();
        // The same sum in 64-bit C++. 99 full cycles of 10007 give 4957427772, and the last 9307
        // values add 43324085, so the total is 5000751857 units.
        int64_t expected = 0;
        for (int64_t i = 1; i <= 1000000; ++i)
            expected += (i % 10007) + 1;
        TQuery q(a_.get());
        q.setSQL(QStringLiteral("SELECT SUM(MovValor) AS Total FROM Mov"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("Total")).asCurrency().unidades(), expected);
        q.close();
        // With Total declared Currency, 5000751857 units read as the text "500075.1857", four
        // decimals and no rounding.
        q.setFieldType(QStringLiteral("Total"), TFieldType::Currency);
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("Total")).asString(), QStringLiteral("500075.1857"));
    }

    void fieldTypes()
    {
        auto t = contas(a_.get());
        t->insert();
        // Codigo is VARCHAR(5), so the longer text is cut to its first five characters.
        t->fieldByName(QStringLiteral("Codigo")).setAsString(QStringLiteral("ABCDEFG"));
        QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("ABCDE"));
        // 40000 is outside SMALLINT and refused with dbeOther; -32768, the lowest SMALLINT, is
        // accepted.
        QCOMPARE(nativeOf([&] { t->fieldByName(QStringLiteral("Qtd")).setAsInteger(40000); }), int(dbeOther));
        t->fieldByName(QStringLiteral("Qtd")).setAsInteger(-32768);
        t->fieldByName(QStringLiteral("Activa")).setAsBoolean(true);
        t->fieldByName(QStringLiteral("Data")).setAsDate(QDate(2024, 2, 29));
        t->post();
        // The file holds the date as text, the boolean as 1 and the SMALLINT as is.
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT Data || '|' || Activa || '|' || Qtd FROM Contas WHERE Codigo = 'ABCDE'")).toString(),
                 QStringLiteral("2024-02-29|1|-32768"));
        QCOMPARE(t->fieldByName(QStringLiteral("Data")).asDate(), QDate(2024, 2, 29));
        QCOMPARE(nativeOf([&] { t->fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("x")); }), int(dbeOther));   // not editing
        // A field held across a reconnect stays the cursor's field.
        TField &data = t->fieldByName(QStringLiteral("Data"));
        // The field reference is taken before the reconnect and must be the same object
        // afterwards. Code holding a field across a reconnect keeps reading the cursor's values.
        a_->close();
        a_->open();
        t->open();
        QCOMPARE(&t->fieldByName(QStringLiteral("Data")), &data);
        QVERIFY(t->findKey(QStringLiteral("ABCDE")));
        QCOMPARE(data.asDate(), QDate(2024, 2, 29));
    }

    // Two rules of the SQL layer. A double-quoted "M" is an identifier and fails, instead of
    // quietly matching a text. A script is split on semicolons outside its strings and comments,
    // and the named parameter :c reaches the statement that uses it.
    void sqlDialectGuards()
    {
        // Double-quoted text is an identifier, never a string: a stray "M" fails loudly.
        QCOMPARE(nativeOf([&] { a_->selectValue(QStringLiteral("SELECT count(*) FROM Contas WHERE Nome = \"M\"")); }), int(dbeOther));
        // A script runs statement by statement, whatever its strings and comments hold.
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo, Nome) VALUES ('50', 'a;b'); -- c;d\n"
                                   "/* ; */ UPDATE Contas SET Nome = Nome || ';' WHERE Codigo = :c;"),
                    QMap<QString, DbValue>{{QStringLiteral("c"), QStringLiteral("50")}});
        // The insert stores "a;b" whole and the update appends ";", so "a;b;" proves neither
        // semicolon inside text or comment split a statement.
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT Nome FROM Contas WHERE Codigo = ?"), {QStringLiteral("50")}).toString(),
                 QStringLiteral("a;b;"));
    }

    // Positional statements: every statement of a script runs, a script of comments is no error.
    void positionalScripts_data()
    {
        // Each ? takes the next value in order across the statements of the script: 50 and 51 make
        // 3 + 2 = 5 rows. Deleting 10 leaves 2.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("rows");   // Contas rows afterwards
        QTest::newRow("two statements") << "INSERT INTO Contas (Codigo) VALUES (?); INSERT INTO Contas (Codigo) VALUES (?)"
                                        << QStringList{"50", "51"} << 5;
        QTest::newRow("trailing blanks and comment") << "DELETE FROM Contas WHERE Codigo = ?;  \n -- fim\n  " << QStringList{"10"} << 2;
        QTest::newRow("comments only") << "-- nada a fazer\n/* mesmo nada */  " << QStringList{} << 3;
        QTest::newRow("blank") << "   \n" << QStringList{} << 3;
    }
    void positionalScripts()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        QFETCH(int, rows);
        DbValues values;
        for (const QString &p : params)
            values << p;
        a_->execSQL(sql, values);
        // A query ending in a comment still returns its value. A query of nothing but a comment
        // returns NULL instead of failing.
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT count(*) FROM Contas -- todas\n")).toInt64(), int64_t(rows));
        QVERIFY(a_->selectValue(QStringLiteral("-- nada\n")).isNull());
    }

    // A script file as an editor saves it: byte-order mark, comments, no final ";".
    void scriptFileWithByteOrderMark()
    {
        const QString path = folder_->filePath(QStringLiteral("Update.SQL"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file begins with a UTF-8 byte-order mark, uses CRLF line ends, and its last
        // statement has no ";".
        f.write("\xEF\xBB\xBF-- actualização\r\nUPDATE Contas SET Nome = 'ç' WHERE Codigo = :c;\r\n"
                "DELETE FROM Contas WHERE Codigo = '30'\r\n-- fim\r\n");
        f.close();
        TQuery q(a_.get());
        q.loadSQLFromFile(path);
        q.setParam(QStringLiteral("c"), QStringLiteral("10"));
        q.execSQL();
        // Row 10's Nome becomes "ç" and row 30 is deleted. Row 20 keeps its Nome, "20".
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT group_concat(Nome) FROM (SELECT Nome FROM Contas ORDER BY Codigo)")).toString(),
                 QStringLiteral("ç,20"));
    }

    // Values a field cannot hold are refused, never stored wrapped or clipped.
    void outOfRangeRefused_data()
    {
        // Money is kept as 64-bit units of 1/10000. 1e15 whole units is 1e19 units, just past the
        // largest 64-bit value near 9.22e18. 32768 is one past SMALLINT's top.
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("money far beyond 64 bits") << "Valor" << 1e300;
        QTest::newRow("money just beyond 64 bits") << "Valor" << 1e15;
        QTest::newRow("negative money beyond") << "Valor" << -1e15;
        QTest::newRow("smallint from float") << "Qtd" << 32768.0;
    }
    void outOfRangeRefused()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        auto t = contas(a_.get());
        QVERIFY(t->findKey(QStringLiteral("10")));
        t->edit();
        // Each value must be refused, and the record must not be marked modified.
        QCOMPARE(nativeOf([&] { t->fieldByName(field).setAsFloat(value); }), int(dbeOther));
        QVERIFY(!t->modified());
        t->cancel();
    }

    // A cached statement asked for again while it is still stepping: each use keeps its rows.
    void nestedCachedStatement()
    {
        const QByteArray sql("SELECT Codigo FROM Contas ORDER BY Codigo");
        // Asks for the same cached SQL again while it is still stepping, recursing once. The cache
        // must hand out a separate statement, or the inner walk would move the outer one.
        auto codes = [&](int depth, auto &&self) -> QStringList {
            sqlite3_stmt *st = a_->cachedStatement(sql);
            QStringList out;
            while (sqlite3_step(st) == SQLITE_ROW) {
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                if (depth > 0)
                    out << self(depth - 1, self);
            }
            // The reset after each walk returns the statement to the cache idle.
            sqlite3_reset(st);
            return out;
        };
        // The outer walk gives 10, 20 and 30, and each outer row is followed by a full inner walk:
        // "10 10 20 30 20 10 20 30 30 10 20 30".
        QCOMPARE(codes(1, codes).join(QLatin1Char(' ')), QStringLiteral("10 10 20 30 20 10 20 30 30 10 20 30"));
        // One left at its end (not reset) takes new bindings.
        sqlite3_stmt *one = a_->cachedStatement("SELECT count(*) FROM Contas WHERE Codigo > ?");
        // The statement is stepped to its end and left without a reset.
        sqlite3_bind_text(one, 1, "10", -1, SQLITE_STATIC);
        QCOMPARE(sqlite3_step(one), SQLITE_ROW);
        QCOMPARE(sqlite3_step(one), SQLITE_DONE);
        // Asking again returns the same statement. SQLite refuses to bind a stepped statement that
        // has not been reset, so SQLITE_OK shows it came back ready. Codes above 20 count 1.
        sqlite3_stmt *again = a_->cachedStatement("SELECT count(*) FROM Contas WHERE Codigo > ?");
        QCOMPARE(again, one);
        QCOMPARE(sqlite3_bind_text(again, 1, "20", -1, SQLITE_STATIC), SQLITE_OK);
        QCOMPARE(sqlite3_step(again), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(again, 0), 1);
        sqlite3_reset(again);
    }

    // The file's own limits (CHECK, NOT NULL) are refused in Portuguese, naming the column.
    void fileLimitsInPortuguese_data()
    {
        // Each statement breaks a limit of the Lim table made in fileLimitsInPortuguese: 1000
        // breaks CHECK 0..999, and NULL breaks NOT NULL on Total.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::newRow("check") << "INSERT INTO Lim VALUES (1000, 0)" << "Há um valor fora dos limites permitidos.";
        QTest::newRow("not null") << "INSERT INTO Lim VALUES (1, NULL)" << "Falta um valor obrigatório.";
    }
    // The engine's errors read in Portuguese to their end: its own English text never follows,
    // what it names (a table, a column, the text near a fault) does.
    void engineErrorsInPortuguese_data()
    {
        // Each statement fails in the engine, and the text is how the translated message must end,
        // carrying the name the engine reported.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::newRow("table") << "SELECT * FROM Nada" << "A tabela Nada não existe.";
        QTest::newRow("column") << "SELECT Nenhum FROM Contas" << "O campo Nenhum não existe.";
        QTest::newRow("syntax") << "SELEC Codigo FROM Contas" << "Erro de sintaxe junto a \"SELEC\".";
        QTest::newRow("values") << "INSERT INTO Anos VALUES (1, 2, 3)" << "O número de valores não coincide com os campos da tabela Anos.";
        QTest::newRow("unique") << "INSERT INTO Contas (Codigo) VALUES ('10')" << "Chave duplicada: já existe um registo com essa chave. (Contas.Codigo)";
    }
    void engineErrorsInPortuguese()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        // The check looks at the message's end and bans English fragments, so a translation with
        // the engine's own words appended fails.
        const QString m = messageOf([&] { a_->execSQL(sql, DbValues{}); });
        QVERIFY2(m.endsWith(text), qPrintable(m));
        QVERIFY2(!m.contains(QStringLiteral("no such")) && !m.contains(QStringLiteral("error"))
                     && !m.contains(QStringLiteral("constraint")) && !m.contains(QStringLiteral("values were")),
                 qPrintable(m));
    }

    // Every result code the engine has gives a text of ours, without the engine's words for it.
    void everyEngineCodeHasItsText()
    {
        // Result codes 1 to 28 are SQLite's primary codes. messageFor is called without a
        // connection, and the text must be non-empty, must not hold SQLite's own text for the
        // code, and must not say "database".
        QStringList ingles;
        for (int rc = 1; rc <= 28; ++rc) {
            const EDatabaseError e(0, dbinternal::messageFor(nullptr, rc, {}), rc);
            const QString motor = QString::fromUtf8(sqlite3_errstr(rc));
            if (e.message().isEmpty() || e.message().contains(motor, Qt::CaseInsensitive)
                || e.message().contains(QStringLiteral("database"), Qt::CaseInsensitive))
                ingles << QStringLiteral("%1: %2").arg(rc).arg(e.message());
        }
        QVERIFY2(ingles.isEmpty(), qPrintable(ingles.join(QLatin1Char('\n'))));
    }

    // A damaged file: its own message, and the error knows it for what it is.
    void damagedFileSaysSo()
    {
        // Both connections are closed before the file is altered under them.
        a_->close();
        b_->close();
        {
            QFile f(file_);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // 500 bytes are overwritten at offset 8 of every 1024-byte block after the first. The
            // first block is left alone, so open succeeds and the damage shows only when the table
            // is read.
            for (qint64 pos = 1024; pos + 1024 <= f.size(); pos += 1024) {
                f.seek(pos + 8);
                f.write(QByteArray(500, '\x5A'));
            }
        }
        // If the count reads without error the test fails. Otherwise the error must say the file
        // is damaged, both by fileDamaged and by the message's end.
        try {
            TDatabase db(file_);
            db.open();
            db.selectValue(QStringLiteral("SELECT COUNT(*) FROM Contas"));
            QFAIL("read");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.fileDamaged());
            QVERIFY2(e.message().endsWith(QStringLiteral("O ficheiro não é uma base de dados válida ou está danificado.")),
                     qPrintable(e.message()));
        }
    }

    void fileLimitsInPortuguese()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        // A CHECK range and a NOT NULL column give the two kinds of refusal the rows in
        // fileLimitsInPortuguese_data provoke.
        a_->execSQL(QStringLiteral("CREATE TABLE Lim (Codigo INTEGER CHECK (Codigo BETWEEN 0 AND 999), Total CURRENCY NOT NULL)"), DbValues{});
        try {
            a_->execSQL(sql, DbValues{});
            QFAIL("accepted");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.message().contains(text), qPrintable(e.message()));
            // The message must name the table, as "Lim.", or the column.
            QVERIFY2(e.message().contains(QStringLiteral("Lim.")) || e.message().contains(QStringLiteral("Codigo")), qPrintable(e.message()));
        }
    }

    void rowIdentitySurvivesCompaction()
    {
        // A copy of the shipped template file, so the test works on a real table and its indexes
        // without touching the original.
        TDatabase firma(copyTemplate(QStringLiteral("Std_SNC_Firma000.abs")));
        firma.open();
        TTable mov(&firma, QStringLiteral("PLA_MOV"));
        mov.setIndexName(QStringLiteral("ixMovMesNint"));
        mov.open();
        // The row id is not exposed as a field; rows are reached by rowId and gotoRowId.
        QVERIFY(!mov.findField(QStringLiteral("MovId")));   // the row id is not a field
        QList<int64_t> ids;
        for (int i = 0; i < 3; ++i) {
            mov.insert();
            mov.fieldByName(QStringLiteral("MovMes")).setAsInteger(1);
            mov.fieldByName(QStringLiteral("MovNint")).setAsLargeInt(100 + i);
            mov.post();
            ids << mov.rowId();
            // MovPais was never set, yet it reads "PT" once posted: the cursor shows the row as
            // the file stored it, defaults included.
            QCOMPARE(mov.fieldByName(QStringLiteral("MovPais")).asString(), QStringLiteral("PT"));
        }
        QVERIFY(mov.gotoRowId(ids[0]));
        mov.deleteRecord();
        mov.close();
        // SQLite's VACUUM may renumber row ids in tables without an INTEGER PRIMARY KEY. After
        // deleting the first row, the third row's id must still find the row with MovNint 102.
        firma.execSQL(QStringLiteral("VACUUM"));
        mov.open();
        QVERIFY(mov.gotoRowId(ids[2]));
        QCOMPARE(mov.fieldByName(QStringLiteral("MovNint")).asLargeInt(), 102);
    }

    void tableOperations()
    {
        TDatabase tpl(copyTemplate(QStringLiteral("Std_SNC_Firma000.abs")));
        tpl.open();
        // The table and its indexes are copied from the template into a_. It is then opened by a
        // lower-case name, and its row count must match the source.
        TDatabase::copyTable(tpl, QStringLiteral("PLA_GER_AO"), *a_);
        TTable ger(a_.get(), QStringLiteral("pla_ger_ao"));
        ger.setIndexName(QStringLiteral("ixPlaCon"));
        ger.open();
        const int rows = ger.recordCount();
        QCOMPARE(int64_t(rows), tpl.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER_AO")).toInt64());
        QVERIFY(ger.indexUnique());
        ger.close();
        // The rename carries the index: the renamed table opens by the same index name and keeps
        // its rows.
        a_->renameTable(QStringLiteral("PLA_GER_AO"), QStringLiteral("PLA_GER"));
        QVERIFY(!a_->tableExists(QStringLiteral("PLA_GER_AO")));
        TTable moved(a_.get(), QStringLiteral("PLA_GER"));
        moved.setIndexName(QStringLiteral("ixPlaCon"));   // the index went with the table
        moved.open();
        QCOMPARE(moved.recordCount(), rows);
        // emptyTable deletes the rows but keeps the table, which deleteTable then drops.
        moved.emptyTable();
        QCOMPARE(moved.recordCount(), 0);
        moved.close();
        a_->deleteTable(QStringLiteral("PLA_GER"));
        QVERIFY(!a_->tableExists(QStringLiteral("PLA_GER")));
        // Copying into a target name already used by another table is refused with dbeOther.
        QCOMPARE(nativeOf([&] { TDatabase::copyTable(tpl, QStringLiteral("PLA_GER"), *a_, QStringLiteral("Contas")); }), int(dbeOther));
    }

    // Compaction gives the free pages back, keeps every row, reports a rising
    // percentage that ends at 100 once, and is refused inside a transaction.
    void compact()
    {
        TDatabase tpl(copyTemplate(QStringLiteral("Std_SNC_Firma000.abs")));
        tpl.open();
        const QString f = tpl.fileName();
        // Deleting rows leaves free pages in the file, which compaction must give back.
        tpl.execSQL(QStringLiteral("DELETE FROM PLA_GER WHERE PlaTip IN ('M', 'I')"), DbValues{});
        const qint64 antes = QFileInfo(f).size();
        const qint64 contas = tpl.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER")).toInt64();
        QList<int> passos;
        // Progress values are collected. They must start at 0, never fall, and reach 100 exactly
        // once at the end.
        tpl.compact([&](int p) { passos << p; });
        QVERIFY(QFileInfo(f).size() < antes);
        QCOMPARE(tpl.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER")).toInt64(), contas);
        QVERIFY(passos.size() >= 2);
        QCOMPARE(passos.first(), 0);
        QCOMPARE(passos.last(), 100);
        QCOMPARE(passos.count(100), 1);
        QVERIFY(std::is_sorted(passos.begin(), passos.end()));
        tpl.startTransaction();
        // Inside a transaction compaction is refused with dbeOther.
        QCOMPARE(nativeOf([&] { tpl.compact(); }), int(dbeOther));
        tpl.rollback();
    }

    void eventsAndCalculatedFields()
    {
        TTable t(a_.get(), QStringLiteral("Contas"));
        t.setIndexName(QStringLiteral("ixCodigo"));
        // Dobro is not in the table; onCalcFields computes it as twice Valor for each row, so 100
        // units give 200.
        t.addCalcField(QStringLiteral("Dobro"), TFieldType::Currency);
        t.onCalcFields = [](TDataSet &ds) {
            ds.fieldByName(QStringLiteral("Dobro")).setAsCurrency(ds.fieldByName(QStringLiteral("Valor")).asCurrency() + ds.fieldByName(QStringLiteral("Valor")).asCurrency());
        };
        int posts = 0, deletes = 0;
        t.afterPost = [&](TDataSet &) { ++posts; };
        t.afterDelete = [&](TDataSet &) { ++deletes; };
        t.open();
        QCOMPARE(t.fieldByName(QStringLiteral("Dobro")).asCurrency(), Montante::fromUnidades(200));
        // valueAt reads a stored row by position without moving the cursor; the calculated value
        // there is 200 units, 0.02.
        QCOMPARE(t.valueAt(2, t.fieldByName(QStringLiteral("Dobro")).index()).toDouble(), 0.02);
        QSignalSpy changed(&t, &TDataSet::dataSetChanged);
        QSignalSpy moved(&t, &TDataSet::recordChanged);
        // With controls disabled, moving, editing, posting and deleting send no signal. The after
        // handlers still run once each, and enabling sends a single dataSetChanged.
        t.disableControls();
        t.next();
        t.edit();
        t.fieldByName(QStringLiteral("Valor")).setAsCurrency(Montante::fromInteiro(1));
        t.post();
        t.deleteRecord();
        QCOMPARE(moved.count(), 0);
        QCOMPARE(changed.count(), 0);
        t.enableControls();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(posts, 1);
        QCOMPARE(deletes, 1);
        // next went to 20, which was edited and deleted, so the cursor ends on 30.
        QCOMPARE(t.fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("30"));
    }

    void gridModel()
    {
        auto t = contas(a_.get());
        // The model follows the dataset: one row per record and one column per Contas field, six
        // in all.
        TDataSetModel model(t.get());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("30"));
        // Valor of 100 units shows as "0,01", with a comma for decimals.
        QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("0,01"));
        // The new row 05 sorts first and becomes current, so the model gains a row at 0 and
        // reports it as the current row.
        addConta(*t, QStringLiteral("05"));
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("05"));
        QCOMPARE(model.currentRow(), 0);
    }

    // A dataset destroyed while open tells no one as it closes (its listeners may be half destroyed
    // with it); a model on it empties itself all the same.
    void destroyedOpenTellsNoOne()
    {
        // The dataset is created and destroyed open, with a model and two listeners on it.
        auto t = contas(a_.get());
        TDataSetModel model(t.get());
        QCOMPARE(model.rowCount(), 3);
        int avisos = 0;
        connect(t.get(), &TDataSet::dataSetChanged, this, [&avisos] { ++avisos; });
        connect(t.get(), &TDataSet::stateChanged, this, [&avisos] { ++avisos; });
        // Destroying the dataset closes it without signals, yet the model drops to no rows and no
        // dataset.
        t.reset();
        QCOMPARE(avisos, 0);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.dataSet());
    }

    // Another workstation holds the file's write lock: a schema read, an open, a copy say -13
    // (never "no such table", never an empty list), and work again once it lets go.
    void schemaReadsUnderLock_data()
    {
        // Each operation must meet the other process's lock and report it, rather than answer
        // wrongly.
        QTest::addColumn<QString>("op");
        QTest::newRow("tableExists") << "exists";
        QTest::newRow("tableNames") << "names";
        QTest::newRow("open a table") << "open";
        QTest::newRow("copy a table") << "copy";
    }
    void schemaReadsUnderLock()
    {
        QFETCH(QString, op);
        // A separate connection to the file with a short busy timeout, plus a second new file as
        // the copy's target.
        TDatabase mine(file_);
        mine.open();
        mine.setBusyTimeout(50);
        TDatabase other(folder_->filePath(QStringLiteral("outro.abs")));
        other.open(true);
        TTable t(&mine, QStringLiteral("Contas"));
        const auto run = [&] {
            if (op == QLatin1String("exists"))
                QVERIFY(mine.tableExists(QStringLiteral("Contas")));
            else if (op == QLatin1String("names"))
                QVERIFY(mine.tableNames().contains(QStringLiteral("Contas")));
            else if (op == QLatin1String("open"))
                t.open();
            else
                TDatabase::copyTable(mine, QStringLiteral("Contas"), other);
        };
        {
            // The helper process runs BEGIN EXCLUSIVE on the file and holds it while the operation
            // runs.
            HolderProcess writer(file_, false, "BEGIN EXCLUSIVE");
            QVERIFY(writer.opened());
            QString message;
            try {
                run();
                QFAIL("no error under another's write lock");
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.nativeError(), int(dbeFileLocked));
                message = e.message();
            }
            // The message must say the file is locked, and a table whose open failed must not stay
            // active.
            QVERIFY2(message.contains(QStringLiteral("bloqueado")), qPrintable(message));
            QVERIFY(!t.active());
        }
        // Once the holder stops, the same operation goes through. A copied table arrives with its
        // two indexes, by code and by name.
        run();
        if (op == QLatin1String("copy"))   // the indexes came along
            QCOMPARE(other.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Contas'")).toInt64(), 2);
    }

    // An error of a cursor without an object name names its table or its SQL.
    void errorsNameTheirCursor_data()
    {
        // expected is how the message must begin, before ":". It is the object name when set;
        // otherwise the query's SQL or the table's name.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unnamed query, engine error") << "query-sql" << "" << "SELECT Nada FROM Contas";
        QTest::newRow("named query, engine error") << "query-sql" << "qContas" << "qContas";
        QTest::newRow("unnamed query, missing field") << "query-field" << "" << "SELECT Codigo FROM Contas";
        QTest::newRow("unnamed query, column dropped") << "query-reload" << "" << "SELECT Nome FROM Contas";
        QTest::newRow("unnamed table, missing field") << "table-field" << "" << "Contas";
        QTest::newRow("named table, missing field") << "table-field" << "tContas" << "tContas";
    }
    void errorsNameTheirCursor()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        TQuery q(a_.get());
        q.setObjectName(name);
        TTable t(a_.get(), QStringLiteral("Contas"));
        t.setObjectName(name);
        QString message;
        if (kind == QLatin1String("query-sql")) {
            q.setSQL(QStringLiteral("SELECT Nada FROM Contas"));
            message = messageOf([&] { q.open(); });
        } else if (kind == QLatin1String("query-field")) {
            q.setSQL(QStringLiteral("SELECT Codigo FROM Contas"));
            q.open();
            message = messageOf([&] { q.fieldByName(QStringLiteral("Nome")); });
        } else if (kind == QLatin1String("query-reload")) {
            q.setSQL(QStringLiteral("SELECT Nome FROM Contas"));
            q.open();
            // SQLite refuses to drop a column an index uses, so the name index goes first.
            // Refreshing the query then fails over the missing column.
            a_->execSQL(QStringLiteral("DROP INDEX Contas_ixNome; ALTER TABLE Contas DROP COLUMN Nome"), DbValues{});
            message = messageOf([&] { q.refresh(); });
        } else {
            t.open();
            message = messageOf([&] { t.fieldByName(QStringLiteral("Nada")); });
        }
        QVERIFY2(message.startsWith(expected + QLatin1Char(':')), qPrintable(message));
    }

    // The transaction guard: undone on an exception, inner guards as savepoints.
    void transactionGuardNests_data()
    {
        // innerJoins makes the inner guard join the caller's transaction instead of opening a
        // savepoint. The expected codes show which of 41, 42 and 43 survive.
        QTest::addColumn<bool>("innerJoins");
        QTest::addColumn<bool>("innerCommits");
        QTest::addColumn<bool>("innerThrows");
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both commit") << false << true << false << true << "10,20,30,41,42,43";
        QTest::newRow("inner left without commit") << false << false << false << true << "10,20,30,41,43";
        QTest::newRow("inner throws, outer goes on") << false << false << true << true << "10,20,30,41,43";
        QTest::newRow("inner commits, outer undone") << false << true << false << false << "10,20,30";
        QTest::newRow("joined inner stands with the outer") << true << false << true << true << "10,20,30,41,42,43";
        QTest::newRow("joined inner falls with the outer") << true << true << false << false << "10,20,30";
    }
    void transactionGuardNests()
    {
        QFETCH(bool, innerJoins);
        QFETCH(bool, innerCommits);
        QFETCH(bool, innerThrows);
        QFETCH(bool, outerCommits);
        QFETCH(QString, expected);
        // Each insert goes through a_ and its current transaction or savepoint.
        const auto add = [&](const char *code) {
            a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES (?)"), DbValues{QString::fromLatin1(code)});
        };
        {
            // The outer guard opens the transaction, so it is not nested; 41 is written in it.
            TTransaction outer(*a_);
            QVERIFY(!outer.nested());
            add("41");
            try {
                // A savepoint guard reports nested; a guard that joins the caller does not.
                TTransaction inner(*a_, innerJoins ? TTransaction::Inside::JoinCaller : TTransaction::Inside::Savepoint);
                QVERIFY(inner.nested() != innerJoins);
                if (innerJoins)   // its work is the caller's to undo
                    QCOMPARE(nativeOf([&] { inner.rollback(); }), int(dbeOther));
                // 42 is written in the inner scope.
                add("42");
                // Inserting 41 again throws with the duplicate-key code. A savepoint guard leaving
                // on the exception undoes 42, while a joined guard leaves 42 to the outer
                // transaction.
                if (innerThrows)
                    add("41");   // duplicate key
                if (innerCommits)
                    inner.commit();
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.nativeError(), int(dbeDuplicateKey));
            }
            // Whatever the inner guard did, the outer transaction is still open and takes 43.
            QVERIFY(a_->inTransaction());
            add("43");
            if (outerCommits)
                outer.commit();
        }
        // The outer guard, committed or not, has ended the transaction by leaving scope; without a
        // commit it rolled back.
        QVERIFY(!a_->inTransaction());
        // Reading through b_ shows only what was committed.
        QCOMPARE(b_->selectValue(QStringLiteral("SELECT group_concat(Codigo) FROM (SELECT Codigo FROM Contas ORDER BY Codigo)")).toString(),
                 expected);
    }

    void transactionGuardUndoesOnException()
    {
        // The guard is destroyed while the exception unwinds, which rolls back the insert of 50.
        try {
            TTransaction t(*a_);
            a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('50')"), DbValues{});
            throw std::runtime_error("a meio");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!a_->inTransaction());
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT count(*) FROM Contas WHERE Codigo = '50'")).toInt64(), 0);
        QCOMPARE(a_->selectValue(QStringLiteral("SELECT count(*) FROM Contas")).toInt64(), 3);   // the rest untouched
    }

    // A commit the file refuses (another connection in the middle of reading) undoes the work
    // and leaves nothing open.
    void refusedCommitLeavesNothingOpen()
    {
        a_->setBusyTimeout(50);
        // b_'s statement is left in the middle of its rows and keeps a read on the file, so a_
        // cannot complete a commit.
        TStatement reading(*b_, QByteArray("SELECT Codigo FROM Contas ORDER BY Codigo"));
        QVERIFY(reading.step());
        TTransaction t(*a_);
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('60')"), DbValues{});
        // The refused commit throws the lock code, rolls back, and leaves neither the guard nor
        // the connection in a transaction.
        QCOMPARE(nativeOf([&] { t.commit(); }), int(dbeFileLocked));
        QVERIFY(!t.active());
        QVERIFY(!a_->inTransaction());
        // Once b_'s read ends, row 60 is absent, and a new transaction of a_'s commits 61.
        reading.reset();
        QCOMPARE(b_->selectValue(QStringLiteral("SELECT count(*) FROM Contas WHERE Codigo = '60'")).toInt64(), 0);
        TTransaction again(*a_);   // and the connection writes again
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('61')"), DbValues{});
        again.commit();
        QCOMPARE(b_->selectValue(QStringLiteral("SELECT count(*) FROM Contas WHERE Codigo = '61'")).toInt64(), 1);
    }

    // Indexes set aside for a bulk write are there again, holding every row, whichever way the
    // transaction ends: restored by the guard or by the commit (a caller that caught the error
    // and commits all the same included), brought back by a rollback, never committed missing.
    void suspendedIndexesNeverCommittedMissing_data()
    {
        // end picks how the transaction ends. rowsKept counts the Linhas rows that must survive:
        // 200 per write call.
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("rowsKept");
        QTest::newRow("restored, then committed") << "restore" << 400;
        QTest::newRow("committed while set aside") << "commit" << 400;
        QTest::newRow("guard ends, then committed") << "guard ends" << 400;
        QTest::newRow("error caught, committed all the same") << "caught" << 400;
        QTest::newRow("outermost savepoint released") << "savepoint" << 400;
        QTest::newRow("inner savepoint undone") << "inner undone" << 200;
        QTest::newRow("rolled back") << "rollback" << 0;
        QTest::newRow("plain COMMIT refused") << "raw commit" << 0;
    }
    void suspendedIndexesNeverCommittedMissing()
    {
        QFETCH(QString, end);
        QFETCH(int, rowsKept);
        // A partial, case-folding index is added so that restoring must bring back its collation
        // and WHERE exactly. schemaOf compares the stored SQL text.
        a_->execSQL(QStringLiteral("CREATE INDEX Linhas_ixTexto ON Linhas (Texto COLLATE UNOCASE) WHERE Num > 0"));
        const QStringList before = schemaOf(*a_);
        // Both Linhas indexes are non-unique and are the ones set aside, by name order.
        const QStringList aside{QStringLiteral("Linhas_ixGrupo"), QStringLiteral("Linhas_ixTexto")};
        int next = 0;
        // Each call writes 200 rows. next keeps counting across calls, so rows never repeat and
        // Grupo cycles through 0 to 6.
        const auto write = [&] {
            TStatement i(*a_, QByteArray("INSERT INTO Linhas (Grupo, Num, Texto) VALUES (?1, ?2, ?3)"));
            for (int n = 0; n < 200; ++n, ++next) {
                i.bind(1, DbValue(QString::number(next % 7))).bind(2, DbValue(next)).bind(3, DbValue(QStringLiteral("t%1").arg(next)));
                i.execute();
            }
        };
        // The table name is given in lower case and still matches Linhas.
        const auto setAside = [&] { return std::make_unique<SuspendedIndexes>(*a_, QStringLiteral("linhas")); };
        std::unique_ptr<SuspendedIndexes> outliving;
        // In these three cases the SuspendedIndexes guard lives and ends inside an ordinary
        // transaction guard.
        if (end == QLatin1String("restore") || end == QLatin1String("commit") || end == QLatin1String("guard ends")) {
            TTransaction t(*a_);
            {
                const auto s = setAside();
                QCOMPARE(s->names(), aside);
                QVERIFY(schemaOf(*a_) != before);
                write();
                if (end == QLatin1String("restore")) {
                    // An explicit restore inside the transaction puts the schema back at once;
                    // later writes then go through the rebuilt indexes.
                    s->restore();
                    QCOMPARE(schemaOf(*a_), before);
                }
                write();
                // Committing while the indexes are set aside must bring them back before the
                // commit.
                if (end == QLatin1String("commit"))
                    t.commit();
            }
            // In the other two cases the guard ended before the commit and restored the schema by
            // leaving scope.
            if (end != QLatin1String("commit")) {
                QCOMPARE(schemaOf(*a_), before);
                t.commit();
            }
        } else if (end == QLatin1String("caught")) {
            // The guard is left by an exception, so it does not restore. The caller still commits,
            // and that commit must put the indexes back.
            TTransaction t(*a_);
            write();
            try {
                const auto s = setAside();
                write();
                throw std::runtime_error("a meio");
            } catch (const std::runtime_error &) {
            }
            QVERIFY(schemaOf(*a_) != before);   // the guard left on an error makes nothing
            t.commit();
        } else if (end == QLatin1String("savepoint")) {
            // An outermost savepoint guard; the SuspendedIndexes guard outlives its commit, which
            // must restore the indexes all the same.
            TTransaction t = TTransaction::savepoint(*a_);
            outliving = setAside();
            write();
            write();
            t.commit();
        } else if (end == QLatin1String("inner undone")) {
            // The inner guard is a savepoint left without commit. Undoing it takes back its 200
            // rows and the dropping of the indexes, so the schema is whole and restore has nothing
            // to do.
            TTransaction t(*a_);
            write();
            {
                TTransaction inner(*a_);
                outliving = setAside();
                write();
            }
            QCOMPARE(schemaOf(*a_), before);
            outliving->restore();   // nothing left to make
            t.commit();
        } else if (end == QLatin1String("rollback")) {
            {
                // The transaction guard ends without commit and rolls back, rows and set-aside
                // indexes alike.
                TTransaction t(*a_);
                outliving = setAside();
                write();
                write();
            }
            // The rollback brought them back: a write of its own commits unhindered.
            a_->execSQL(QStringLiteral("INSERT INTO Anos (Num, Ano) VALUES (1, 2026)"));
        } else {
            // A raw COMMIT through execSQL while indexes are set aside is refused, and the 400
            // rows do not survive.
            a_->startTransaction();
            outliving = setAside();
            write();
            write();
            QVERIFY(nativeOf([&] { a_->execSQL(QStringLiteral("COMMIT")); }) != 1);
        }
        // The outliving guard is destroyed only after every transaction has ended and must leave
        // the schema alone.
        outliving.reset();
        QVERIFY(!a_->inTransaction());
        QCOMPARE(schemaOf(*b_), before);
        QCOMPARE(integrityOf(*b_), QStringLiteral("ok"));
        // b_ sees only committed state. The schema and integrity must match the start, and the row
        // count must be the case's rowsKept.
        QCOMPARE(b_->selectValue(QStringLiteral("SELECT count(*) FROM Linhas")).toInt64(), rowsKept);
        // The rebuilt index finds the rows written while it was away.
        QCOMPARE(b_->selectValue(QStringLiteral("SELECT count(*) FROM Linhas INDEXED BY Linhas_ixGrupo WHERE Grupo = '3'")).toInt64(),
                 b_->selectValue(QStringLiteral("SELECT count(*) FROM Linhas NOT INDEXED WHERE Grupo = '3'")).toInt64());
    }

    // Only inside a transaction, all or none, and a unique index stays, refusing duplicates.
    void suspendedIndexesRefusals()
    {
        // A work table with an index in the shared memory schema, made if absent.
        a_->execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS memory.TrabalhoIndices (x); "
                                   "CREATE INDEX IF NOT EXISTS memory.TrabalhoIndices_ix ON TrabalhoIndices (x)"));
        const QStringList before = schemaOf(*a_);
        // Outside a transaction the guard is refused with dbeOther; inside one it is refused for
        // the memory table.
        QCOMPARE(nativeOf([&] { SuspendedIndexes s(*a_, QStringLiteral("Linhas")); }), int(dbeOther));
        TTransaction t(*a_);
        QCOMPARE(nativeOf([&] { SuspendedIndexes s(*a_, QStringLiteral("TrabalhoIndices")); }), int(dbeOther));
        {
            // A statement still reading: the engine drops no index under it.
            TStatement reading(*a_, QByteArray("SELECT Codigo FROM Contas ORDER BY Codigo"), TStatement::Prepare::Own);
            // While a statement of the connection is mid-row the guard fails, and it drops none of
            // the indexes.
            QVERIFY(reading.step());
            QVERIFY(nativeOf([&] { SuspendedIndexes s(*a_, QStringLiteral("Contas")); }) != 1);
            QCOMPARE(schemaOf(*a_), before);
        }
        SuspendedIndexes s(*a_, QStringLiteral("Contas"));
        // Only the non-unique name index is set aside. The unique code index stays and still
        // refuses a second 10, while 40 goes in.
        QCOMPARE(s.names(), QStringList{QStringLiteral("Contas_ixNome")});
        QCOMPARE(nativeOf([&] { a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo) VALUES ('10')")); }), int(dbeDuplicateKey));
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo, Nome) VALUES ('40', 'Quarenta')"));
        t.commit();
        QCOMPARE(schemaOf(*b_), before);
        QCOMPARE(integrityOf(*b_), QStringLiteral("ok"));
    }

    // The statement type: bound by position or by name, and never left busy or unfinalized when
    // its scope ends on an exception.
    void statementBindsAndCleansUp_data()
    {
        // Each row builds the statement cached or owned, then either throws mid-row or meets an
        // engine error on execute.
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("fault");
        for (bool cached : {true, false}) {
            const char *how = cached ? "cached" : "own";
            QTest::addRow("%s, exception while reading rows", how) << cached << "throw";
            QTest::addRow("%s, engine error on step", how) << cached << "engine";
        }
    }
    void statementBindsAndCleansUp()
    {
        QFETCH(bool, cached);
        QFETCH(QString, fault);
        const auto how = cached ? TStatement::Prepare::Cached : TStatement::Prepare::Own;
        {
            // :Desde is bound as ":desde", so names match regardless of case. Codes above 10 and
            // below 30 leave only 20, counted as 1.
            TStatement byName(*a_, QByteArray("SELECT count(*) FROM Contas WHERE Codigo > :Desde AND Codigo < ?2"), how);
            byName.bind(QStringLiteral(":desde"), DbValue(QStringLiteral("10"))).bind(2, DbValue(QStringLiteral("30")));
            QVERIFY(byName.step());
            QCOMPARE(byName.toInt64(0), 1);
        }
        // Baseline after the bound statement's scope ended, none of them busy.
        const QPair<int, int> before = statements(*a_);
        QCOMPARE(before.second, 0);
        try {
            if (fault == QLatin1String("throw")) {
                // The statement is stepped to its first row and the scope is left by an exception
                // while it is there.
                TStatement st(*a_, QByteArray("SELECT Codigo FROM Contas ORDER BY Codigo"), how);
                QVERIFY(st.step());
                throw std::runtime_error("a meio");
            }
            TStatement st(*a_, QByteArray("INSERT INTO Contas (Codigo) VALUES (?)"), how);
            // Inserting 10 again fails in the engine with a duplicate key.
            st.bind(1, DbValue(QStringLiteral("10"))).execute();   // a duplicate key
            QFAIL("no error");
        } catch (const std::exception &) {
        }
        const QPair<int, int> after = statements(*a_);
        QCOMPARE(after.second, 0);
        // A cached statement stays prepared in the cache, one more than before, but not busy. An
        // owned one is finalized and leaves no trace.
        QCOMPARE(after.first, before.first + (cached && fault == QLatin1String("engine") ? 1 : 0) + (cached && fault == QLatin1String("throw") ? 1 : 0));
        // Closing the connection must succeed with cached statements still prepared; reopening
        // restores it for cleanup.
        a_->close();
        QVERIFY(!a_->connected());
        a_->open();
    }

    // A copy of an open database: whole on success; a failure halfway (here the progress
    // callback throwing) leaves the target as it was, no temporary file and no open handle.
    void backupCopiesOrLeavesNothing_data()
    {
        // 0 lets the copy finish; 2 makes the progress callback throw on its second call.
        QTest::addColumn<int>("failAtCall");   // 0: no failure
        QTest::newRow("complete") << 0;
        QTest::newRow("fails halfway") << 2;
    }
    void backupCopiesOrLeavesNothing()
    {
        QFETCH(int, failAtCall);
        // 20000 rows make a file large enough for the copy to take several steps.
        a_->execSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                   "INSERT INTO Linhas SELECT 'g' || (i % 50), i, printf('%020d', i) FROM n"),
                    DbValues{});
        const QString outDir = folder_->filePath(QStringLiteral("copias"));
        QVERIFY(QDir().mkpath(outDir));
        const QString target = outDir + QStringLiteral("/copia.abs");
        {
            // The target already holds known bytes, which a failed copy must leave as they were.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("anterior");
        }
        // Baseline of this process's descriptors under the folder, compared again at the end.
        const int filesOpen = openFilesUnder(outDir);
        int calls = 0;
        qint64 lastDone = -1, lastTotal = -1;
        // On the chosen call the callback throws an EDatabaseError; otherwise it records the
        // latest pair of done and total.
        const auto progress = [&](qint64 done, qint64 total) {
            if (++calls == failAtCall)
                throw EDatabaseError(dbeOther, QStringLiteral("sem espaço"));
            lastDone = done;
            lastTotal = total;
        };
        if (failAtCall) {
            // The callback's own error comes through. The folder holds only the target, hidden
            // files included, and its old content is intact.
            QCOMPARE(messageOf([&] { a_->backupTo(target, progress); }), QStringLiteral("sem espaço"));
            QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copia.abs")});
            QFile old(target);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("anterior"));
        } else {
            // A finished copy reports more than two steps and ends with done equal to total. The
            // folder holds only the target, a sound database of 20000 Linhas rows.
            a_->backupTo(target, progress);
            QVERIFY(calls > 2);   // several steps, as a progress bar needs
            QCOMPARE(lastDone, lastTotal);
            QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copia.abs")});
            TDatabase copy(target);
            copy.open();
            QCOMPARE(copy.selectValue(QStringLiteral("SELECT count(*) FROM Linhas")).toInt64(), 20000);
            QCOMPARE(copy.selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            copy.close();
            // Opening the copy may leave a lock file beside it, removed so the folder holds only
            // what the test made.
            QFile::remove(target + QStringLiteral(".lck"));
        }
        // No descriptor opened by the copy remains open under the folder, whether it finished or
        // failed.
        QCOMPARE(openFilesUnder(outDir), filesOpen);
        QVERIFY(!a_->inTransaction());
    }

    // A file of 0 bytes is no database: refused, and left as it is, unless creating was asked for.
    void emptyFileRefused()
    {
        const QString empty = folder_->filePath(QStringLiteral("vazio.abs"));
        // The file is created with 0 bytes.
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        TDatabase db(empty);
        // A plain open refuses it with a message that it is empty, stays unconnected, and does not
        // write to the file.
        const QString message = messageOf([&] { db.open(); });
        QVERIFY2(message.contains(QStringLiteral("vazio")), qPrintable(message));
        QVERIFY(!db.connected());
        QCOMPARE(QFileInfo(empty).size(), 0);
        // With creation asked for, the same empty file opens and takes a table.
        db.open(true);
        db.execSQL(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        QVERIFY(db.tableExists(QStringLiteral("T")));
    }

    // Money written by another program as a REAL: read exactly where it fits, refused where no
    // Montante can hold it.
    void moneyReadOfForeignReal_data()
    {
        // units is the expected reading in 1/10000 units, or -1 for refused. 12.5 reads as 125000.
        // 930000000000000.5 times 10000 is about 9.3e18, past the 64-bit limit near 9.22e18.
        QTest::addColumn<double>("stored");
        QTest::addColumn<qlonglong>("units");   // -1: refused
        QTest::newRow("fits") << 12.5 << 125000LL;
        QTest::newRow("1e20") << 1e20 << -1LL;
        QTest::newRow("-1e20") << -1e20 << -1LL;
        QTest::newRow("just past the range") << 930000000000000.5 << -1LL;
    }
    void moneyReadOfForeignReal()
    {
        QFETCH(double, stored);
        QFETCH(qlonglong, units);
        // The REAL goes in through SQL with a bound double, bypassing the field's own checks. Qtd
        // is set to a non-money value for the last check.
        a_->execSQL(QStringLiteral("UPDATE Contas SET Valor = ?, Qtd = 3 WHERE Codigo = '10'"), DbValues{stored});
        auto t = contas(a_.get());
        QVERIFY(t->findKey(QStringLiteral("10")));
        TField &valor = t->fieldByName(QStringLiteral("Valor"));
        if (units < 0) {
            QCOMPARE(nativeOf([&] { valor.asCurrency(); }), int(dbeOther));
            QCOMPARE(nativeOf([&] { valor.asMontante(); }), int(dbeOther));
        } else {
            QCOMPARE(valor.asCurrency().unidades(), units);
            QCOMPARE(valor.asMontante().unidades(), units);
        }
        // Only a money field reads as money.
        QCOMPARE(nativeOf([&] { t->fieldByName(QStringLiteral("Qtd")).asMontante(); }), int(dbeOther));
    }

    // A partial Locate on a table finds what a query cursor finds: emoji and NUL included.
    void partialLocateAsQuery_data()
    {
        // stored goes into a new row 50. sought is the prefix to find, with case folding when
        // caseInsensitive is set. found says whether table and query must both find it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<bool>("found");
        QTest::newRow("emoji in the prefix") << QString::fromUtf8("Ana 😀 Silva") << QString::fromUtf8("Ana 😀") << false << true;
        QTest::newRow("emoji only") << QString::fromUtf8("😀😀x") << QString::fromUtf8("😀😀") << false << true;
        QTest::newRow("emoji, case-insensitive") << QString::fromUtf8("ÉVORA 😀 sul") << QString::fromUtf8("évora 😀") << true << true;
        // The texts carry an embedded NUL, so comparison must run on the full length and not stop
        // at the first zero.
        QTest::newRow("NUL in the text") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << QStringLiteral("ab") + QChar(0) + QStringLiteral("c") << false << true;
        QTest::newRow("emoji, not a prefix") << QString::fromUtf8("Ana 😀 Silva") << QString::fromUtf8("Ana 😁") << false << false;
    }
    void partialLocateAsQuery()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sought);
        QFETCH(bool, caseInsensitive);
        QFETCH(bool, found);
        a_->execSQL(QStringLiteral("INSERT INTO Contas (Codigo, Nome) VALUES ('50', ?)"), DbValues{stored});
        TLocateOptions o;
        o.partialKey = true;
        o.caseInsensitive = caseInsensitive;
        auto t = contas(a_.get());
        // The table's and the query's locate must agree. When found, the table cursor must stand
        // on row 50 with the stored text intact.
        QCOMPARE(t->locate(QStringLiteral("Nome"), {sought}, o), found);
        TQuery q(a_.get());
        q.setSQL(QStringLiteral("SELECT Codigo, Nome FROM Contas ORDER BY Codigo"));
        q.open();
        QCOMPARE(q.locate(QStringLiteral("Nome"), {sought}, o), found);
        if (found) {
            QCOMPARE(t->fieldByName(QStringLiteral("Codigo")).asString(), QStringLiteral("50"));
            QCOMPARE(t->fieldByName(QStringLiteral("Nome")).asString(), stored);
        }
    }
};

// The tests run under a QCoreApplication without a GUI. The generated moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDbLayer)
#include "tst_dblayer.moc"
