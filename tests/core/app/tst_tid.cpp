// The identity object: settings blocks on first and later starts, folder rules, scrambler.
#include "core/app/tid.h"
#include "platform/sys/drivetype.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Returns an empty array when the file is missing or unreadable.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates any missing parent folders first, and returns true only when every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TstTID : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempProgramFolder> prog_;
    std::unique_ptr<QTemporaryDir> local_;

    // Places every folder under the two temporary roots. The probe reports the same drive type for
    // any path, so a test can choose how the program folder is classed.
    TIDEnvironment env(int driveType = drivetype::Fixed) const
    {
        TIDEnvironment e;
        e.programDir = prog_->path();
        e.localRoot = local_->path();
        e.documentsDir = local_->filePath("Documentos");
        e.tempPath = local_->filePath("tmp");
        e.driveTypeProbe = [driveType](const QString &) { return driveType; };
        return e;
    }
    QString iniPath() const { return prog_->filePath("Calvinor.ini"); }

private slots:
    void init()
    {
        prog_ = std::make_unique<testsupport::TempProgramFolder>(false);
        local_ = std::make_unique<QTemporaryDir>();
    }

    void identityFields()
    {
        // The build date is given as a number in yyyymmdd form and the version as text.
        TID id("Calvinor", 20230215, "8.9.53", env());
        QCOMPARE(id.ProductTitle, QString("Contabilidade Calvinor"));
        // 20230215 is shown as day/month/year.
        QCOMPARE(id.BuildDateText, QString("15/02/2023"));
        // The major version is the text before the first dot.
        QCOMPARE(id.MajorVersion, QString("8"));
        QCOMPARE(id.DataDir, QString("UserDB"));
        QCOMPARE(id.UserDir, QString("User"));
        // System and Docs sit under the program folder. DocsDir and SystemTempDir end with a
        // slash, while SystemDir does not.
        QCOMPARE(id.SystemDir, prog_->path() + "/System");
        QCOMPARE(id.DocsDir, prog_->path() + "/System/Docs/");
        QCOMPARE(id.DocumentsDir, local_->filePath("Documentos"));
        QCOMPARE(id.SystemTempDir, local_->filePath("tmp") + "/");
        QVERIFY(id.MultiUser);
        QVERIFY(!id.ComputerName.isEmpty());

        // Another product keeps its own name as the title and uses "." as its data folder. A
        // two-digit major version is kept whole.
        TID other("Outro", 20240101, "10.2", env());
        QCOMPARE(other.ProductTitle, QString("Outro"));
        QCOMPARE(other.DataDir, QString("."));
        QCOMPARE(other.MajorVersion, QString("10"));
    }

    void firstStartWritesEveryBlock()
    {
        { TID id("Calvinor", 20230215, "8.9.53", env()); }
        // Four blocks in this order, with keys padded with dots to 29 characters and dates as
        // day/month/year.
        const QByteArray expected =
            "[Programa]\n"
            "Nome e vers\xC3\xA3o................=Calvinor 8.9.53\n"
            "Publica\xC3\xA7\xC3\xA3o...................=15/02/2023\n"
            "Build........................=20230215\n"
            "\n[Sistema e Interface]\n"
            "Tema activo..................=13\n"
            "Mostrar menu lateral.........=1\n"
            "Mostrar abas nas janelas.....=1\n"
            "Mostrar barra de ferramentas.=1\n"
            "\n[Seguran\xC3\xA7" "as]\n"
            "Data da ultima copia.........=01/01/2000\n"
            "Data da ultima reposi\xC3\xA7\xC3\xA3o.....=01/01/2000\n"
            "Manter seguran\xC3\xA7" "as em dias....=744\n"
            "Lembrar seguran\xC3\xA7" "as em dias...=30\n"
            "Copiar por defeito para......=0\n"
            "Disco por defeito............=0\n"
            "\n[Mapas]\n"
            "Estilo dos mapas (cores).....=0\n"
            "Margem superior nos mapas....=10\n"
            "Margem esquerda nos mapas....=10\n"
            "Margem direita nos mapas.....=10\n"
            "Margem inferior nos mapas....=10\n";
        QCOMPARE(readAll(iniPath()), expected);
    }

    void laterStartRewritesOnlyTheProgramKeys()
    {
        // An older file: single-byte accents with CRLF ends, an upper-case section, a lower-case
        // key, an unknown key, a non-numeric value and a section this class does not write.
        const QByteArray old =
            "[Programa]\r\n"
            "Nome e vers\xE3o................=Calvinor 8.9.40\r\n"
            "Publica\xE7\xE3o...................=01/01/2021\r\n"
            "Build........................=20210101\r\n"
            "\r\n[SISTEMA E INTERFACE]\r\n"
            "tema activo..................=4\r\n"
            "Mostrar menu lateral.........=0\r\n"
            "Ultima firma seleccionada....=12\r\n"
            "\r\n[Seguran\xE7" "as]\r\n"
            "Data da ultima copia.........=03/04/2022\r\n"
            "Manter seguran\xE7" "as em dias....=lixo\r\n"
            "\r\n[Mapas]\r\n"
            "Estilo dos mapas (cores).....=2\r\n"
            "\r\n[Exporta\xE7\xE3o/Importa\xE7\xE3o]\r\n"
            "Pasta........................=/dados\r\n";
        QVERIFY(writeAll(iniPath(), old));
        TID id("Calvinor", 20230215, "8.9.53", env());
        // Values present are read through case-insensitive lookups. Missing ones, such as the
        // toolbar flag and the top margin, take their defaults.
        QCOMPARE(id.Tema, 4);
        QVERIFY(!id.ShowSideMenu);
        QVERIFY(id.ShowToolbar);
        QCOMPARE(id.LastBackup, QDate(2022, 4, 3));
        // "lixo" is not a number, so the default 744 is used.
        QCOMPARE(id.KeepBackupDays, 744);
        QCOMPARE(id.ReportStyle, 2);
        QCOMPARE(id.MargemSup, 10);

        // Re-encoded as UTF-8 with "\n", but line for line the same apart from the program keys.
        QString expected = QString::fromLatin1(old);
        expected.replace("\r\n", "\n");
        // Only the three program keys change. Missing keys are not added, and the unknown key and
        // the extra section stay as they were.
        expected.replace("8.9.40", "8.9.53").replace("01/01/2021", "15/02/2023").replace("=20210101", "=20230215");
        QCOMPARE(QString::fromUtf8(readAll(iniPath())), expected);
    }

    void developerModeIsReadNeverWritten_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("develop");
        QTest::newRow("absent") << QByteArray() << false;
        QTest::newRow("on") << QByteArray("Modo de programador..........=1\n") << true;
        // The key is matched unpadded and in any case.
        QTest::newRow("short key, other case") << QByteArray("MODO DE PROGRAMADOR=1\n") << true;
        QTest::newRow("off") << QByteArray("Modo de programador..........=0\n") << false;
        // Only the value 1 turns developer mode on, and text gives off.
        QTest::newRow("bad") << QByteArray("Modo de programador..........=sim\n") << false;
    }
    void developerModeIsReadNeverWritten()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, develop);
        QVERIFY(writeAll(iniPath(), "[Programa]\n" + line));
        {
            TID id("Calvinor", 20230215, "8.9.53", env());
            QCOMPARE(id.Develop, develop);
            // Writes every block, yet the developer key is neither added nor duplicated. It
            // appears once if it was there and never otherwise.
            id.WriteSettings(TID::BlockAll);
        }
        QCOMPARE(readAll(iniPath()).toLower().count("modo de programador"), line.isEmpty() ? 0 : 1);
    }

    void currentFolderWhileAliveAndRestored()
    {
        const QString before = QDir::currentPath();
        {
            TID id("Calvinor", 20230215, "8.9.53", env());
            // While the object lives, the working folder is the program folder. It is compared in
            // canonical form so that links in the temporary path do not matter.
            QCOMPARE(QDir::currentPath(), QDir(prog_->path()).canonicalPath());
            QCOMPARE(id.StartDir, before);
            QDir::setCurrent(local_->path());
            // SetPastaPrograma returns to the program folder after something else has changed it.
            QVERIFY(id.SetPastaPrograma());
            QCOMPARE(QDir::currentPath(), QDir(prog_->path()).canonicalPath());
        }
        // Once the object is gone, the folder recorded in StartDir is current again.
        QCOMPARE(QDir::currentPath(), before);
    }

    void tempAndHelpFolders_data()
    {
        QTest::addColumn<int>("driveType");
        QTest::addColumn<bool>("helpBeside");
        QTest::addColumn<QString>("temp");      // relative to "P" program folder or "L" local root
        QTest::addColumn<QString>("help");
        // On a fixed drive, temp is Temp in the program folder. Help comes from System/Docs unless
        // a copy sits beside the program.
        QTest::newRow("fixed, help in Docs") << int(drivetype::Fixed) << false << "P/Temp" << "P/System/Docs/Calvinor.html";
        QTest::newRow("fixed, help beside") << int(drivetype::Fixed) << true << "P/Temp" << "P/Calvinor.html";
        // On a remote drive, both move under the local root into folders named after the product
        // and its major version, and help is copied there.
        QTest::newRow("remote") << int(drivetype::Remote) << false << "L/Orvane/Temp/Calvinor8"
                                << "L/Orvane/Local/Calvinor8/Calvinor.html";
        // An unknown drive is handled like a remote one, and the copy is taken from the file
        // beside the program when that exists.
        QTest::newRow("unknown, help beside") << int(drivetype::Unknown) << true << "L/Orvane/Temp/Calvinor8"
                                              << "L/Orvane/Local/Calvinor8/Calvinor.html";
        // A RAM disk is handled like a fixed drive.
        QTest::newRow("ram disk") << int(drivetype::RamDisk) << false << "P/Temp" << "P/System/Docs/Calvinor.html";
    }
    void tempAndHelpFolders()
    {
        QFETCH(int, driveType);
        QFETCH(bool, helpBeside);
        QFETCH(QString, temp);
        QFETCH(QString, help);
        QVERIFY(writeAll(prog_->filePath("System/Docs/Calvinor.html"), "docs"));
        if (helpBeside)
            QVERIFY(writeAll(prog_->filePath("Calvinor.html"), "beside"));
        auto resolve = [this](QString p) {
            return p.startsWith("P/") ? prog_->filePath(p.mid(2)) : local_->filePath(p.mid(2));
        };
        TID id("Calvinor", 20230215, "8.9.53", env(driveType));
        QCOMPARE(id.DriveType, driveType);
        QCOMPARE(id.TempDir, resolve(temp));
        // The temp folder is created, not just named.
        QVERIFY(QFileInfo(id.TempDir).isDir());
        QCOMPARE(id.HelpFile, resolve(help));
        // The content shows which source was used, either directly or as the copy made for remote
        // and unknown drives.
        QCOMPARE(readAll(id.HelpFile), QByteArray(helpBeside ? "beside" : "docs"));
    }

    void localHelpCopyIsRefreshedOnlyWhenOlder()
    {
        const QString local = local_->filePath("Orvane/Local/Calvinor8/Calvinor.html");
        QVERIFY(writeAll(prog_->filePath("System/Docs/Calvinor.html"), "new"));
        QVERIFY(writeAll(local, "old"));
        QFile f(local);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Dates the local copy two days back so that it is older than the source just written.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        f.close();
        { TID id("Calvinor", 20230215, "8.9.53", env(drivetype::Remote)); }
        // The older copy was replaced.
        QCOMPARE(readAll(local), QByteArray("new"));

        // Rewriting gives the copy the current time, newer than the source, so the next start
        // leaves it alone.
        QVERIFY(writeAll(local, "newer"));
        { TID id("Calvinor", 20230215, "8.9.53", env(drivetype::Remote)); }
        QCOMPARE(readAll(local), QByteArray("newer"));
    }

    void tempFallsBackToTheSystemTemp_data()
    {
        QTest::addColumn<int>("driveType");
        QTest::newRow("fixed, Temp blocked") << int(drivetype::Fixed);
        QTest::newRow("remote, local root blocked") << int(drivetype::Remote);
    }
    void tempFallsBackToTheSystemTemp()
    {
        QFETCH(int, driveType);
        // A plain file where a folder must go blocks it even for root.
        QVERIFY(writeAll(prog_->filePath("Temp"), "x"));
        // Blocking both the program's Temp and the local root's Orvane folder covers the fixed row
        // and the remote row.
        QVERIFY(writeAll(local_->filePath("Orvane"), "x"));
        TID id("Calvinor", 20230215, "8.9.53", env(driveType));
        // With its own choice blocked, TempDir falls back to the environment's temp path, with a
        // trailing slash.
        QCOMPARE(id.TempDir, local_->filePath("tmp") + "/");
    }

    void scrambler_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("stored");
        // Empty text gives empty output whatever the key.
        QTest::newRow("empty") << QByteArray() << QByteArray("ALVORECENTE") << QByteArray();
        QTest::newRow("wraps") << QByteArray("\xFF") << QByteArray("\xFF") << QByteArray("\x2E"); // 558 - 512 = 46
        // 'a'(97)+'K'(75)+1+47=220; 'b'(98)+'Y'(89)+2+47=236; 'c'(99)+'K'(75)+3+47=224
        QTest::newRow("key reused") << QByteArray("abc") << QByteArray("KY") << QByteArray("\xDC\xEC\xE0");
    }
    void scrambler()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, stored);
        // Scramble and unscramble must undo each other for each row.
        QCOMPARE(TID::ScrambleText(text, key), stored);
        QCOMPARE(TID::UnscrambleText(stored, key), text);
    }

    void scramblerRoundTripsEveryByteAndLongTexts()
    {
        QByteArray all;
        // 600 bytes cover every byte value more than twice and run far past the 11-byte key, so
        // the key wraps many times.
        for (int i = 0; i < 600; ++i)
            all += char(i & 0xFF);
        QCOMPARE(TID::UnscrambleText(TID::ScrambleText(all, TID::ScrambleKey), TID::ScrambleKey), all);
        QCOMPARE(QByteArray(TID::ScrambleKey).size(), 11);
        // Accented letters and a character outside Latin-1 must survive the access-key round trip.
        const QString key = QString::fromUtf8("çãoÉ€ 1");
        QCOMPARE(TID::UnscrambleAccessKey(TID::ScrambleAccessKey(key)), key);
    }

    void countryLists()
    {
        const QString iso = PaisesISOList();
        const QString ue = PaisesUEList();
        // Codes sit between pipes, with one pipe at each end, so n codes use n + 1 pipes. That
        // gives 249 ISO codes and 27 EU ones.
        QVERIFY(iso.startsWith('|') && iso.endsWith('|'));
        QCOMPARE(iso.count('|') - 1, 249);
        QCOMPARE(ue.count('|') - 1, 27);
        // Every EU code must also appear in the ISO list.
        for (const QString &c : ue.split('|', Qt::SkipEmptyParts))
            QVERIFY2(TID::InList(iso, c), qPrintable(c));
        QVERIFY(TID::InList(ue, "HR"));
        // InList matches without regard to case.
        QVERIFY(TID::InList(ue, "pt"));
        QVERIFY(!TID::InList(ue, "GB"));
        QVERIFY(TID::InList(iso, "GB"));
        QVERIFY(TID::InList(iso, "SS"));
        QVERIFY(TID::InList(iso, "CW"));
        // AN is absent from the ISO list, while SS and CW are present.
        QVERIFY(!TID::InList(iso, "AN"));
        // An empty code, or one that contains the delimiter, never matches.
        QVERIFY(!TID::InList(iso, ""));
        QVERIFY(!TID::InList(iso, "F|"));
    }
};

QTEST_GUILESS_MAIN(TstTID)
#include "tst_tid.moc"
