// Copies into a ZIP and restores from one, without the window: a damaged company-year comes back
// whole, a copy that fails keeps the last good archive, and an archive that holds anything but
// the expected sound file is refused with nothing written.
#include "core/backups/copiasseguranca.h"
#include "platform/db/tdatabase.h"
#include "testsupport.h"
#include "ficheirosteste.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Sets up real company-year files from the built sample in a throwaway program folder, damages or
// forges them, and then calls CopiasSeguranca's nomes, copiar, duplicar and repor directly. Each
// test checks both the returned ok and mensagem and what is left on disk. Every failing case first
// saves the live file's bytes and the folder's file list, and compares them after the call. That
// is how the promise that nothing is written gets tested. Pasta999 gives each test its own folder,
// so no state passes between tests. Ficheiro is the bare entry name that the archive of company
// 999, year 2019 holds.
const QString Ficheiro = QStringLiteral("SNC_Firma999_2019.abs");

// The sample installed with the built program, so every test starts from the same 855 journal
// lines.
QString amostra999()
{
    return QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/Std_SNC_Firma999.abs"));
}

// True only when the file opened and every byte of dados went in; a short write counts as failure.
bool escrever(const QString &path, const QByteArray &dados)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

// QFile::copy does not overwrite, so callers that replace a file remove it first. The copy is
// given owner read and write so tests can change it.
bool copiarAmostra(const QString &para)
{
    QDir().mkpath(QFileInfo(para).absolutePath());
    return QFile::copy(amostra999(), para)
           && QFile::setPermissions(para, QFile::ReadOwner | QFile::WriteOwner);
}

// A program folder with the sample company-year in place, and the names of its archive.
struct Pasta999 {
    // Members are initialised in declaration order. The names come before the paths built from
    // them, and pronta copies the sample into base last, while the struct is being built.
    testsupport::TempProgramFolder prog{false};
    // The fixed working date 2023-03-15 makes the dated duplicate's name predictable.
    CopiasSeguranca::Nomes n = CopiasSeguranca::nomes(CopiasSeguranca::Ficheiros::FirmaAno, 999, 2019, QDate(2023, 3, 15));
    QString base = prog.filePath(n.origem());
    QString arquivo = prog.filePath(n.arquivo());
    QString temp = prog.filePath(QStringLiteral("Temp"));
    bool pronta = copiarAmostra(base);
    // Only the ok flag is kept. Tests that need the message call copiar themselves.
    bool copiar() { return CopiasSeguranca::copiar(base, arquivo, temp).ok; }
};

// Every table's row count and the journal's money and entry totals.
QStringList conteudo(const QString &path)
{
    // Each entry is "table=count" followed by the two journal sums. Comparing two lists shows that
    // no row was lost and no amount changed.
    QStringList r;
    TDatabase db(path);
    db.open();
    for (const QString &t : db.tableNames())
        r << t + QLatin1Char('=') + db.selectValue(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toString();
    r << QStringLiteral("valor=") + QString::number(db.selectValue(QStringLiteral("SELECT sum(MovValor) FROM PLA_MOV")).toInt64());
    r << QStringLiteral("nint=") + QString::number(db.selectValue(QStringLiteral("SELECT sum(MovNint) FROM PLA_MOV")).toInt64());
    db.close();
    return r;
}

// Hides the account index from the engine while five lines of an account the sample lacks are
// added, then shows it again over its old pages: the index misses them, which the structure
// check does not see and the full check does.
bool indiceDesactualizado(const QString &path)
{
    // Each of the three steps uses its own connection. This makes the engine reread sqlite_schema
    // and act on what the previous step changed.
    QString sql;
    qint64 raiz = 0;
    {
        TDatabase db(path);
        db.open();
        // The index's SQL and root page are saved so the same entry can be put back later,
        // pointing at the pages that were never updated.
        sql = db.selectValue(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'PLA_MOV_ixMovCon'")).toString();
        raiz = db.selectValue(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'PLA_MOV_ixMovCon'")).toInt64();
        db.execSQL(QStringLiteral("PRAGMA writable_schema = ON"));
        db.execSQL(QStringLiteral("DELETE FROM sqlite_schema WHERE name = 'PLA_MOV_ixMovCon'"));
        db.close();
    }
    {
        TDatabase db(path);
        db.open();
        // Inserts five lines for account 2119999, days 1 to 5, with MovNint 90001 to 90005 and
        // values 10000 to 50000. The engine does not know about the index, so the index never gets
        // these lines.
        db.execSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                                  "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor) "
                                  "SELECT '2119999', 1, i, 1, 90000 + i, 'Linha escondida', 1, 10000 * i FROM n"));
        db.close();
    }
    TDatabase db(path);
    db.open();
    db.execSQL(QStringLiteral("PRAGMA writable_schema = ON"));
    // Recreates the schema row unchanged: an index on PLA_MOV with the old root page and SQL,
    // bound in that order.
    db.execSQL(QStringLiteral("INSERT INTO sqlite_schema VALUES ('index', 'PLA_MOV_ixMovCon', 'PLA_MOV', ?, ?)"),
               DbValues{raiz, sql});
    db.close();
    TDatabase verificada(path);
    verificada.open();
    // The result needs three things. The quick structure check passes, the full check fails, and a
    // lookup forced through the index finds none of the five lines.
    const bool estrutura = verificada.selectValue(QStringLiteral("PRAGMA main.quick_check")).toString() == QLatin1String("ok");
    const bool completa = verificada.selectValue(QStringLiteral("PRAGMA main.integrity_check")).toString() == QLatin1String("ok");
    const qint64 pelaConta = verificada.selectValue(QStringLiteral(
        "SELECT count(*) FROM PLA_MOV INDEXED BY PLA_MOV_ixMovCon WHERE MovCon = '2119999'")).toInt64();
    verificada.close();
    return estrutura && !completa && pelaConta == 0;
}

// The company and year a company-year file's `PLA_Control` names.
QString carimbo(const QString &path)
{
    TDatabase db(path);
    db.open();
    // Joins the two fields with a slash, so company 38, year 2026 reads "38/2026".
    const QString r = db.selectValue(QStringLiteral("SELECT PlaCtrFirNum || '/' || PlaCtrFirAno FROM PLA_Control")).toString();
    db.close();
    return r;
}

void carimbar(const QString &path, int firma, int ano)
{
    TDatabase db(path);
    db.open();
    // Has no WHERE, so every row of PLA_Control gets the new company and year.
    db.execSQL(QStringLiteral("UPDATE PLA_Control SET PlaCtrFirNum = ?, PlaCtrFirAno = ?"), DbValues{firma, ano});
    db.close();
}

// One entry for fazerZip. Since tipo defaults to Ficheiro, a brace pair of name and data makes a
// plain file.
struct Entrada {
    QByteArray nome;
    QByteArray dados;
    enum Tipo { Ficheiro, Pasta, Atalho, Cifrado } tipo = Ficheiro;
};

} // namespace

