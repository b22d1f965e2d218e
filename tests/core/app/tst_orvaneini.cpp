// The settings file: lookups, typed reads, order and encoding on disk, atomic saves.
#include "core/app/orvaneini.h"
#include "platform/sys/atomicfile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Each test gets a fresh temporary program folder from init, so the settings file is absent unless
// the test writes it with put.
class TstOrvaneIni : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> tmp_;
    QString path() const { return tmp_->filePath(QStringLiteral("Calvinor.ini")); }
    // Writes raw bytes straight to the settings path, bypassing OrvaneIni, so a test controls the
    // exact encoding, line ends and layout that the class must read.
    void put(const QByteArray &bytes)
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns the bytes as stored, or an empty array when the file is missing or cannot be opened.
    QByteArray onDisk() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        tmp_ = std::make_unique<testsupport::TempProgramFolder>(false);
        // Setting -1 turns the injected write fault off. Doing it in both init and cleanup stops a
        // fault armed by one test from failing the saves of the next.
        atomicfile::setFaultAfterBytesForTests(-1);
    }
    void cleanup() { atomicfile::setFaultAfterBytesForTests(-1); }

    void missingFileGivesDefaultsAndIsNotCreatedByReads()
    {
        // With no file, every read returns its default and SectionExists is false. The last check
        // shows that reading never creates the file.
        OrvaneIni ini(path());
        QCOMPARE(ini.ReadInteger("Mapas", "Margem superior nos mapas", 10), 10);
        QCOMPARE(ini.ReadString("Programa", "Nome", "x"), QString("x"));
        QVERIFY(!ini.SectionExists("Mapas"));
        QVERIFY(!QFile::exists(path()));
    }

    void keysArePaddedWithDotsCountedInCharacters()
    {
        OrvaneIni ini(path());
        // The key has 24 characters, so the save pads it with 5 dots to reach 29 before the equals
        // sign.
        QVERIFY(ini.WriteInteger("Seguranças", "Data da ultima reposição", 5));
        const QString text = QString::fromUtf8(onDisk());
        QVERIFY2(text.contains(QString::fromUtf8("\nData da ultima reposição.....=5\n")), qPrintable(text));
        // Short keys are filled to 29 characters. A 35-character key stays at 35 and is never cut.
        QCOMPARE(OrvaneIni::PadKey("Publicação").size(), 29);
        QCOMPARE(OrvaneIni::PadKey(QString(35, 'x')).size(), 35);
        // Characters, not UTF-16 units: a character outside the basic plane counts once.
        const QString astral = QString::fromUtf8("Nota \U0001D11E");
        QCOMPARE(OrvaneIni::PadKey(astral).toUcs4().size(), 29);
        // The key is 6 characters plus 23 dots. Counting UTF-16 units would have given only 22
        // dots.
        QCOMPARE(OrvaneIni::PadKey(astral), astral + QString(23, QChar('.')));
    }

    void lookupsIgnoreCaseAndPadding_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // The file holds the padded key under the mixed-case section, and every row must find the
        // same value.
        QTest::newRow("as written") << QString::fromUtf8("Seguranças") << QString::fromUtf8("Manter seguranças em dias....");
        // Case folding must cover accented letters too, so Ç matches ç.
        QTest::newRow("upper, accented") << QString::fromUtf8("SEGURANÇAS") << QString::fromUtf8("MANTER SEGURANÇAS EM DIAS....");
        QTest::newRow("unpadded key") << QString::fromUtf8("seguranças") << QString::fromUtf8("manter seguranças em dias");
        // Blanks around the section and the key are trimmed before matching.
        QTest::newRow("blanks around") << QString::fromUtf8(" Seguranças ") << QString::fromUtf8(" Manter seguranças em dias ");
    }
    void lookupsIgnoreCaseAndPadding()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        put("[Seguran\xC3\xA7" "as]\nManter seguran\xC3\xA7" "as em dias....=90\n");
        OrvaneIni ini(path());
        // The default of 744 differs from the stored 90, so a failed lookup would show.
        QCOMPARE(ini.ReadInteger(section, key, 744), 90);
        QVERIFY(ini.ValueExists(section, key));
    }

    void badValuesGiveTheDefault_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QDate>("asDate");
        const QDate def(2000, 1, 1);
        // ReadInteger trims blanks and returns the default -1 for text, empty or out-of-range
        // values. ReadBool is false only for "0" here. Its default is true, so the other rows give
        // true whether parsed or defaulted.
        QTest::newRow("number") << "42" << 42 << true << def;
        QTest::newRow("zero") << "0" << 0 << false << def;
        QTest::newRow("negative") << "-3" << -3 << true << def;
        QTest::newRow("blanks") << "  7 " << 7 << true << def;
        QTest::newRow("text") << "abc" << -1 << true << def;
        QTest::newRow("empty") << "" << -1 << true << def;
        QTest::newRow("overflow") << "99999999999" << -1 << true << def;
        // ReadDate accepts both day/month/year and ISO forms. An impossible day such as 31
        // February gives the default 2000-01-01.
        QTest::newRow("date") << "15/02/2023" << -1 << true << QDate(2023, 2, 15);
        QTest::newRow("iso date") << "2023-02-15" << -1 << true << QDate(2023, 2, 15);
        QTest::newRow("bad date") << "31/02/2023" << -1 << true << def;
    }
    void badValuesGiveTheDefault()
    {
        QFETCH(QString, value);
        QFETCH(int, asInt);
        QFETCH(bool, asBool);
        QFETCH(QDate, asDate);
        put(QByteArray("[S]\nk=") + value.toUtf8() + "\n");
        OrvaneIni ini(path());
        QCOMPARE(ini.ReadInteger("S", "k", -1), asInt);
        QCOMPARE(ini.ReadBool("S", "k", true), asBool);
        QCOMPARE(ini.ReadDate("S", "k", QDate(2000, 1, 1)), asDate);
    }

    void sectionNameWithSlashAndOrderKept()
    {
        // A comment line, a blank line and keys out of alphabetical order check that the file's
        // layout survives rewrites.
        put("; feito a mao\n[Zeta]\nb=2\na=1\n\n[Exporta\xC3\xA7\xC3\xA3o/Importa\xC3\xA7\xC3\xA3o]\nx=1\n");
        OrvaneIni ini(path());
        // Section names may contain a slash and are matched without regard to case.
        QCOMPARE(ini.ReadInteger(QString::fromUtf8("exportação/importação"), "x", 0), 1);
        QVERIFY(ini.WriteString(QString::fromUtf8("Exportação/Importação"), "y", "dois"));
        QVERIFY(ini.WriteString("Alfa", "k", "v"));
        // Writing an existing key updates its line in place and keeps its short, unpadded key.
        // Only new keys are padded.
        QVERIFY(ini.WriteInteger("zeta", "a", 3));
        // The new key y goes at the end of its own section, and the new section Alfa is added
        // after a blank line at the end of the file. The comment and the key order are untouched.
        const QByteArray expected = "; feito a mao\n[Zeta]\nb=2\na=3\n\n"
                                    "[Exporta\xC3\xA7\xC3\xA3o/Importa\xC3\xA7\xC3\xA3o]\nx=1\n"
                                    "y............................=dois\n\n[Alfa]\nk............................=v\n";
        QCOMPARE(onDisk(), expected);
        // Section names come back as first written in the file and in file order, not as the
        // caller spelled them.
        QCOMPARE(ini.ReadSections(), (QStringList{"Zeta", QString::fromUtf8("Exportação/Importação"), "Alfa"}));
        QCOMPARE(ini.ReadSection("Zeta"), (QStringList{"b", "a"}));
    }

    void windows1252FileIsReadAndRewrittenAsUtf8()
    {
        // Single-byte accented text with CRLF line ends, which is not valid UTF-8.
        put("[Seguran\xE7" "as]\r\nManter seguran\xE7" "as em dias....=100\r\nNota=Jo\xE3o \x80\r\n");
        OrvaneIni ini(path());
        QCOMPARE(ini.ReadInteger(QString::fromUtf8("Seguranças"), QString::fromUtf8("Manter seguranças em dias"), 0), 100);
        QCOMPARE(ini.ReadString(QString::fromUtf8("Seguranças"), "Nota", ""), QString::fromUtf8("João €"));
        // Any save rewrites the whole file as UTF-8. This is checked both by reopening with a
        // second object and by the raw bytes.
        QVERIFY(ini.WriteInteger(QString::fromUtf8("Seguranças"), "Outro", 1));
        OrvaneIni again(path());
        QCOMPARE(again.ReadString(QString::fromUtf8("SEGURANÇAS"), "nota", ""), QString::fromUtf8("João €"));
        QVERIFY(onDisk().contains("Seguran\xC3\xA7" "as"));
    }

    void valuesCannotBreakTheFile()
    {
        OrvaneIni ini(path());
        // The value carries newlines and a section header.
        QVERIFY(ini.WriteString("S", "k", "linha1\n[Injectada]\nz=1"));
        OrvaneIni again(path());
        QVERIFY(!again.SectionExists("Injectada"));
        // Newlines are stored as spaces, so the value stays on one line and cannot open a new
        // section.
        QCOMPARE(again.ReadString("S", "k", ""), QString("linha1 [Injectada] z=1"));
    }

    void interruptedSaveKeepsTheOldFile()
    {
        OrvaneIni ini(path());
        QVERIFY(ini.WriteInteger("Mapas", "Margem superior nos mapas", 12));
        QVERIFY(ini.WriteInteger("Mapas", "Margem inferior nos mapas", 14));
        const QByteArray before = onDisk();

        // Arms the fault so that the atomic save breaks after 5 bytes.
        atomicfile::setFaultAfterBytesForTests(5);
        // The write fails, returns false and leaves a message in LastError.
        QVERIFY(!ini.WriteInteger("Mapas", "Margem superior nos mapas", 99));
        QVERIFY(!ini.LastError().isEmpty());
        atomicfile::setFaultAfterBytesForTests(-1);

        // The old file is unchanged byte for byte, and no partial temporary file is left in the
        // folder.
        QCOMPARE(onDisk(), before);
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files), QStringList{"Calvinor.ini"});
        OrvaneIni fresh(path());
        // A new object reads the disk, so it sees the values 12 and 14 saved before the failure.
        QCOMPARE(fresh.ReadInteger("Mapas", "Margem superior nos mapas", 0), 12);
        QCOMPARE(fresh.ReadInteger("Mapas", "Margem inferior nos mapas", 0), 14);
        // The next good save carries the change that the failed one could not.
        QVERIFY(ini.WriteInteger("Mapas", "Margem esquerda nos mapas", 8));
        // The first object still held 99 in memory, so its next save wrote it. Reload makes fresh
        // read the disk again.
        fresh.Reload();
        QCOMPARE(fresh.ReadInteger("Mapas", "Margem superior nos mapas", 0), 99);
    }

    // A file that is there but cannot be read (another user's, say) is not an empty one: saving
    // over it would replace every setting it holds with the few written now.
    void unreadableFileIsNeverOverwritten()
    {
        put("[Mapas]\nMargem superior nos mapas....=25\n");
        // Write-only permission leaves the file present but unable to be opened for reading.
        QVERIFY(QFile::setPermissions(path(), QFileDevice::WriteOwner));
        QFile probe(path());
        // If the open still succeeds, as it does for root, the permissions are restored and the
        // test is skipped.
        if (probe.open(QIODevice::ReadOnly)) {
            QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("File permissions do not bind this user (root).");
        }
        OrvaneIni ini(path());
        // The unreadable file reads as empty, so the default comes back.
        QCOMPARE(ini.ReadInteger("Mapas", "Margem superior nos mapas", 10), 10);
        // Saving is refused so that the 25 on disk is not lost, yet the new value is still held in
        // memory.
        QVERIFY(!ini.WriteInteger("Mapas", "Margem inferior nos mapas", 12));
        QVERIFY(!ini.LastError().isEmpty());
        QCOMPARE(ini.ReadInteger("Mapas", "Margem inferior nos mapas", 10), 12); // kept in memory
        // Read permission is restored only so that onDisk can show the bytes are unchanged.
        QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(onDisk(), QByteArray("[Mapas]\nMargem superior nos mapas....=25\n"));
    }

    // A damaged file of many megabytes (one endless line, say) is not read into memory, and is
    // kept as it is like any file that cannot be read.
    void oversizedFileIsTreatedAsUnreadable()
    {
        const QByteArray head("[Mapas]\nMargem superior nos mapas....=25\n");
        put(head);
        {
            QFile f(path());
            // Growing the file to 20 MiB with resize adds a zero-filled tail after the valid head.
            QVERIFY(f.resize(qint64(20) * 1024 * 1024)); // sparse: costs no disk
        }
        OrvaneIni ini(path());
        // The size alone makes the class skip reading. Even the valid first line is not seen, and
        // no sections are listed.
        QCOMPARE(ini.ReadInteger("Mapas", "Margem superior nos mapas", 10), 10);
        QVERIFY(ini.ReadSections().isEmpty());
        QVERIFY(!ini.WriteInteger("Mapas", "Margem inferior nos mapas", 12));
        QVERIFY(!ini.LastError().isEmpty());
        // After the refused save the file keeps both its size and its head.
        QCOMPARE(QFileInfo(path()).size(), qint64(20) * 1024 * 1024);
        QVERIFY(onDisk().startsWith(head));
    }

    void updateScopeSavesOnce()
    {
        OrvaneIni ini(path());
        {
            // While batch lives, writes stay in memory, and the file is saved when batch is
            // destroyed.
            OrvaneIni::UpdateScope batch(ini);
            ini.WriteInteger("S", "a", 1);
            ini.WriteInteger("S", "b", 2);
            // No file exists yet, so neither write has saved.
            QVERIFY(!QFile::exists(path()));
        }
        OrvaneIni again(path());
        // A new object finds the value, so the save happened when the scope ended.
        QCOMPARE(again.ReadInteger("S", "b", 0), 2);
    }

    void deleteKeyAndEraseSection()
    {
        put("[A]\nx=1\ny=2\n[B]\nz=3\n");
        OrvaneIni ini(path());
        // Section and key match without regard to case here too.
        QVERIFY(ini.DeleteKey("a", "X"));
        QVERIFY(ini.EraseSection("b"));
        // Erasing B removes its header and key, and deleting x leaves only y under A.
        QCOMPARE(onDisk(), QByteArray("[A]\ny=2\n"));
    }
};

QTEST_GUILESS_MAIN(TstOrvaneIni)
#include "tst_orvaneini.moc"
