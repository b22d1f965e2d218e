// The template databases built from System/Data: every table and column in order, the indexes,
// and the index options at work (unique, case-insensitive, descending).
#include "platform/db/db.h"
#include "support/testsupport.h"
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

QString templatePath(const QString &name)
{
    // Resolves a template under System/Data of the built program folder; the only caller is
    // copyTemplate, so every test opens a copy and never the template itself.
    return QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/") + name);
}

// Reads a fixture listing and keeps every line that is not blank and does not start with '#'. A
// '#' counts only in the first column, so an indented '#' line is kept. A fixture that cannot be
// opened yields an empty list, which shape() rejects before comparing.
QStringList expectedShape(const QString &fixture)
{
    QFile f(QDir(testsupport::fixturesDir()).filePath(QStringLiteral("db/") + fixture));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1Char('#')))
            lines << l;
    return lines;
}

// The same listing, read from a database through the layer's own queries.
QStringList actualShape(TDatabase &db)
{
    QStringList lines;
    TQuery tables(&db);
    // Tables are listed in their sqlite_master rowid order, so the fixture must list them in that
    // same order.
    tables.setSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    tables.open();
    for (; !tables.eof(); tables.next()) {
        const QString t = tables.field(0).asString();
        lines << QStringLiteral("table ") + t;
        TQuery cols(&db);
        cols.setSQL(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(:t)"));
        cols.setParam(QStringLiteral("t"), t);
        cols.open();
        for (; !cols.eof(); cols.next()) {
            QString c = QStringLiteral("  ") + cols.field(0).asString() + QLatin1Char(' ') + cols.field(1).asString();
            if (cols.field(2).asInteger())
                c += QStringLiteral(" NOT NULL");
            // dflt_value is the default's SQL text, so a text default keeps its quotes in the
            // listing.
            if (!cols.field(3).isNull())
                c += QStringLiteral(" DEFAULT ") + cols.field(3).asString();
            // pk is the column's 1-based position in the primary key and 0 outside it, so every
            // member of a composite key gets ROWID.
            if (cols.field(4).asInteger())
                c += QStringLiteral(" ROWID");
            lines << c;
        }
        TQuery idx(&db);
        // origin 'c' keeps only indexes made by CREATE INDEX and leaves out those SQLite builds
        // for UNIQUE or PRIMARY KEY constraints. Sorting by name makes the index order independent
        // of creation order.
        idx.setSQL(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(:t) WHERE origin = 'c' ORDER BY name"));
        idx.setParam(QStringLiteral("t"), t);
        idx.open();
        for (; !idx.eof(); idx.next()) {
            TQuery keys(&db);
            // key = 1 drops the rowid column that index_xinfo appends after the key columns, and
            // seqno keeps the key columns in order. BINARY collation prints nothing, so a
            // case-insensitive key prints as "uNome NOCASE", and a descending one gets " DESC".
            keys.setSQL(QStringLiteral("SELECT name, coll, \"desc\" FROM pragma_index_xinfo(:i) WHERE key = 1 ORDER BY seqno"));
            keys.setParam(QStringLiteral("i"), idx.field(0).asString());
            keys.open();
            QStringList k;
            for (; !keys.eof(); keys.next())
                k << keys.field(0).asString() + (keys.field(1).asString() == QLatin1String("BINARY") ? QString() : QLatin1Char(' ') + keys.field(1).asString())
                         + (keys.field(2).asInteger() ? QStringLiteral(" DESC") : QString());
            // The index name loses as many leading characters as the table name plus one: on table
            // Firmas, an index named Firmas_ixFirNumero prints as "  index ixFirNumero UNIQUE:
            // FirNumero".
            lines << QStringLiteral("  index ") + idx.field(0).asString().mid(t.size() + 1)
                         + (idx.field(1).asInteger() ? QStringLiteral(" UNIQUE") : QString()) + QStringLiteral(": ") + k.join(QStringLiteral(", "));
        }
    }
    return lines;
}

} // namespace

class TestDbSchema : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempProgramFolder> folder_;
    std::unique_ptr<TDatabase> comum_;

    void copyTemplate(const QString &name, const QString &to)
    {
        // A QVERIFY inside a helper returns only from the helper, so a failed copy is recorded but
        // the calling test carries on. Owner read and write are set so the copy can be changed
        // even when the template file is read-only.
        QVERIFY(QFile::copy(templatePath(name), to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }

private slots:
    void init()
    {
        // Each test function gets a fresh folder and a fresh copy of the common database, so rows
        // added in one test never reach another.
        folder_ = std::make_unique<testsupport::TempProgramFolder>(false);
        const QString path = folder_->filePath(QStringLiteral("SNC_DbFirmas.abs"));
        copyTemplate(QStringLiteral("Std_SNC_DbFirmas.abs"), path);
        comum_ = std::make_unique<TDatabase>(path);
        comum_->open();
    }
    void cleanup()
    {
        // The database is closed before its folder is removed, so the file is not in use while it
        // is deleted.
        comum_.reset();
        folder_.reset();
    }

    void shape_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("fixture");
        // Both company templates are checked against one fixture, so they must have exactly the
        // same tables, columns and indexes.
        QTest::newRow("common") << "Std_SNC_DbFirmas.abs" << "schema_comum.txt";
        QTest::newRow("company 000") << "Std_SNC_Firma000.abs" << "schema_firma.txt";
        QTest::newRow("company 999") << "Std_SNC_Firma999.abs" << "schema_firma.txt";
    }
    void shape()
    {
        QFETCH(QString, templ);
        QFETCH(QString, fixture);
        const QStringList expected = expectedShape(fixture);
        QVERIFY(!expected.isEmpty());
        const QString copy = folder_->filePath(templ);
        copyTemplate(templ, copy);
        TDatabase db(copy);
        db.open();
        const QStringList actual = actualShape(db);
        // Lines are compared one by one before the sizes, so a failure reports the first line that
        // differs rather than just a count mismatch.
        for (int i = 0; i < qMin(expected.size(), actual.size()); ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(actual.size(), expected.size());
    }

    void versionStamps()
    {
        // The common database keeps its stamp in CONTROL, while the company templates use
        // PLA_Control with other column names. Both company templates must carry the same pair.
        QCOMPARE(comum_->selectValue(QStringLiteral("SELECT Build FROM CONTROL")).toInt64(), 20190524);
        QCOMPARE(comum_->selectValue(QStringLiteral("SELECT Version FROM CONTROL")).toString(), QStringLiteral("8.9.02"));
        for (const char *t : {"Std_SNC_Firma000.abs", "Std_SNC_Firma999.abs"}) {
            const QString copy = folder_->filePath(QString::fromLatin1(t));
            copyTemplate(QString::fromLatin1(t), copy);
            TDatabase db(copy);
            db.open();
            QCOMPARE(db.selectValue(QStringLiteral("SELECT PlaCtrFileBuild FROM PLA_Control")).toInt64(), 20261214);
            QCOMPARE(db.selectValue(QStringLiteral("SELECT PlaCtrFileVersion FROM PLA_Control")).toString(), QStringLiteral("8.9.04"));
        }
    }

    void seededRows()
    {
        TTable dia(comum_.get(), QStringLiteral("Tab_Diarios"));
        dia.setIndexName(QStringLiteral("ixDiaCod"));
        dia.open();
        for (int code : {81, 82, 83})
            QVERIFY2(dia.findKey(code), qPrintable(QString::number(code)));
        QVERIFY(comum_->selectValue(QStringLiteral("SELECT count(*) FROM TabRecOeP")).toInt64() >= 1);
        TTable users(comum_.get(), QStringLiteral("Utilizadores"));
        users.setIndexName(QStringLiteral("ixUNome"));
        users.open();
        // The row is stored as "SUPERVISOR", so finding it by "supervisor" shows that ixUNome
        // compares without case.
        QVERIFY(users.findKey(QStringLiteral("supervisor")));
        QCOMPARE(users.fieldByName(QStringLiteral("uNome")).asString(), QStringLiteral("SUPERVISOR"));
        QVERIFY(users.fieldByName(QStringLiteral("uIsSupervisor")).asBoolean());
        QCOMPARE(users.fieldByName(QStringLiteral("uChave")).asBytes().size(), 20);
        QVERIFY(users.findKey(QStringLiteral("NORMAL")));
        QVERIFY(!users.fieldByName(QStringLiteral("uIsSupervisor")).asBoolean());
        QCOMPARE(comum_->selectValue(QStringLiteral("SELECT FAno FROM FirmasControl WHERE FNumero = 999")).toInt64(), 2019);
    }

    // A second row with the same key is refused with the duplicate-key code.
    void duplicateKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Both user rows need the user index to treat case as equal. The accented row requires
        // this for non-ASCII letters as well as ASCII ones.
        QTest::newRow("user in other case") << "Utilizadores" << "ixUNome" << "uNome" << "SUPERVISOR" << "supervisor";
        QTest::newRow("user accented") << "Utilizadores" << "ixUNome" << "uNome" << "JOÃO" << "joão";
        QTest::newRow("company") << "Firmas" << "ixFirNumero" << "FirNumero" << "7" << "7";
        QTest::newRow("journal") << "Tab_Diarios" << "ixDiaCod" << "DiaCod" << "40" << "40";
        QTest::newRow("entry type") << "Tab_Lanca" << "ixLanCodigo" << "LanCodigo" << "12" << "12";
    }
    void duplicateKeys()
    {
        QFETCH(QString, table);
        QFETCH(QString, index);
        QFETCH(QString, column);
        QFETCH(QString, first);
        QFETCH(QString, second);
        TTable t(comum_.get(), table);
        t.setIndexName(index);
        t.open();
        // The first key is inserted only when absent, so a row the template already seeds, such as
        // SUPERVISOR, is not added twice.
        if (!t.findKey(first)) {
            t.insert();
            t.fieldByName(column).setAsString(first);
            t.post();
        }
        const int before = t.recordCount();
        t.insert();
        t.fieldByName(column).setAsString(second);
        try {
            t.post();
            QFAIL("duplicate accepted");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.nativeError(), int(dbeDuplicateKey));
        }
        // Cancelling drops the refused insert, and the unchanged count shows the failed post left
        // no row behind.
        t.cancel();
        QCOMPARE(t.recordCount(), before);
    }

    // Account codes compare binary: "21a" and "21A" are two accounts.
    void accountCodesAreBinary()
    {
        const QString path = folder_->filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        copyTemplate(QStringLiteral("Std_SNC_Firma000.abs"), path);
        TDatabase firma(path);
        firma.open();
        TTable ger(&firma, QStringLiteral("PLA_GER"));
        ger.setIndexName(QStringLiteral("ixPlaCon"));
        ger.open();
        // Both posts must succeed, so the unique account index accepts keys that differ only in
        // case.
        for (const char *code : {"ZZ21a", "ZZ21A"}) {
            ger.insert();
            ger.fieldByName(QStringLiteral("PlaCon")).setAsString(QString::fromLatin1(code));
            ger.post();
        }
        QVERIFY(ger.findKey(QStringLiteral("ZZ21a")));
        QCOMPARE(ger.fieldByName(QStringLiteral("PlaCon")).asString(), QStringLiteral("ZZ21a"));
        QVERIFY(!ger.findKey(QStringLiteral("zz21a")));
        // PLADEB15 is never set on these rows, so its value comes from the column default.
        QCOMPARE(ger.fieldByName(QStringLiteral("PLADEB15")).asCurrency(), Montante());   // defaults to 0, not NULL
        QVERIFY(!ger.fieldByName(QStringLiteral("PLADEB15")).isNull());
    }

    // FirmasControl in its index order lists a company's years newest first.
    void yearsNewestFirst()
    {
        TTable firmas(comum_.get(), QStringLiteral("Firmas"));
        firmas.setIndexName(QStringLiteral("ixFirNumero"));
        firmas.open();
        firmas.insert();
        firmas.fieldByName(QStringLiteral("FirNumero")).setAsInteger(5);
        firmas.fieldByName(QStringLiteral("FirNome")).setAsString(QStringLiteral("Cinco"));
        firmas.post();
        TTable ctr(comum_.get(), QStringLiteral("FirmasControl"));
        ctr.setIndexName(QStringLiteral("ixFNumero"));
        // Linking to the master by FirNumero fills FNumero on each insert. The loop below checks
        // that every row got 5 even though none set it.
        ctr.setMasterSource(&firmas, QStringLiteral("FirNumero"));
        ctr.open();
        // The years go in out of order, so the newest-first result can only come from the
        // descending index.
        for (int year : {2024, 2025, 2023}) {
            ctr.insert();
            ctr.fieldByName(QStringLiteral("FAno")).setAsInteger(year);
            ctr.post();
        }
        QVERIFY(firmas.findKey(5));
        ctr.first();
        QList<int> years;
        for (; !ctr.eof(); ctr.next()) {
            QCOMPARE(ctr.fieldByName(QStringLiteral("FNumero")).asInteger(), 5);
            years << ctr.fieldByName(QStringLiteral("FAno")).asInteger();
        }
        QCOMPARE(years, (QList<int>{2025, 2024, 2023}));
        // findNearest in a descending order: the first key not "below" 2024 in that order.
        ctr.findNearest({5, 2024});
        // Seeking 2024 in the descending order lands on the 2024 row itself, not on a neighbour.
        QCOMPARE(ctr.fieldByName(QStringLiteral("FAno")).asInteger(), 2024);
    }
};

QTEST_GUILESS_MAIN(TestDbSchema)
#include "tst_dbschema.moc"