// Registers Entrada with Qt's type system so QList<Entrada> can be a QTest data column. The macro
// must be at global scope, outside the namespace.
Q_DECLARE_METATYPE(Entrada)

namespace {

bool fazerZip(const QString &path, const QList<Entrada> &entradas, bool guardado = false)
{
    int err = 0;
    // ZIP_TRUNCATE throws away any archive already at path, so each call writes exactly the
    // entries given.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    bool ok = true;
    for (const Entrada &e : entradas) {
        zip_int64_t idx;
        if (e.tipo == Entrada::Pasta) {
            // zip_dir_add stores the name with a trailing slash.
            idx = zip_dir_add(za, e.nome.constData(), ZIP_FL_ENC_RAW);
        } else {
            // freep is 0, so libzip does not own the buffer. It reads the buffer only at
            // zip_close, and that works because entradas, and with it dados, outlives the call.
            zip_source_t *s = zip_source_buffer(za, e.dados.constData(), zip_uint64_t(e.dados.size()), 0);
            // ZIP_FL_ENC_RAW stores the name bytes exactly as given, so names with "../", a
            // leading "/" or a backslash reach the archive unchanged.
            idx = zip_file_add(za, e.nome.constData(), s, ZIP_FL_ENC_RAW);
            // A source belongs to the archive only once it has been added. After a failed add,
            // this function must free it.
            if (idx < 0)
                zip_source_free(s);
        }
        // A failed entry makes the result false, but the loop goes on, so the archive is still
        // closed and written.
        ok = ok && idx >= 0;
        if (idx < 0)
            continue;
        if (guardado)
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
        // Unix mode bits go in the top 16 bits of the external attributes. A link type here marks
        // the entry as a symbolic link whose target is dados.
        if (e.tipo == Entrada::Atalho)
            ok = ok && zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX,
                                                        zip_uint32_t(S_IFLNK | 0777) << 16) == 0;
        if (e.tipo == Entrada::Cifrado)
            ok = ok && zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, "segredo") == 0;
    }
    // The entries are compressed and written at zip_close. If it fails, the handle is still open
    // and zip_discard releases it without writing.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return ok;
}

} // namespace

class TstCopiasNucleo : public QObject {
    Q_OBJECT

private slots:
    void nomes_data()
    {
        QTest::addColumn<int>("qual");
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("raiz");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("datado");
        const int firmaAno = int(CopiasSeguranca::Ficheiros::FirmaAno);
        const int lista = int(CopiasSeguranca::Ficheiros::ListaFirmas);
        // Company numbers are padded to three digits (38 becomes 038). With no drive root, every
        // path is relative to the program folder.
        QTest::newRow("firma 38/2008, disco local") << firmaAno << 38 << 2008 << QString()
            << "Backups/038/SNC_Firma038_2008.zip" << "UserDB/038/SNC_Firma038_2008.abs"
            << "Backups/038/Antigos/SNC_Firma038_2008-20230315.zip";
        // With a drive root, the archive goes under <root>/Orvane/Backups with no company folder.
        // The dated duplicate stays local, and the list of companies uses folder 000.
        QTest::newRow("lista de firmas, unidade") << lista << 38 << 2008 << "/media/pen"
            << "/media/pen/Orvane/Backups/SNC_DbFirmas.zip" << "UserDB/SNC_DbFirmas.abs"
            << "Backups/000/Antigos/SNC_DbFirmas-20230315.zip";
        // A trailing slash on the root must not produce a doubled slash in the archive path.
        QTest::newRow("firma 999/2019, unidade") << firmaAno << 999 << 2019 << "/mnt/x/"
            << "/mnt/x/Orvane/Backups/SNC_Firma999_2019.zip" << "UserDB/999/SNC_Firma999_2019.abs"
            << "Backups/999/Antigos/SNC_Firma999_2019-20230315.zip";
    }
    void nomes()
    {
        QFETCH(int, qual);
        QFETCH(int, firma);
        QFETCH(int, ano);
        QFETCH(QString, raiz);
        // The date is passed in, which keeps the dated name -20230315 fixed.
        const CopiasSeguranca::Nomes n = CopiasSeguranca::nomes(CopiasSeguranca::Ficheiros(qual), firma, ano,
                                                                QDate(2023, 3, 15), raiz);
        QTEST(n.arquivo(), "arquivo");
        QTEST(n.origem(), "origem");
        QTEST(n.datado(), "datado");
    }

