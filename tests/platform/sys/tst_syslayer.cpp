// Small pieces of the system layer: code pages, drive types, the modal seam, atomic writes, sounds.
#include "platform/sys/atomicfile.h"
#include "platform/sys/codepage.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/dialogosficheiro.h"
#include "platform/sys/drivetype.h"
#include "platform/sys/modalseam.h"
#include "platform/sys/soundplayer.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

class TstSysLayer : public QObject {
    Q_OBJECT

private slots:
    // Clears scripted answers and recorded questions so each slot starts with an empty seam.
    void init() { modalseam::reset(); }

    void utf8Validity_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        // Empty input counts as valid; a truncated multibyte sequence and an overlong form are
        // rejected.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("ascii") << QByteArray("abc") << true;
        QTest::newRow("utf8") << QByteArray("Seguran\xC3\xA7" "as") << true;
        QTest::newRow("1252") << QByteArray("Seguran\xE7" "as") << false;
        QTest::newRow("cut sequence") << QByteArray("a\xC3") << false;
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
    }
    void utf8Validity()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(codepage::isValidUtf8(bytes), valid);
    }

    void windows1252()
    {
        QCOMPARE(codepage::decode("Jo\xE3o \x80 \x93x\x94", "WINDOWS-1252"), QString::fromUtf8("João € “x”"));
        // 0x81 has no character in the page: only that byte is lost.
        QCOMPARE(codepage::decode("a\x81\xE7", "WINDOWS-1252"), QString::fromUtf8("a\xEF\xBF\xBD" "ç"));
        // With '#' as the replacement byte, a character the page cannot hold is written as that
        // byte.
        QCOMPARE(codepage::encode(QString::fromUtf8("ção€"), "WINDOWS-1252"), QByteArray("\xE7\xE3o\x80"));
        QCOMPARE(codepage::encode(QString::fromUtf8("中"), "WINDOWS-1252", false, '#'), QByteArray("#"));
        // ASCII goes through unchanged either way; a wider encoding's ASCII (with its NULs) is
        // still converted.
        QCOMPARE(codepage::decode("Conta 2111\r\n", "CP860"), QString("Conta 2111\r\n"));
        QCOMPARE(codepage::encode("Conta 2111", "CP860"), QByteArray("Conta 2111"));
        // Two UTF-16LE code units decode to two characters, so ASCII bytes of a wider encoding are
        // still converted; in Windows-1252 the NUL stays in the string, which keeps length 3.
        QCOMPARE(codepage::decode(QByteArrayView("a\0b\0", 4), "UTF-16LE"), QString("ab"));
        QCOMPARE(codepage::decode(QByteArrayView("a\0b", 3), "WINDOWS-1252"), QString::fromLatin1("a\0b", 3));
    }

    // The byte table against the page's published mapping: 0x80-0x9F is where Windows-1252 parts
    // from Latin-1, and its five holes must stay holes.
    void windows1252Table()
    {
        constexpr char16_t de80a9F[32] = {
            0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
        };
        // Indexed by byte, the table gives the decoded character; outside 0x80-0x9F each byte must
        // equal its own value, and a failure names the byte in hex.
        const codepage::Tabela t("WINDOWS-1252");
        for (int b = 0; b < 256; ++b) {
            const char16_t esperado = b >= 0x80 && b < 0xA0 ? de80a9F[b - 0x80] : char16_t(b);
            QVERIFY2(t[uchar(b)] == esperado, qPrintable(QString::number(b, 16)));
        }
    }

    // The page's table decodes a line as the converter does: every byte, undefined ones, NUL and
    // lines of mixed bytes, into a buffer used again for a shorter and a longer line; a page of
    // more than one byte a character goes to the converter.
    void tabelaDecodificaComoOConversor()
    {
        for (const char *pagina : {"WINDOWS-1252", "CP860", "UTF-16LE"}) {
            const codepage::Tabela tabela(pagina);
            QString texto;
            QByteArray todos;
            for (int b = 0; b < 256; ++b) {
                const char c = char(b);
                // Each single byte is decoded into the same texto and compared with the
                // converter's result for that byte.
                tabela.decode(QByteArrayView(&c, 1), texto);
                QCOMPARE(texto, codepage::decode(QByteArrayView(&c, 1), pagina));
                todos += c;
            }
            // The empty line after a longer one and the full line after it check that the reused
            // buffer shrinks to nothing and grows back.
            for (const QByteArray &linha : {todos, QByteArray("Conta 2111"), QByteArray("a\x81\xE7\0\x80x"), QByteArray(), todos}) {
                tabela.decode(linha, texto);
                QCOMPARE(texto, codepage::decode(linha, pagina));
            }
        }
    }

    void driveTypes_data()
    {
        QTest::addColumn<QByteArray>("fs");
        QTest::addColumn<int>("type");
        // Local file systems map to Fixed, network ones to Remote (the upper-case "SMB3" and the
        // fuse.sshfs name included), tmpfs to RamDisk, iso9660 to CdRom, and an empty name to
        // Unknown.
        QTest::newRow("ext4") << QByteArray("ext4") << int(drivetype::Fixed);
        QTest::newRow("btrfs") << QByteArray("btrfs") << int(drivetype::Fixed);
        QTest::newRow("nfs4") << QByteArray("nfs4") << int(drivetype::Remote);
        QTest::newRow("cifs") << QByteArray("cifs") << int(drivetype::Remote);
        QTest::newRow("smb3") << QByteArray("SMB3") << int(drivetype::Remote);
        QTest::newRow("sshfs") << QByteArray("fuse.sshfs") << int(drivetype::Remote);
        QTest::newRow("tmpfs") << QByteArray("tmpfs") << int(drivetype::RamDisk);
        QTest::newRow("iso9660") << QByteArray("iso9660") << int(drivetype::CdRom);
        QTest::newRow("unknown") << QByteArray("") << int(drivetype::Unknown);
    }
    void driveTypes()
    {
        QFETCH(QByteArray, fs);
        QFETCH(int, type);
        QCOMPARE(drivetype::fromFileSystemType(fs), type);
    }

    void driveTypeOfARealFolder()
    {
        testsupport::TempProgramFolder tmp(false);
        // The temporary folder sits on a real mount, so its type must be known and its root found.
        QVERIFY(drivetype::of(tmp.path()) != drivetype::Unknown);
        QVERIFY(!drivetype::rootOf(tmp.path()).isEmpty());
    }

    void seamOrder()
    {
        // Two answers are queued in order; the responder is tried first and answers only
        // "Especial" with 42, so the next two questions take the queued 1 and path in turn, and
        // the fourth finds the queue empty, warns and gets its own default 7.
        modalseam::scriptAnswer(1);
        modalseam::scriptAnswer(QStringLiteral("/tmp/a.xml"));
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == QLatin1String("Especial"))
                return QVariant(42);
            return std::nullopt;
        });
        QCOMPARE(modalseam::ask({"Especial", "", "", {}}, 0)->toInt(), 42);
        QCOMPARE(modalseam::ask({"MsgDlg", "", "", {}}, 0)->toInt(), 1);
        QCOMPARE(modalseam::ask({"FileOpen", "", "", {}}, QString())->toString(), QString("/tmp/a.xml"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Pergunta sem resposta preparada.*"));
        QCOMPARE(modalseam::ask({"MsgDlg", "", "", {}}, 7)->toInt(), 7);
        const auto asked = modalseam::asked();
        // All four questions are recorded, the responder's included, and the last is marked as
        // answered unattended.
        QCOMPARE(asked.size(), 4);
        QCOMPARE(asked.at(3).by, modalseam::AnsweredBy::Unattended);
        // reset empties both the record and the queue of pending answers.
        modalseam::reset();
        QVERIFY(modalseam::asked().isEmpty());
        QCOMPARE(modalseam::pendingAnswers(), 0);
    }

    void atomicWrite()
    {
        testsupport::TempProgramFolder tmp(false);
        const QString p = tmp.filePath("f.txt");
        // After a first good write, a fault after 2 bytes makes the second write fail with an
        // error text; the old content must survive and no temporary file may remain beside it.
        QVERIFY(atomicfile::write(p, "antigo"));
        atomicfile::setFaultAfterBytesForTests(2);
        QString err;
        QVERIFY(!atomicfile::write(p, "novo conteudo", &err));
        // Fault injection is turned off before the checks so later writes are not cut short.
        atomicfile::setFaultAfterBytesForTests(-1);
        QVERIFY(!err.isEmpty());
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antigo"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"f.txt"});
        // A parent folder that does not exist makes the write fail.
        QVERIFY(!atomicfile::write(tmp.filePath("nao/existe/f.txt"), "x", &err));
    }

    void shippedSounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ok") << "SOUND_OK";
        QTest::newRow("error") << "SOUND_ERROR";
    }
    void shippedSounds()
    {
        QFETCH(QString, name);
        // Sound files come from the built program's folder; a duration outside 100-2000 ms fails
        // and prints the value.
        const QString path = testsupport::builtProgramDir() + "/System/Sounds/" + name + ".wav";
        const int ms = soundplayer::waveDurationMs(path);
        QVERIFY2(ms > 100 && ms < 2000, qPrintable(QString::number(ms)));
        // Plays to the end or fails at once without an audio device; never hangs.
        QElapsedTimer t;
        t.start();
        soundplayer::playWave(path);
        // The call must return within the sound's length plus a 4-second margin, so a hanging
        // player fails the test.
        QVERIFY(t.elapsed() < ms + 4000);
    }

    // A sound goes out through the desktop seam: a recorder there hears it and plays nothing;
    // without one the real player answers (a file that is no wave fails).
    void soundsGoThroughTheDesktopSeam()
    {
        testsupport::TempProgramFolder tmp(false);
        const QString lixo = tmp.filePath("lixo.wav");
        // A RIFF/WAVE header with junk after it, which is not a playable wave.
        QVERIFY(atomicfile::write(lixo, "RIFF\x10\0\0\0WAVEjunk"));
        QList<desktopseam::Request> pedidos;
        desktopseam::setHandler([&](const desktopseam::Request &r) {
            pedidos << r;
            return true;
        });
        // With the recording handler returning true, playSound reports success even for the junk
        // file and logs one Sound request for its path; once the handler is cleared, the real
        // player refuses the file.
        QVERIFY(desktopseam::playSound(lixo));
        desktopseam::setHandler({});
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos.first().kind, desktopseam::Request::Sound);
        QCOMPARE(pedidos.first().target, lixo);
        QVERIFY(!desktopseam::playSound(lixo));
    }

    void notAWave()
    {
        testsupport::TempProgramFolder tmp(false);
        // A missing file and a header-only file both give -1, and playing the junk file fails.
        QCOMPARE(soundplayer::waveDurationMs(tmp.filePath("nada.wav")), -1);
        QVERIFY(atomicfile::write(tmp.filePath("lixo.wav"), "RIFF\x10\0\0\0WAVEjunk"));
        QCOMPARE(soundplayer::waveDurationMs(tmp.filePath("lixo.wav")), -1);
        QVERIFY(!soundplayer::playWave(tmp.filePath("lixo.wav")));
    }

    // A file dialog the user sees speaks Portuguese in each mode; cancelled, it answers nothing and
    // tells the seam so. Scripted, no dialog opens.
    void fileDialogs_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("aceitar");
        QTest::addColumn<QString>("nome");
        QTest::newRow("abrir") << int(dialogosficheiro::Modo::Abrir) << "&Abrir" << "Nome do ficheiro:";
        QTest::newRow("gravar") << int(dialogosficheiro::Modo::Gravar) << "&Gravar" << "Nome do ficheiro:";
        QTest::newRow("pasta") << int(dialogosficheiro::Modo::Pasta) << "&Escolher" << "Pasta:";
    }

    void fileDialogs()
    {
        QFETCH(int, modo);
        QFETCH(QString, aceitar);
        QFETCH(QString, nome);
        // The question's text becomes the dialog's window title, as the visto comparison below
        // requires.
        const modalseam::Question q{QStringLiteral("FileOpen"), QStringLiteral("Escolha"), QDir::tempPath(), {}};
        modalseam::scriptAnswer(QStringLiteral("/tmp/escolhido.xml"));
        // With an answer scripted, escolher returns it and opens no dialog.
        QCOMPARE(dialogosficheiro::escolher(nullptr, q, dialogosficheiro::Modo(modo)), QStringLiteral("/tmp/escolhido.xml"));

        modalseam::reset();
        // After reset, showing unattended questions makes escolher open a real QFileDialog.
        modalseam::setShowUnattended(true);
        QStringList visto;
        // The zero timer fires inside the dialog's modal loop, where it is the active modal
        // widget; it records the title and labels and cancels. If no file dialog is active, visto
        // stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            visto << d->windowTitle() << d->labelText(QFileDialog::LookIn) << d->labelText(QFileDialog::FileName)
                  << d->labelText(QFileDialog::Accept) << d->labelText(QFileDialog::Reject);
            d->reject();
        });
        const QString r = dialogosficheiro::escolher(nullptr, q, dialogosficheiro::Modo(modo));
        modalseam::setShowUnattended(false);
        QVERIFY(r.isEmpty());
        // Title, look-in label and cancel text are the same in every mode; the file-name label and
        // accept button vary.
        QCOMPARE(visto, QStringList({QStringLiteral("Escolha"), QStringLiteral("Procurar em:"), nome, aceitar, QStringLiteral("&Cancelar")}));
        QCOMPARE(modalseam::asked().size(), 1);
        // The cancelled dialog is still recorded once, as answered by the user.
        QCOMPARE(modalseam::asked().first().by, modalseam::AnsweredBy::User);
    }
};

// Full application main, since fileDialogs opens real widgets.
QTEST_MAIN(TstSysLayer)
#include "tst_syslayer.moc"
