// Opening and closing the databases, the previous year, controls and the copy with progress.
#include "dmfixture.h"

#include "core/app/abrirbasesdados.h"
#include "core/data/copiaficheiro.h"
#include "core/dialogs/barraprogresso.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

// Each slot gets a fresh AmbienteDM from init and loses it in cleanup, so the program folder, the
// session, the seam's recorded questions and the displays start empty for every test. The tests
// reach the data module only through the global DM that the fixture fills.
class TstDmAbertura : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        // CriarModuloDados can give null; stopping here keeps every slot from dereferencing DM.
        QVERIFY(DM);
    }
    void cleanup()
    {
        // The copy failure trigger is global and outlives the fixture; -1 switches it off so a
        // failing row cannot make the next test's copies throw.
        CopiaFalharAposBytesParaTestes(-1);
        amb_.reset();
    }

    void abrirEFechar()
    {
        // A full open with the session as the fixture left it (forgotten). A sample of cursors
        // from both databases must be active, while the two control cursors stay closed.
        QVERIFY(OpenAllTables(SessaoFirma::Actual()));
        QVERIFY(DM->DatabaseComum.connected() && DM->DatabaseFirma.connected());
        for (TDataSet *ds : QList<TDataSet *>{DM->tbFirmas, DM->tbUsers, DM->tbTabPaises, DM->tbPlaGer, DM->tbPlaMov,
                                              DM->tbSelPlaCus, DM->tbTabTaxoS, DM->tbPlaTaxoM})
            QVERIFY(ds->active());
        QVERIFY(!DM->tbCONTROL->active());
        QVERIFY(!DM->tbPlaCONTROL->active());
        // Checked on tbPlaMov both ways, to show the call reaches the company's cursors and can be
        // undone.
        EnableAllControls(false);
        QVERIFY(DM->tbPlaMov->controlsDisabled());
        EnableAllControls(true);
        QVERIFY(!DM->tbPlaMov->controlsDisabled());
        // Closing must both disconnect the two connections and leave the cursors inactive.
        CloseAllTables();
        QVERIFY(!DM->DatabaseComum.connected() && !DM->DatabaseFirma.connected());
        QVERIFY(!DM->tbPlaGer->active());
    }

    // The login finds the session's company and its year.
    void comumPosicionaNaFirmaActual()
    {
        // Company 5 has control rows for 2022 and 2023; the expected FAno 2023 is its FirAnoCorr,
        // not the first control row inserted.
        sqlNoFicheiro(amb_->ficheiro(TDM::FicheiroComum),
                      QStringLiteral("INSERT INTO Firmas (FirNumero, FirAnoCorr, FirMesCorr, FirNome) VALUES (5, 2023, 4, 'Cinco');"
                                     "INSERT INTO FirmasControl (FNumero, FAno, FMes) VALUES (5, 2022, 12);"
                                     "INSERT INTO FirmasControl (FNumero, FAno, FMes) VALUES (5, 2023, 4);"));
        // Year -1 leaves the year to be found from the common tables.
        SessaoFirma::Actual().Lembrar(5, -1);
        // The spy exists before the open, so the emission during OpenComunTables is counted;
        // exactly one is expected.
        QSignalSpy aberta(DM, &TDM::comumAberta);
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QCOMPARE(DM->tbFirmas->fieldByName(QStringLiteral("FirNumero")).asInteger(), 5);
        QCOMPARE(DM->tbFirCtr->fieldByName(QStringLiteral("FAno")).asInteger(), 2023);
        QCOMPARE(aberta.count(), 1);
    }

    // Exclusive use refused: the user is told, the file is open shared again with the cursors
    // that were open, on their rows.
    void exclusivoRecusado()
    {
        QVERIFY(OpenAllTables(SessaoFirma::Actual()));
        // The last row's rowid is kept so that, after the refused exclusive reopen, the cursor is
        // shown back on that row and not the first.
        DM->tbPlaGer->last();
        const int64_t linha = DM->tbPlaGer->rowId();
        // This second connection on the same file is what makes the exclusive open fail; it stays
        // open until the close further down.
        TDatabase outro(DM->DatabaseFirma.fileName());
        outro.open();
        QVERIFY(!OpenFirmaDatabase(true));
        // The seam records the message instead of showing it; one question, with the caption
        // exactly as the code gives it, leading space included.
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.caption, QStringLiteral(" Erro de acesso Exclusivo"));
        QVERIFY(DM->DatabaseFirma.connected());
        QVERIFY(!DM->DatabaseFirma.exclusive());
        QVERIFY(DM->tbPlaGer->active());
        QVERIFY(DM->tbPlaMov->active());
        QCOMPARE(DM->tbPlaGer->rowId(), linha);

        outro.close();
        // Clears the recorded questions so the check after the successful exclusive open sees only
        // new ones.
        modalseam::reset();
        QVERIFY(OpenFirmaDatabase(true));
        QVERIFY(DM->DatabaseFirma.exclusive());
        QVERIFY(perguntas().isEmpty());
        // Reopening the tables shared drops the exclusive hold again.
        QVERIFY(OpenFirmaTables(false));
        QVERIFY(!DM->DatabaseFirma.exclusive());
    }

    // A file that cannot be opened at all has its own message, not the exclusive one.
    void aberturaPartilhadaFalhada()
    {
        // No file exists for company 3, year 2023; the message must name the file
        // NomeFicheiroFirma gives, SNC_Firma003_2023.abs.
        DM->DatabaseFirma.setFileName(amb_->ficheiro(TDM::NomeFicheiroFirma(3, 2023)));
        QVERIFY(!OpenFirmaTables(false));
        QVERIFY(!DM->DatabaseFirma.connected());
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.caption, QStringLiteral(" Erro de acesso"));
        QVERIFY(perguntas().first().question.text.contains(QStringLiteral("SNC_Firma003_2023.abs")));
    }

    // Exclusive use asked of a file that cannot be opened at all: one message, the open failure's;
    // nobody else holds the file, so the exclusive-use message would send the user hunting.
    void exclusivoDeFicheiroInacessivel_data()
    {
        QTest::addColumn<QByteArray>("conteudo"); // empty: the file does not exist
        QTest::newRow("em falta") << QByteArray();
        QTest::newRow("danificado") << QByteArray("isto nao e uma base de dados").repeated(200);
    }
    void exclusivoDeFicheiroInacessivel()
    {
        QFETCH(QByteArray, conteudo);
        const QString f = amb_->ficheiro(TDM::NomeFicheiroFirma(4, 2023));
        // Empty content means no file is written at all, the missing-file row.
        if (!conteudo.isEmpty()) {
            // The company's UserDB folder is made first so the damaged file can be written there.
            QDir().mkpath(QFileInfo(f).path());
            QFile d(f);
            QVERIFY(d.open(QIODevice::WriteOnly));
            d.write(conteudo);
        }
        DM->DatabaseFirma.setFileName(f);
        // Exclusive use is asked, yet the caption expected is the plain access error.
        QVERIFY(!OpenFirmaDatabase(true));
        QVERIFY(!DM->DatabaseFirma.connected());
        const auto p = perguntas();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.first().question.caption, QStringLiteral(" Erro de acesso"));
        QVERIFY(p.first().question.text.contains(QStringLiteral("SNC_Firma004_2023.abs")));
    }

    // A damaged company file: the message is Portuguese to its end and says how the year comes
    // back. Garbage is no database at all; a real file with a page overwritten is "malformed".
    void ficheiroDanificadoDizComoRepor_data()
    {
        QTest::addColumn<bool>("paginaEstragada");
        QTest::newRow("lixo") << false;
        QTest::newRow("página estragada") << true;
    }
    void ficheiroDanificadoDizComoRepor()
    {
        QFETCH(bool, paginaEstragada);
        const QString f = amb_->ficheiro(TDM::NomeFicheiroFirma(4, 2023));
        QDir().mkpath(QFileInfo(f).path());
        if (paginaEstragada) {
            QVERIFY(QFile::copy(amb_->ficheiro(TDM::ModeloFirma), f));
            QFile d(f);
            QVERIFY(d.open(QIODevice::ReadWrite));
            // More than eight 4096-byte pages, so there are pages past the first to spoil.
            QVERIFY(d.size() > 8 * 4096);
            // Every page after the schema's first: the tables' roots and rows.
            for (qint64 pos = 4096; pos + 4096 <= d.size(); pos += 4096) {
                // From the second page on, 2000 filler bytes are written 8 bytes into each page;
                // the first page stays whole, so the file still opens as a database and fails
                // later as malformed.
                d.seek(pos + 8);
                d.write(QByteArray(2000, '\xA5'));
            }
        } else {
            QFile d(f);
            QVERIFY(d.open(QIODevice::WriteOnly));
            // 28 bytes repeated 200 times, 5600 bytes with no database header: the not-a-database
            // case.
            d.write(QByteArray("isto nao e uma base de dados").repeated(200));
        }
        DM->DatabaseFirma.setFileName(f);
        QVERIFY(!OpenFirmaTables(false));
        const auto p = perguntas();
        QCOMPARE(p.size(), 1);
        const QString texto = p.first().question.text;
        QVERIFY2(texto.contains(QStringLiteral("O ficheiro não é uma base de dados válida ou está danificado.")), qPrintable(texto));
        // SQLite's own English texts for both codes must not leak into the user's message.
        for (int rc : {SQLITE_CORRUPT, SQLITE_NOTADB})
            QVERIFY2(!texto.contains(QString::fromUtf8(sqlite3_errstr(rc))), qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("database")) && !texto.contains(QStringLiteral("malformed")), qPrintable(texto));
        // The three quoted menu names tell the user how to restore the year.
        QVERIFY2(texto.contains(QStringLiteral("\"Cópias de Segurança\"")) && texto.contains(QStringLiteral("\"Repor cópias\""))
                     && texto.contains(QStringLiteral("\"Firma e Ano actual\"")),
                 qPrintable(texto));
    }

    void anoAnterior()
    {
        // Session year 2023 makes 2022 the previous year; with no 005/2022 file the open fails and
        // DbNovoAno keeps the name it had.
        SessaoFirma::Actual().Lembrar(5, 2023);
        const QString anterior = amb_->ficheiro(QStringLiteral("UserDB/999/SNC_Firma999_2019.abs"));
        DM->DbNovoAno.setFileName(anterior);
        QVERIFY(!OpenAnoAnterior(SessaoFirma::Actual()));
        QCOMPARE(DM->DbNovoAno.fileName(), anterior);

        const QString f = amb_->ficheiro(QStringLiteral("UserDB/005/SNC_Firma005_2022.abs"));
        QDir().mkpath(QFileInfo(f).path());
        // Once the 2022 file exists, copied from the template, the open succeeds, repoints
        // DbNovoAno and its chart has rows.
        QVERIFY(QFile::copy(amb_->ficheiro(TDM::ModeloFirma), f));
        QVERIFY(OpenAnoAnterior(SessaoFirma::Actual()));
        QCOMPARE(DM->DbNovoAno.fileName(), f);
        QVERIFY(DM->tbNovoPlaGer->active());
        QVERIFY(!DM->tbNovoPlaGer->isEmpty());
    }

    void copiaComProgresso_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<bool>("decrescente");
        QTest::newRow("vazio") << 0 << false;
        // 4097*3+5 = 12296 bytes, not a whole number of 4096- or 4097-byte blocks, so the last
        // block is partial.
        QTest::newRow("blocos") << 4097 * 3 + 5 << false;
        QTest::newRow("decrescente") << 10000 << true;
    }
    void copiaComProgresso()
    {
        QFETCH(int, tamanho);
        QFETCH(bool, decrescente);
        const QString origem = amb_->ficheiro(QStringLiteral("origem.bin"));
        const QString destino = amb_->ficheiro(QStringLiteral("destino.bin"));
        QByteArray dados(tamanho, '\0');
        // i*7 cut to a char gives a varying pattern, so a shifted or lost block shows up in the
        // final comparison.
        for (int i = 0; i < tamanho; ++i)
            dados[i] = char(i * 7);
        QFile o(origem);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(dados);
        o.close();
        QProgressBar barra;
        // The bar starts at range 0..5, value 3, to show the copy resets it: maximum becomes the
        // size, the value ends at the size, or at 0 when descending.
        barra.setRange(0, 5);
        barra.setValue(3);
        TBarraProgresso progresso(&barra);
        QVERIFY(CopyFileProgress(origem, destino, &progresso, decrescente));
        QCOMPARE(barra.maximum(), tamanho);
        QCOMPARE(barra.value(), decrescente ? 0 : tamanho);
        QFile d(destino);
        QVERIFY(d.open(QIODevice::ReadOnly));
        QCOMPARE(d.readAll(), dados);
    }

    // A copy that fails part-way leaves no target (a partial next-year file would pass for a
    // year that exists) and replaces nothing.
    void copiaFalhadaNaoDeixaDestino()
    {
        const QString origem = amb_->ficheiro(TDM::ModeloFirma);
        const QString novo = amb_->ficheiro(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"));
        QDir().mkpath(QFileInfo(novo).path());
        // The copy throws after 10000 bytes; nothing must remain in the folder, hidden temporary
        // files included.
        CopiaFalharAposBytesParaTestes(10000);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CopyFileProgress(origem, novo, nullptr, false));
        QVERIFY(!QFile::exists(novo));
        QCOMPARE(QDir(QFileInfo(novo).path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // With a target already there, a failed copy must leave its old content, "anterior",
        // untouched.
        QFile velho(novo);
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("anterior");
        velho.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CopyFileProgress(origem, novo, nullptr, false));
        QVERIFY(velho.open(QIODevice::ReadOnly));
        QCOMPARE(velho.readAll(), QByteArray("anterior"));
    }

    // The copy is one job, its steps the file's size; it ends however the copy ends.
    void copiaMostrada_data()
    {
        QTest::addColumn<bool>("baseAberta");
        QTest::addColumn<qint64>("falharApos");  // negative: no failure
        QTest::newRow("ficheiro") << false << qint64(-1);
        QTest::newRow("ficheiro falha") << false << qint64(300000);
        QTest::newRow("base aberta") << true << qint64(-1);
        QTest::newRow("base aberta falha") << true << qint64(300000);  // past the first step of the backup
    }
    void copiaMostrada()
    {
        QFETCH(bool, baseAberta);
        QFETCH(qint64, falharApos);
        // With the base open, the source is the data module's own company file rather than the
        // template.
        const QString origem = baseAberta ? DM->DatabaseFirma.fileName() : amb_->ficheiro(TDM::ModeloFirma);
        if (baseAberta)
            QVERIFY(OpenFirmaTables(false));
        const qint64 tamanho = QFileInfo(origem).size();
        QStringList diario;
        MostradorDeTeste copia(QStringLiteral("copia"), &diario);
        CopiaFalharAposBytesParaTestes(falharApos);
        const QString novo = amb_->ficheiro(QStringLiteral("copia.abs"));
        if (falharApos < 0) {
            QVERIFY(CopyFileProgress(origem, novo, &copia, false));
            // The last position reported is the whole file size.
            QCOMPARE(copia.posicoes.last(), tamanho);
        } else {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, CopyFileProgress(origem, novo, &copia, false));
        }
        // One start and one end, even when the copy throws; the text is empty, hence two spaces,
        // as in "copia iniciar  <size>".
        QCOMPARE(diario, (QStringList{QStringLiteral("copia iniciar  %1").arg(tamanho), QStringLiteral("copia terminar")}));
        // Positions never go backwards.
        QVERIFY(std::is_sorted(copia.posicoes.begin(), copia.posicoes.end()));
    }

    // A file open on one of the module's connections is copied through the backup interface,
    // whole and consistent.
    void copiaDeBaseAberta()
    {
        QVERIFY(OpenFirmaTables(false));
        // Changed on the open connection just before copying; the copy must carry it.
        DM->DatabaseFirma.execSQL(QStringLiteral("UPDATE PLA_GER SET PlaDes = 'copiada' WHERE PlaCon = '11'"), DbValues{});
        const QString novo = amb_->ficheiro(QStringLiteral("copia.abs"));
        QProgressBar barra;
        TBarraProgresso progresso(&barra);
        QVERIFY(CopyFileProgress(DM->DatabaseFirma.fileName(), novo, &progresso, false));
        // The bar ends full.
        QCOMPARE(barra.value(), barra.maximum());
        TDatabase copia(novo);
        copia.open();
        QCOMPARE(copia.selectValue(QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '11'")).toString(),
                 QStringLiteral("copiada"));
        QCOMPARE(copia.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toInt64(),
                 DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toInt64());
        // The copied file must pass SQLite's integrity check, which answers "ok".
        QCOMPARE(copia.selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        copia.close();

        // Again over the copy: replaced in place, nothing left beside it.
        DM->DatabaseFirma.execSQL(QStringLiteral("UPDATE PLA_GER SET PlaDes = 'segunda' WHERE PlaCon = '11'"), DbValues{});
        // A second copy onto the existing target, with no display.
        QVERIFY(CopyFileProgress(DM->DatabaseFirma.fileName(), novo, nullptr, false));
        copia.open();
        QCOMPARE(copia.selectValue(QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '11'")).toString(),
                 QStringLiteral("segunda"));
        copia.close();
        QStringList aoLado = QDir(QFileInfo(novo).path()).entryList({QStringLiteral("copia.abs*")}, QDir::Files | QDir::Hidden);
        aoLado.removeAll(QStringLiteral("copia.abs.lck")); // the presence lock of the check above
        // Only the target itself remains; no temporary or journal file beside it.
        QCOMPARE(aoLado, QStringList{QStringLiteral("copia.abs")});
    }

private:
    std::unique_ptr<AmbienteDM> amb_;
};

// QTEST_MAIN builds the application and runs each private slot, with init and cleanup around it.
QTEST_MAIN(TstDmAbertura)
#include "tst_dmabertura.moc"