    // The archive holds one deflated entry under the bare name; a file cut to half its length
    // comes back with every row.
    void copiarDanificarRepor()
    {
        testsupport::TempProgramFolder prog(false);
        testsupport::TestOutputFolder saida;
        QVERIFY(prog.isValid() && saida.isValid());
        const QString base = prog.filePath(QStringLiteral("UserDB/999/") + Ficheiro);
        QVERIFY(copiarAmostra(base));
        const QStringList antes = conteudo(base);
        QVERIFY(antes.contains(QStringLiteral("PLA_MOV=855")));

        const QString arquivo = prog.filePath(QStringLiteral("Backups/999/SNC_Firma999_2019.zip"));
        int ultimo = -1;
        bool crescente = true;
        // The callback records that progress never goes backward and ends at 100. Returning true
        // lets the copy go on.
        const auto r = CopiasSeguranca::copiar(base, arquivo, prog.filePath(QStringLiteral("Temp")), [&](int p) {
            crescente = crescente && p >= ultimo;
            ultimo = p;
            return true;
        });
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QVERIFY(crescente);
        QCOMPARE(ultimo, 100);
        // A finished copy leaves nothing else behind: no .tmp beside the archive and an empty Temp
        // folder.
        QVERIFY(!QFileInfo::exists(arquivo + QStringLiteral(".tmp")));
        QCOMPARE(ficheirosEm(prog.filePath(QStringLiteral("Temp"))), QStringList());
        int indice = -1, metodo = -1;
        // The entry must be the first one, index 0, and deflated.
        const QByteArray entrada = testsupport::unzipEntry(arquivo, "SNC_Firma999_2019.abs", &indice, &metodo);
        QCOMPARE(indice, 0);
        QCOMPARE(metodo, int(ZIP_CM_DEFLATE));
        // Checks the 16-byte SQLite magic, including its terminating zero byte.
        QVERIFY(entrada.startsWith(QByteArray("SQLite format 3", 16)));
        // The archive must be less than half the size of the file it holds.
        QVERIFY(QFileInfo(arquivo).size() < entrada.size() / 2);
        // Replaces any earlier copy in the test output folder, since QFile::copy will not
        // overwrite.
        QFile::remove(saida.filePath(QStringLiteral("SNC_Firma999_2019.zip")));
        QFile::copy(arquivo, saida.filePath(QStringLiteral("SNC_Firma999_2019.zip")));

        QFile f(base);
        // Cutting the file to half its length leaves the database unreadable.
        QVERIFY(f.resize(f.size() / 2));
        bool abre = true;
        // Any throw while opening or querying the damaged file counts as not opening.
        try {
            conteudo(base);
        } catch (...) {
            abre = false;
        }
        QVERIFY(!abre);
        // A journal left by the damaged file belongs to it, never to the restored one.
        QVERIFY(escrever(base + QStringLiteral("-journal"), QByteArray(4096, '\x17')));

        // Restores over the damaged file and the stray journal beside it.
        const auto rr = CopiasSeguranca::repor(arquivo, base);
        QVERIFY2(rr.ok, qPrintable(rr.mensagem));
        QCOMPARE(conteudo(base), antes);
        // Restore gives back the archived bytes exactly, not just the same rows.
        QCOMPARE(QCryptographicHash::hash(ler(base), QCryptographicHash::Sha256),
                 QCryptographicHash::hash(entrada, QCryptographicHash::Sha256));
        // No work file, set-aside previous file or journal of either may remain beside the
        // restored file.
        for (const char *resto : {".tmp", ".anterior", ".anterior-journal", "-journal"})
            QVERIFY2(!QFileInfo::exists(base + QLatin1String(resto)), resto);
    }

    // A year of several MB goes into the archive in many blocks deflated at once: one entry that
    // libzip and the system's unzip both read whole, and that restores every row, its zeroed
    // free pages as holes.
    void arquivoDeVariosBlocos()
    {
        Pasta999 p;
        QVERIFY(p.pronta);
        {
            TDatabase db(p.base);
            db.open();
            // Adds 40000 journal lines with random 80-character descriptions, enough to grow the
            // file past 8 MB so the archive is written in many blocks.
            db.execSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39999) "
                                      "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor) "
                                      "SELECT '21' || (i % 97), i % 13, 1 + i % 28, 1, 50000 + i, hex(randomblob(40)), i % 2, i * 37 FROM n"));
            // 8 MB of free pages wiped to zeros, which the restore leaves as holes.
            db.execSQL(QStringLiteral("PRAGMA secure_delete = ON; CREATE TABLE Lixo (x BLOB); "
                                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7) "
                                      "INSERT INTO Lixo SELECT zeroblob(1 << 20) FROM n; DROP TABLE Lixo"));
            db.close();
        }
        // 8 << 20 is 8 MB.
        QVERIFY(QFileInfo(p.base).size() > 8 << 20);
        const QStringList antes = conteudo(p.base);
        QVERIFY(p.copiar());
        const QByteArray entrada = testsupport::unzipEntry(p.arquivo, Ficheiro.toLatin1());
        // The entry has the live file's full length, so the zeroed pages are in it too.
        QCOMPARE(entrada.size(), QFileInfo(p.base).size());
        QVERIFY(QFileInfo(p.arquivo).size() < entrada.size());
        // The system unzip check runs only if unzip is installed. Exit status 0 means every entry
        // tested sound.
        if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), p.arquivo}), 0);

        QFile f(p.base);
        // Cuts the file to a third so the restore has to rebuild most of it.
        QVERIFY(f.resize(f.size() / 3));
        f.close();
        const auto r = CopiasSeguranca::repor(p.arquivo, p.base);
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QCOMPARE(ler(p.base), entrada);
        QCOMPARE(conteudo(p.base), antes);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(p.base).constData(), &st), 0);
        // Allocated bytes, st_blocks times 512, must be at least 4 MB below the apparent size. So
        // at least half of the 8 MB of zeroed pages were left as holes.
        QVERIFY(qint64(st.st_blocks) * 512 < st.st_size - (4 << 20));
    }

    // Two copies on one working date leave one dated duplicate, the later one; a duplicate that
    // cannot be written leaves nothing behind.
    void duplicadoDatado()
    {
        Pasta999 p;
        QVERIFY(p.pronta);
        const testsupport::TempProgramFolder &prog = p.prog;
        const QString &base = p.base, &arquivo = p.arquivo;
        const QString datado = prog.filePath(p.n.datado());
        // The second copy runs after January's lines are deleted, so the two archives differ and
        // the test can show which one the duplicate keeps.
        for (int vez = 0; vez < 2; ++vez) {
            if (vez == 1) {
                TDatabase db(base);
                db.open();
                db.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 1"));
                db.close();
            }
            QVERIFY(p.copiar());
            QVERIFY(CopiasSeguranca::duplicar(arquivo, datado));
        }
        // The Antigos folder holds exactly one file, and its bytes equal the latest archive.
        QCOMPARE(ficheirosEm(QFileInfo(datado).absolutePath()), QStringList{QFileInfo(datado).fileName()});
        QCOMPARE(ler(datado), ler(arquivo));
        QVERIFY(testsupport::unzipEntry(datado, "SNC_Firma999_2019.abs").size() > 0);

        // A folder where the duplicate should go: written beside it, the last step fails.
        const QString estorvo = prog.filePath(QStringLiteral("Backups/999/Antigos/estorvo.zip"));
        // A non-empty folder at the target name means the duplicate cannot take that name.
        QVERIFY(QDir().mkpath(estorvo + QStringLiteral("/dentro")));
        const QStringList antes = ficheirosEm(prog.path());
        QVERIFY(!CopiasSeguranca::duplicar(arquivo, estorvo));
        // The failed duplicate adds and removes nothing anywhere in the program folder.
        QCOMPARE(ficheirosEm(prog.path()), antes);
    }

    // A copy stopped while the archive is being written leaves the last good archive as it was.
    void falhaAMeioGuardaArquivo_data()
    {
        // The progress percentage at or above which the callback asks the copy to stop.
        QTest::addColumn<int>("paragem");
        QTest::newRow("ao tirar a cópia") << 5;
        QTest::newRow("a meio do arquivo") << 50;
        QTest::newRow("no fim do arquivo") << 90;
    }
    void falhaAMeioGuardaArquivo()
    {
        QFETCH(int, paragem);
        Pasta999 p;
        QVERIFY(p.pronta && p.copiar());
        const QString &base = p.base, &arquivo = p.arquivo, &temp = p.temp;
        const QByteArray bom = ler(arquivo);
        QVERIFY(!bom.isEmpty());

        {
            TDatabase db(base);
            db.open();
            // The data is changed after the good archive, so any new archive would differ from
            // bom.
            db.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 1"));
            db.close();
        }
        bool parou = false;
        // Once the threshold is reached, parou stays set, so every later call also returns false.
        const auto r = CopiasSeguranca::copiar(base, arquivo, temp, [&](int p) {
            if (p >= paragem)
                parou = true;
            return !parou;
        });
        QVERIFY(parou);
        QVERIFY(!r.ok);
        QVERIFY(!r.mensagem.isEmpty());
        // The old archive is byte-for-byte unchanged, is the only file beside it, and Temp is
        // empty.
        QCOMPARE(ler(arquivo), bom);
        QCOMPARE(ficheirosEm(QFileInfo(arquivo).absolutePath()), QStringList{QStringLiteral("SNC_Firma999_2019.zip")});
        QCOMPARE(ficheirosEm(temp), QStringList());
    }

    // A copy killed while writing the archive leaves libzip's work file beside it; the next copy
    // of that archive takes it away and leaves whatever else is in the folder.
    void copiaMortaDeixaRestos()
    {
        Pasta999 p;
        QVERIFY(p.pronta && p.copiar());
        const QString pasta = QFileInfo(p.arquivo).absolutePath();
        // The names look like leftovers but belong to another archive, another file, or carry an
        // extra suffix. The cleanup must not touch them.
        const QStringList alheios{QStringLiteral("SNC_Firma998_2019.zip.tmp.Ab12Cd"), QStringLiteral("leia-me.txt.tmp.Ab12Cd"),
                                  QStringLiteral("SNC_Firma999_2019.zip.tmp.Ab12Cd.guardar")};
        for (const QString &n : alheios)
            QVERIFY(escrever(QDir(pasta).filePath(n), "de outro"));
        // The child kills itself with SIGKILL at 50% so that none of its cleanup runs. _exit is
        // reached only if progress never got to 50.
        const pid_t pid = fork();
        if (pid == 0) {
            CopiasSeguranca::copiar(p.base, p.arquivo, p.temp, [](int pc) {
                if (pc >= 50)
                    ::kill(::getpid(), SIGKILL);
                return true;
            });
            _exit(0);
        }
        int estado = 0;
        QCOMPARE(waitpid(pid, &estado, 0), pid);
        // The child must have died by a signal, not returned from the copy.
        QVERIFY(WIFSIGNALED(estado));
        // Exactly one work file of the form <archive>.tmp plus six characters is left beside the
        // archive.
        QCOMPARE(QDir(pasta).entryList({QStringLiteral("SNC_Firma999_2019.zip.tmp.??????")}, QDir::Files).size(), 1);

        // The next copy removes that one leftover and still writes a readable archive.
        QVERIFY(p.copiar());
        QStringList esperado = alheios;
        esperado << QStringLiteral("SNC_Firma999_2019.zip");
        esperado.sort();
        QCOMPARE(ficheirosEm(pasta), esperado);
        QVERIFY(testsupport::unzipEntry(p.arquivo, "SNC_Firma999_2019.abs").startsWith(QByteArray("SQLite format 3", 16)));
    }

    // A file another connection holds exclusively is not copied, and the archive stays.
    void copiarFicheiroExclusivo()
    {
        Pasta999 p;
        QVERIFY(p.pronta && p.copiar());
        const QString &base = p.base, &arquivo = p.arquivo, &temp = p.temp;
        const QByteArray bom = ler(arquivo);
        TDatabase dono(base);
        // This connection holds the file exclusively, and it stays open for the whole copy
        // attempt.
        dono.setExclusive(true);
        dono.open();
        const auto r = CopiasSeguranca::copiar(base, arquivo, temp);
        QVERIFY(!r.ok);
        // The message has to name the live file's full path.
        QVERIFY2(r.mensagem.contains(base), qPrintable(r.mensagem));
        QCOMPARE(ler(arquivo), bom);
        QCOMPARE(ficheirosEm(QFileInfo(arquivo).absolutePath()), QStringList{QStringLiteral("SNC_Firma999_2019.zip")});
        QCOMPARE(ficheirosEm(temp), QStringList());
        dono.close();
    }

    void arquivoRecusado_data()
    {
        QTest::addColumn<QList<Entrada>>("entradas");
        QTest::addColumn<bool>("guardado");
        QTest::addColumn<int>("estragarCrc");
        QTest::addColumn<QString>("razao");
        // Every row starts from the sample's bytes, so only the one fault in each row causes the
        // refusal.
        const QByteArray db = ler(amostra999());
        const QByteArray nome = Ficheiro.toLatin1();
        // razao is a substring the refusal message must contain.
        QTest::newRow("duas entradas") << QList<Entrada>{{nome, db}, {"leia-me.txt", "x"}} << false << 0 << "2 ficheiros";
        QTest::newRow("nome com ../") << QList<Entrada>{{"../" + nome, db}} << false << 0 << "../";
        QTest::newRow("nome absoluto") << QList<Entrada>{{"/tmp/" + nome, db}} << false << 0 << "/tmp/";
        QTest::newRow("nome com \\") << QList<Entrada>{{"999\\" + nome, db}} << false << 0 << "999\\";
        // An entry that is a folder under the file's name. The message quotes that name with the
        // slash libzip added.
        QTest::newRow("pasta") << QList<Entrada>{{nome, {}, Entrada::Pasta}} << false << 0 << QString::fromLatin1(nome + "/");
        QTest::newRow("atalho") << QList<Entrada>{{nome, "/etc/passwd", Entrada::Atalho}} << false << 0 << "comum";
        QTest::newRow("cifrado") << QList<Entrada>{{nome, db, Entrada::Cifrado}} << false << 0 << "cifrado";
        QTest::newRow("outro ficheiro") << QList<Entrada>{{"SNC_Firma998_2019.abs", db}} << false << 0 << "SNC_Firma998";
        QTest::newRow("não é SQLite") << QList<Entrada>{{nome, QByteArray(8192, 'A')}} << false << 0 << "não é uma base";
        // guardado stores the entry uncompressed, so the byte that arquivoRecusado flips is inside
        // the file's own data and the CRC no longer matches.
        QTest::newRow("CRC errado") << QList<Entrada>{{nome, db}} << true << 5000 << "danificado";
        QByteArray formato = db;
        // Changes byte 21 of the sample's header. The test expects the refusal to say the header
        // is invalid.
        formato[21] = 40;
        QTest::newRow("cabeçalho inválido") << QList<Entrada>{{nome, formato}} << false << 0 << "o seu cabeçalho é inválido";
        QByteArray esquema = db;
        // Changes byte 100, the first byte of the first page after the file header, so the schema
        // page no longer reads as a table page.
        esquema[100] = 0x0a;
        QTest::newRow("esquema que não é tabela") << QList<Entrada>{{nome, esquema}} << false << 0
                                                  << "as páginas da descrição das suas tabelas são inválidas";
        // The list-of-companies database stored under a company-year's name must be refused as not
        // a company database.
        QTest::newRow("lista de firmas por firma")
            << QList<Entrada>{{nome, ler(QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs")))}}
            << false << 0 << "não é uma base de dados de firma";
    }
    void arquivoRecusado()
    {
        QFETCH(QList<Entrada>, entradas);
        QFETCH(bool, guardado);
        QFETCH(int, estragarCrc);
        QFETCH(QString, razao);
        Pasta999 p;
        QVERIFY(p.pronta);
        const testsupport::TempProgramFolder &prog = p.prog;
        const QString &base = p.base;
        // The archive sits apart from the normal archive path, so restoring reads only the forged
        // archive.
        const QString arquivo = prog.filePath(QStringLiteral("Backups/escolhido.zip"));
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QVERIFY(fazerZip(arquivo, entradas, guardado));
        if (estragarCrc) {
            QByteArray z = ler(arquivo);
            // The data is stored, not deflated, so the SQLite magic appears in the raw archive.
            // The byte 5000 past it is XORed with 0x5a.
            const qsizetype dados = z.indexOf(QByteArray("SQLite format 3", 15));
            // The flipped byte must lie inside the archive, after where the data starts.
            QVERIFY(dados > 0 && dados + estragarCrc < z.size());
            z[dados + estragarCrc] = char(z[dados + estragarCrc] ^ 0x5a);
            QVERIFY(escrever(arquivo, z));
        }
        const QByteArray original = ler(base);
        const QStringList antes = ficheirosEm(prog.path());

        const auto r = CopiasSeguranca::repor(arquivo, base);
        QVERIFY(!r.ok);
        QVERIFY2(r.mensagem.startsWith(QStringLiteral("A cópia de segurança não foi reposta.")), qPrintable(r.mensagem));
        QVERIFY2(r.mensagem.contains(razao), qPrintable(r.mensagem));
        // In Portuguese, naming the company's file, never the work file beside it.
        QVERIFY2(!r.mensagem.contains(QStringLiteral("error"), Qt::CaseInsensitive) && !r.mensagem.contains(QStringLiteral(".tmp")),
                 qPrintable(r.mensagem));
        // A refused restore leaves the live file unchanged and adds or removes no file in the
        // program folder.
        QCOMPARE(ler(base), original);
        QCOMPARE(ficheirosEm(prog.path()), antes);
    }

    // What common zip writers store for a file: its permissions with no type, or the type too.
    // Either is a plain file and comes back; a link or a folder under the file's name does not.
    void tipoDaEntrada_data()
    {
        QTest::addColumn<uint>("modo");
        QTest::addColumn<bool>("reposta");
        QTest::newRow("só permissões") << uint(0644) << true;
        QTest::newRow("ficheiro comum") << uint(S_IFREG | 0600) << true;
        QTest::newRow("sem atributos") << 0u << true;
        QTest::newRow("atalho") << uint(S_IFLNK | 0777) << false;
        QTest::newRow("pasta") << uint(S_IFDIR | 0755) << false;
        QTest::newRow("dispositivo") << uint(S_IFCHR | 0644) << false;
    }
    void tipoDaEntrada()
    {
        QFETCH(uint, modo);
        QFETCH(bool, reposta);
        Pasta999 p;
        QVERIFY(p.pronta);
        const QString arquivo = p.prog.filePath(QStringLiteral("Backups/escolhido.zip"));
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        // Writes a plain entry, then reopens the archive and sets only that entry's Unix mode.
        QVERIFY(fazerZip(arquivo, {{Ficheiro.toLatin1(), ler(amostra999())}}));
        {
            int err = 0;
            zip_t *za = zip_open(QFile::encodeName(arquivo).constData(), 0, &err);
            QVERIFY(za);
            // The mode goes in the top 16 bits. A value of 0 leaves no type and no permissions at
            // all.
            QCOMPARE(zip_file_set_external_attributes(za, 0, 0, ZIP_OPSYS_UNIX, zip_uint32_t(modo) << 16), 0);
            QCOMPARE(zip_close(za), 0);
        }
        {
            TDatabase db(p.base);
            db.open();
            // Empties the journal, so 855 lines after restoring prove the archive was used.
            db.execSQL(QStringLiteral("DELETE FROM PLA_MOV"));
            db.close();
        }
        const QByteArray antes = ler(p.base);
        const auto r = CopiasSeguranca::repor(arquivo, p.base);
        QCOMPARE(r.ok, reposta);
        if (reposta) {
            QVERIFY(conteudo(p.base).contains(QStringLiteral("PLA_MOV=855")));
        } else {
            QVERIFY2(r.mensagem.contains(QStringLiteral("não é um ficheiro comum")), qPrintable(r.mensagem));
            QCOMPARE(ler(p.base), antes);
        }
    }

    // Zip bombs of 2 GB: a stream of zeros, a small database followed by zeros, a header that
    // claims the whole size, an archive that declares a small entry, the sample's pages followed
    // by table pages that the disk would have to hold. Each is refused in a few
    // seconds having handed at most a few MB to the disk, the company's file and folder as they
    // were.
    void bombaRecusada_data()
    {
        // -1 means no header at all: the 2 GB stream is only zeros.
        QTest::addColumn<int>("paginas");   // the header's page count; -1: no header
        QTest::addColumn<bool>("arquivoMente");
        QTest::addColumn<bool>("cheias");   // the sample's pages, then table pages with no zeros to leave as holes
        QTest::addColumn<QString>("razao");
        const qint64 gb2 = qint64(2) << 30;
        // Reads the sample's page size, the big-endian 16-bit value at offset 16 of the file
        // header. With 4096-byte pages, 2 GB is 524288 pages.
        const quint16 tamanhoPagina = qFromBigEndian<quint16>(ler(amostra999()).constData() + 16);
        QTest::newRow("só zeros") << -1 << false << false << "não é uma base de dados";
        // Claims two pages, then streams zeros to 2 GB.
        QTest::newRow("base pequena e zeros") << 2 << false << false << "danificado";
        // Refused by the free space, or else once written as holes, by the check of the database.
        QTest::newRow("cabeçalho que mente") << int(gb2 / tamanhoPagina) << false << false << "danificado|espaço livre";
        // The archive's directory declares the entry as only its two pages, while the stream is
        // still 2 GB long.
        QTest::newRow("arquivo que mente") << 2 << true << false << "danificado";
        // 2048 MB is the 2 GB expressed in MB.
        QTest::newRow("páginas cheias") << int(gb2 / tamanhoPagina) << false << true << "danificado: diz ocupar 2048 MB";
    }
    void bombaRecusada()
    {
        QFETCH(int, paginas);
        QFETCH(bool, arquivoMente);
        QFETCH(bool, cheias);
        QFETCH(QString, razao);
        Pasta999 p;
        QVERIFY(p.pronta);
        const QString bomba = p.prog.filePath(QStringLiteral("bomba.zip"));
        const QByteArray amostra = ler(amostra999());
        // Without a header, primeira is empty and the bomb is nothing but zeros.
        QByteArray primeira = paginas < 0 ? QByteArray() : primeiraPagina(amostra, quint32(paginas));
        QByteArray enchimento;
        if (cheias) {
            // Empty leaves of a table, their free space not wiped.
            QByteArray folha(primeira.size(), '\x01');
            // Byte 0 marks a table leaf. It has zero cells, and its content area starts at the
            // page's end, so there is no fragment count. The rest of the page is 0x01, with no
            // zero runs that could become holes.
            folha[0] = '\x0d';
            qToBigEndian(quint16(0), folha.data() + 3);
            qToBigEndian(quint16(primeira.size()), folha.data() + 5);
            folha[7] = 0;
            // One megabyte of leaf pages. With 4096-byte pages that is 256 leaves, which the bomb
            // then repeats.
            enchimento = folha.repeated((1 << 20) / folha.size());
            // The forged first page is followed by the rest of the sample, so its real pages come
            // before the filler.
            primeira = primeira + amostra.mid(primeira.size());
        }
        // The lying archive declares page size times the page count, which is two pages here. -1
        // otherwise.
        const qint64 dito = arquivoMente ? qint64(primeira.size()) * paginas : -1;
        QVERIFY(fazerBomba(bomba, Ficheiro.toLatin1(), primeira, qint64(2) << 30, dito, enchimento));
        // The whole bomb compresses to under 4 MB.
        QVERIFY(QFileInfo(bomba).size() < 4 << 20);
        const QByteArray original = ler(p.base);
        const QStringList antes = ficheirosEm(p.prog.path());

        QElapsedTimer relogio;
        relogio.start();
        // Bytes written to disk are counted just around repor, so the checks below see only what
        // the restore wrote.
        const qint64 escritos = bytesEscritos();
        const auto r = CopiasSeguranca::repor(bomba, p.base);
        const qint64 escritosDepois = bytesEscritos() - escritos;
        qInfo("recusada em %lld ms, %lld bytes escritos: %s", relogio.elapsed(), escritosDepois, qPrintable(r.mensagem.simplified()));
        QVERIFY(!r.ok);
        QVERIFY2(r.mensagem.startsWith(CopiasSeguranca::naoReposta()) && r.mensagem.contains(QRegularExpression(razao)),
                 qPrintable(r.mensagem));
        QVERIFY2(!r.mensagem.contains(QStringLiteral(".tmp")), qPrintable(r.mensagem));
        // The refusal must come after less than 8 MB written and in under 30 seconds, with the
        // live file and folder as they were.
        QVERIFY(escritosDepois < 8 << 20);
        QVERIFY(relogio.elapsed() < 30000);
        QCOMPARE(ler(p.base), original);
        QCOMPARE(ficheirosEm(p.prog.path()), antes);
    }

    // A year whose account index misses lines of its table passes the structure check alone. Its
    // copy is refused, naming the file and the repair, the last good archive kept; an archive of
    // it is refused at restore, the sound file kept.
    void anoComIndiceDesactualizado()
    {
        Pasta999 p;
        QVERIFY(p.pronta && p.copiar());
        const QByteArray bom = ler(p.arquivo);
        const QByteArray sao = ler(p.base);
        const QString danificado = p.prog.filePath(QStringLiteral("danificado.abs"));
        QVERIFY(copiarAmostra(danificado));
        // The damaged copy is made apart from the live file, and it must pass the structure check
        // but fail the full check before it is used.
        QVERIFY(indiceDesactualizado(danificado));
        QVERIFY(QFile::remove(p.base) && QFile::copy(danificado, p.base));
        const QByteArray estragado = ler(p.base);

        const auto c = CopiasSeguranca::copiar(p.base, p.arquivo, p.temp);
        QVERIFY(!c.ok);
        // The copy's refusal has to name the file, the broken index, the repair and the option
        // that runs it.
        for (const QString &dito : {Ficheiro, QStringLiteral("PLA_MOV_ixMovCon"), QStringLiteral("reparação do ficheiro"),
                                    QStringLiteral("\"Verificar e reparar ficheiros automaticamente\"")})
            QVERIFY2(c.mensagem.contains(dito), qPrintable(c.mensagem));
        QCOMPARE(ler(p.arquivo), bom);
        // A failed copy writes neither the archive nor the live file, damaged as it is.
        QCOMPARE(ler(p.base), estragado);
        QCOMPARE(ficheirosEm(p.temp), QStringList());

        // The sound file is put back, then an archive of the damaged bytes is built to test the
        // restore side.
        QVERIFY(QFile::remove(p.base) && escrever(p.base, sao));
        const QString arquivo = p.prog.filePath(QStringLiteral("Backups/danificado.zip"));
        QVERIFY(fazerZip(arquivo, {{Ficheiro.toLatin1(), estragado}}));
        const QStringList antes = ficheirosEm(p.prog.path());
        const auto r = CopiasSeguranca::repor(arquivo, p.base);
        QVERIFY(!r.ok);
        QVERIFY2(r.mensagem.startsWith(CopiasSeguranca::naoReposta()) && r.mensagem.contains(QStringLiteral("está danificada"))
                     && r.mensagem.contains(QStringLiteral("PLA_MOV_ixMovCon")),
                 qPrintable(r.mensagem));
        QCOMPARE(ler(p.base), sao);
        QCOMPARE(ficheirosEm(p.prog.path()), antes);
    }

    // The archive of another company or year is refused whatever name its file has; one whose
    // file names no company (the template's 0) or this one is put back.
    void reporOutraFirmaOuAno_data()
    {
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("ano");
        QTest::addColumn<QString>("razao");   // empty: restored
        // Numbers in the message are padded to three digits, so 38 shows as 038.
        QTest::newRow("a amostra") << 999 << 2019 << "O arquivo tem a cópia da firma 999, ano 2019, e não da firma 038, ano 2026.";
        QTest::newRow("outra firma") << 37 << 2026 << "firma 037, ano 2026, e não da firma 038, ano 2026";
        QTest::newRow("outro ano") << 38 << 2025 << "firma 038, ano 2025, e não da firma 038, ano 2026";
        QTest::newRow("esta") << 38 << 2026 << QString();
        // A stamp of 0/0 names no company, so the archive is accepted.
        QTest::newRow("sem carimbo") << 0 << 0 << QString();
    }
    void reporOutraFirmaOuAno()
    {
        QFETCH(int, firma);
        QFETCH(int, ano);
        QFETCH(QString, razao);
        testsupport::TempProgramFolder prog(false);
        const QString nome = QStringLiteral("SNC_Firma038_2026.abs");
        const QString base = prog.filePath(QStringLiteral("UserDB/038/") + nome);
        const QString dentro = prog.filePath(QStringLiteral("dentro.abs"));
        QVERIFY(copiarAmostra(base) && copiarAmostra(dentro));
        // The live file is stamped 38/2026 and loses January, so a successful restore is visible
        // in its bytes.
        carimbar(base, 38, 2026);
        {
            TDatabase db(base);
            db.open();
            db.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 1"));
            db.close();
        }
        // Only the archived file's stamp changes from row to row. Its entry name is always the
        // live file's name.
        carimbar(dentro, firma, ano);
        const QString arquivo = prog.filePath(QStringLiteral("Backups/038/SNC_Firma038_2026.zip"));
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QVERIFY(fazerZip(arquivo, {{nome.toLatin1(), ler(dentro)}}));
        const QByteArray original = ler(base);
        const QStringList antes = ficheirosEm(prog.path());

        const auto r = CopiasSeguranca::repor(arquivo, base);
        if (razao.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.mensagem));
            // On success the live file becomes the archived bytes exactly.
            QCOMPARE(ler(base), ler(dentro));
        } else {
            QVERIFY(!r.ok);
            QVERIFY2(r.mensagem.startsWith(CopiasSeguranca::naoReposta()) && r.mensagem.contains(razao), qPrintable(r.mensagem));
            QCOMPARE(ler(base), original);
            QCOMPARE(ficheirosEm(prog.path()), antes);
        }
    }

    // A year opened from the previous one keeps that year's `PLA_Control`: its copy carries the
    // company and year it was taken of, and so comes back; the live file is not written.
    void copiaLevaFirmaEAno()
    {
        testsupport::TempProgramFolder prog(false);
        const auto n = CopiasSeguranca::nomes(CopiasSeguranca::Ficheiros::FirmaAno, 38, 2026, QDate(2026, 2, 1));
        const QString base = prog.filePath(n.origem());
        const QString arquivo = prog.filePath(n.arquivo());
        QVERIFY(copiarAmostra(base));
        // The file carries last year's stamp while its name and path are 2026.
        carimbar(base, 38, 2025);
        const QByteArray vivo = ler(base);
        const auto c = CopiasSeguranca::copiar(base, arquivo, prog.filePath(QStringLiteral("Temp")));
        QVERIFY2(c.ok, qPrintable(c.mensagem));
        // Copying does not change the live file, stamp included.
        QCOMPARE(ler(base), vivo);
        const QString dentro = prog.filePath(QStringLiteral("dentro.abs"));
        QVERIFY(escrever(dentro, testsupport::unzipEntry(arquivo, n.ficheiro.toLatin1())));
        // The archived file is stamped with the company and year the copy was taken for, 38/2026,
        // not with the live file's 38/2025.
        QCOMPARE(carimbo(dentro), QStringLiteral("38/2026"));
        const auto r = CopiasSeguranca::repor(arquivo, base);
        QVERIFY2(r.ok, qPrintable(r.mensagem));
        QCOMPARE(carimbo(base), QStringLiteral("38/2026"));
    }

    // A file larger than a company-year's sane size is asked about, with its size, before a byte
    // of it is written; No leaves everything as it was.
    void tamanhoInvulgarPergunta_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("confirmada") << true;
        QTest::newRow("recusada") << false;
    }
    void tamanhoInvulgarPergunta()
    {
        QFETCH(bool, sim);
        Pasta999 p;
        QVERIFY(p.pronta && p.copiar());
        {
            TDatabase db(p.base);
            db.open();
            db.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 1"));
            db.close();
        }
        const QByteArray original = ler(p.base);
        const QStringList antes = ficheirosEm(p.prog.path());
        QList<qint64> perguntas;
        qint64 escritosAoPerguntar = -1;
        const qint64 escritos = bytesEscritos();
        CopiasSeguranca::Limites limites;
        // 100 << 10 is 102400 bytes. The sample is larger than that, so the restore has to ask,
        // exactly once, with the sample's size.
        limites.tamanhoSensato = 100 << 10;
        limites.confirmarTamanho = [&](qint64 bytes) {
            perguntas << bytes;
            escritosAoPerguntar = bytesEscritos() - escritos;
            return sim;
        };
        // The empty argument takes the default for the parameter before the limits.
        const auto r = CopiasSeguranca::repor(p.arquivo, p.base, {}, limites);
        QCOMPARE(perguntas, QList<qint64>{QFileInfo(amostra999()).size()});
        // Fewer than 4096 bytes may have been written when the question is asked.
        QVERIFY(escritosAoPerguntar < 4096);
        QCOMPARE(r.ok, sim);
        if (sim) {
            QVERIFY(conteudo(p.base).contains(QStringLiteral("PLA_MOV=855")));
        } else {
            QVERIFY2(r.mensagem.contains(QStringLiteral("não foi confirmada")), qPrintable(r.mensagem));
            QCOMPARE(ler(p.base), original);
            QCOMPARE(ficheirosEm(p.prog.path()), antes);
        }
    }

    // While another connection has the file open the restore is refused and changes nothing.
    void reporComFicheiroEmUso()
    {
        Pasta999 p;
        QVERIFY(p.pronta && p.copiar());
        const testsupport::TempProgramFolder &prog = p.prog;
        const QString &base = p.base, &arquivo = p.arquivo;
        TDatabase outro(base);
        outro.open();
        // This connection has written and stays open, so the file is in use during the first
        // restore.
        outro.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 1"));
        const QByteArray actual = ler(base);
        const QStringList antes = ficheirosEm(prog.path());
        const auto r = CopiasSeguranca::repor(arquivo, base);
        QVERIFY(!r.ok);
        QVERIFY2(r.mensagem.startsWith(CopiasSeguranca::naoReposta()) && r.mensagem.contains(QStringLiteral("usado")),
                 qPrintable(r.mensagem));
        QCOMPARE(ler(base), actual);
        QCOMPARE(ficheirosEm(prog.path()), antes);
        outro.close();
        // Once the other connection closes, the same archive restores and the 855 lines are back.
        QVERIFY(CopiasSeguranca::repor(arquivo, base).ok);
        QVERIFY(conteudo(base).contains(QStringLiteral("PLA_MOV=855")));
    }

    // A text file under a .zip name cannot be opened as an archive. The restore is refused with
    // the usual opening text and nothing on disk changes.
    void arquivoQueNaoAbre()
    {
        Pasta999 p;
        QVERIFY(p.pronta);
        const testsupport::TempProgramFolder &prog = p.prog;
        const QString &base = p.base;
        const QString arquivo = prog.filePath(QStringLiteral("nada.zip"));
        QVERIFY(escrever(arquivo, "isto não é um arquivo"));
        const QByteArray original = ler(base);
        const QStringList antes = ficheirosEm(prog.path());
        const auto r = CopiasSeguranca::repor(arquivo, base);
        QVERIFY(!r.ok);
        QVERIFY(r.mensagem.startsWith(CopiasSeguranca::naoReposta()));
        QCOMPARE(ler(base), original);
        QCOMPARE(ficheirosEm(prog.path()), antes);
    }
};

// Runs the tests with a core application only, with no window system.
QTEST_GUILESS_MAIN(TstCopiasNucleo)
#include "tst_copiasnucleo.moc"
