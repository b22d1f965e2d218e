// The file-maintenance run without its window: which steps the options run, what they note and
// stamp, and a re-posting that notes its first thousand failing lines yet posts every line.
#include "core/manutencao/reparacaoficheiros.h"

#include "bookkeeping/posting/reconstrucao_acumulados.h"

#include "core/data/dmfixture.h"

#include "danosficheiro.h"

#include <QTest>

namespace {

// Adapts the rebuild callback to ReconstruirNotando with MaxIntermediasPadrao. It passes both
// progress pointers and the per-line error callback through, and returns how many lines failed.
qint64 reconstruir(TDatabase &db, Progresso *limpeza, Progresso *integracao, const ErroDeLinha &erro)
{
    return ReconstruirNotando(db, MaxIntermediasPadrao, limpeza, integracao, erro).linhasComErro;
}

// The sample company-year and the common file of a fresh folder, held exclusively.
struct Ficheiros {
    AmbienteDM amb{false};
    // Both paths lie inside the environment's folder; the constructor fills them with copies of
    // the template files found under System/Data.
    QString firma = amb.ficheiro(QStringLiteral("SNC_Firma999_2019.abs"));
    QString comum = amb.ficheiro(QStringLiteral("SNC_DbFirmas.abs"));
    std::unique_ptr<TDatabase> dbFirma, dbComum;
    QStringList notas;

    Ficheiros()
    {
        const QString sistema = QDir(amb.pasta.path()).filePath(QStringLiteral("System/Data/"));
        QFile::copy(sistema + QStringLiteral("Std_SNC_Firma999.abs"), firma);
        QFile::copy(sistema + QStringLiteral("Std_SNC_DbFirmas.abs"), comum);
        // Gives the owner read and write permission on both copies, whatever permissions the
        // copying left, so the run can write to them.
        for (const QString &f : {firma, comum})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    }
    void abrir()
    {
        // abrir must run before reparacao, which dereferences dbFirma. The tests hash the files
        // before opening them, while nothing holds them.
        dbFirma = std::make_unique<TDatabase>(firma);
        dbComum = std::make_unique<TDatabase>(comum);
        for (TDatabase *db : {dbFirma.get(), dbComum.get()}) {
            // Exclusive mode is set before open, on both files.
            db->setExclusive(true);
            db->open();
        }
    }
    ReparacaoFicheiros reparacao()
    {
        // Every line the run writes is appended to notas, so the tests can compare the exact
        // sequence. The common database is passed as a pointer, and semReconstrucao passes null.
        return ReparacaoFicheiros(*dbFirma, dbComum.get(), &reconstruir, [this](const QString &l) { notas << l; });
    }
};

// Sixty-one underscores, an empty line and the completion message close every successful run in
// these tests.
const QStringList Conclusao{QString(61, QLatin1Char('_')), QString(), QStringLiteral("Operação concluída !")};

} // namespace

class TstReparacaoFicheiros : public QObject {
    Q_OBJECT

private slots:
    // The steps and bars each set of options runs; the common option alone touches nothing. The
    // stamps hold the date and the time.
    void opcoes_data()
    {
        QTest::addColumn<bool>("reparar");
        QTest::addColumn<bool>("comprimir");
        QTest::addColumn<bool>("comum");
        QTest::addColumn<bool>("reintegrar");
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QStringList>("barras");
        const QString vf = "A verificar a integridade da firma corrente ...";
        const QString vc = "A verificar a integridade dos ficheiros comuns ...";
        const QString cf = "A comprimir os ficheiros da firma corrente ...";
        const QString cc = "A comprimir os ficheiros comuns ...";
        const QString la = "A limpar os acumulados dos planos de contas ...";
        const QString im = "A integrar os movimentos nos planos de contas ...";
        QTest::newRow("nada") << false << false << false << false << QStringList{} << QStringList{};
        QTest::newRow("só os comuns") << false << false << true << false << QStringList{} << QStringList{};
        QTest::newRow("reparar") << true << false << false << false << QStringList{vf} << QStringList{"firma"};
        QTest::newRow("reparar com comuns") << true << false << true << false << QStringList{vf, vc}
                                            << QStringList{"firma", "comum"};
        QTest::newRow("comprimir com comuns") << false << true << true << false << QStringList{cf, cc}
                                              << QStringList{"packFirma", "packComum"};
        QTest::newRow("reintegrar") << false << false << false << true << QStringList{la, im} << QStringList{"limpar", "integrar"};
        QTest::newRow("tudo") << true << true << true << true << QStringList{vf, vc, cf, cc, la, im}
                              << QStringList{"firma", "comum", "packFirma", "packComum", "limpar", "integrar"};
    }
    void opcoes()
    {
        QFETCH(bool, reparar);
        QFETCH(bool, comprimir);
        QFETCH(bool, comum);
        QFETCH(bool, reintegrar);
        QFETCH(QStringList, passos);
        QFETCH(QStringList, barras);
        Ficheiros f;
        const QByteArray antesComum = hashFicheiro(f.comum);
        const QByteArray antesFirma = hashFicheiro(f.firma);
        f.abrir();
        QStringList diario;
        MostradorDeTeste bFirma("firma", &diario), bComum("comum", &diario), pFirma("packFirma", &diario),
            pComum("packComum", &diario), limpar("limpar", &diario), integrar("integrar", &diario);
        ReparacaoFicheiros::Barras b{&bFirma, &bComum, &pFirma, &pComum, &limpar, &integrar};
        // The four options go in the order reparar, comprimir, comum, reintegrar.
        const auto r = f.reparacao().executar({reparar, comprimir, comum, reintegrar}, b);
        QVERIFY(r.ok());
        QCOMPARE(r->reparado, reparar);
        QCOMPARE(r->reintegrado, reintegrar);
        QCOMPARE(f.notas, passos + Conclusao);
        QStringList tocadas;
        // Each diary line begins with the bar's name followed by a word, and a bar counts as
        // touched when that word is "iniciar". Dropping duplicates keeps the order in which bars
        // first started, which must match the expected order of the steps.
        for (const QString &l : diario)
            if (l.section(QLatin1Char(' '), 1, 1) == QLatin1String("iniciar"))
                tocadas << l.section(QLatin1Char(' '), 0, 0);
        tocadas.removeDuplicates();
        QCOMPARE(tocadas, barras);
        // A sound file fills its repair bar.
        for (const MostradorDeTeste *m : {&bFirma, &bComum})
            QCOMPARE(m->posicoes.isEmpty() ? 0 : m->posicoes.last(), barras.contains(m->nome) ? 3 : 0);
        // Both files are closed before hashing so that whatever the run wrote is in them; only
        // compression or re-posting may change their bytes.
        f.dbFirma->close();
        f.dbComum->close();
        if (!comprimir && !reintegrar) {
            QCOMPARE(hashFicheiro(f.firma), antesFirma);
            QCOMPARE(hashFicheiro(f.comum), antesComum);
        }

        // The stamps follow the steps done, on the row of the key.
        TDatabase c(f.comum);
        c.open();
        // Makes sure rows for 2019 and 2020 exist and clears both stamps on every row, so only
        // what carimbar writes is seen. The 2020 row checks that another year of the same company
        // stays untouched.
        c.execSQL(QStringLiteral("INSERT OR IGNORE INTO FirmasControl (FNumero, FAno, FMes) VALUES (999, 2019, 0), (999, 2020, 0); "
                                 "UPDATE FirmasControl SET FUltInd = NULL, FUltInt = NULL"));
        // Each stamp reads "yyyy-MM-dd HH:mm:ss", and each column is set only when r reports its
        // step as done.
        ReparacaoFicheiros::carimbar(c, 999, 2019, r, QDateTime(QDate(2023, 3, 15), QTime(14, 5, 9)));
        QCOMPARE(c.selectValue(QStringLiteral("SELECT coalesce(FUltInd, '') || '|' || coalesce(FUltInt, '') FROM FirmasControl "
                                              "WHERE FNumero = 999 AND FAno = 2019"))
                     .toString(),
                 QString(reparar ? "2023-03-15 14:05:09" : "") + "|" + QString(reintegrar ? "2023-03-15 14:05:09" : ""));
        QCOMPARE(c.selectValue(QStringLiteral("SELECT count(*) FROM FirmasControl WHERE FAno = 2020 AND "
                                              "(FUltInd IS NOT NULL OR FUltInt IS NOT NULL)"))
                     .toInt64(),
                 qint64(0));
        c.close();
    }

    // 1001 lines on a class account: the first thousand are noted, then one line says the rest
    // are not; every other line is still posted, also those after them in account order.
    void milErrosNotadosTodasIntegradas()
    {
        Ficheiros f;
        f.abrir();
        TDatabase &db = *f.dbFirma;
        // The recursive query inserts 1001 March debit lines of 10000 on account '6', numbered
        // 90001 to 91001; the run must count every one of them as a line with an error.
        db.execSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
                                  "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovNint, MovDiario, MovDeb, MovValor) "
                                  "SELECT '6', '', '', 3, 1, 90000 + i, 1, 1, 10000 FROM n"));
        // A single line on account 818, numbered after the failing ones, which must still be
        // posted.
        db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovNint, MovDiario, MovDeb, MovValor) "
                                  "VALUES ('818', '', '', 3, 1, 99999, 1, 1, 1230000)"));
        // The expected March debit also includes any 818 lines the sample file already held.
        const qint64 esperado = db.selectValue(QStringLiteral("SELECT sum(MovValor) FROM PLA_MOV WHERE MovCon = '818' AND "
                                                              "MovMes = 3 AND MovDeb = 1"))
                                    .toInt64();
        ReparacaoFicheiros::Opcoes o;
        o.reintegrar = true;
        const auto r = f.reparacao().executar(o);
        QVERIFY(r.ok() && r->reintegrado);
        // All 1001 failures are counted, though only the first 1000 are noted one by one.
        QCOMPARE(r->linhasComErro, qint64(1001));
        QCOMPARE(f.notas.filter(QStringLiteral(" - Erro: Conta ")).size(), 1000);
        QCOMPARE(f.notas.count(QStringLiteral("*** MAIS DE 1000 ERROS. Os restantes não são listados ***")), 1);
        QVERIFY(f.notas.contains(QStringLiteral("Linhas com erro: 1001")));
        QCOMPARE(f.notas.mid(f.notas.size() - 3), Conclusao);
        // PLADEB3 must equal the sum of the March debits on 818, so posting went on past the
        // failing lines.
        QCOMPARE(db.selectValue(QStringLiteral("SELECT PLADEB3 FROM PLA_GER WHERE PlaCon = '818'")).toInt64(), esperado);
    }

    // A fault the rebuilt indexes mend is mended and stamped; one they cannot is noted (ten
    // lines at most) with the way back, and the file is left exactly as it was found: the
    // indexes rebuilt on the way are undone with the check that found the damage still there.
    void reparacao_data()
    {
        QTest::addColumn<bool>("indices");
        QTest::addColumn<bool>("regra");
        QTest::addColumn<bool>("pagina");
        QTest::addColumn<bool>("reparado");
        QTest::newRow("índices trocados") << true << false << false << true;
        QTest::newRow("regra violada") << false << true << false << false;
        QTest::newRow("índices trocados e regra violada") << true << true << false << false;
        QTest::newRow("página danificada") << false << false << true << false;
    }
    void reparacao()
    {
        QFETCH(bool, indices);
        QFETCH(bool, regra);
        QFETCH(bool, pagina);
        QFETCH(bool, reparado);
        Ficheiros f;
        qint64 linhas = 0;
        {
            // Opened in its own scope, so the database is closed before the damage functions write
            // to the file.
            TDatabase db(f.firma);
            db.open();
            // Used after a repair to check that a lookup through the MovCon index finds the same
            // lines. INDEXED BY makes SQLite raise an error unless that index exists and can be
            // used.
            linhas = db.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovCon = '111'")).toInt64();
        }
        QVERIFY(linhas > 0);
        if (indices)
            danos::trocarIndices(f.firma);
        if (regra)
            danos::violarRegra(f.firma);
        if (pagina)
            danos::danificarPagina(f.firma);
        // The hash is taken after the damage and before opening: a failed repair must leave
        // exactly these bytes, and a successful one must change them.
        const QByteArray antes = hashFicheiro(f.firma);
        f.abrir();
        ReparacaoFicheiros::Opcoes o;
        o.reparar = true;
        o.reintegrar = false;
        const auto r = f.reparacao().executar(o);
        // Of the four rows, only swapped indexes on their own get mended; any other damage makes
        // the run fail.
        QCOMPARE(r.ok(), reparado);
        QCOMPARE(r.ok() && r->reparado, reparado);
        QCOMPARE(f.notas.first(), QStringLiteral("A verificar a integridade da firma corrente ..."));
        if (reparado) {
            QCOMPARE(f.notas.mid(1), QStringList{"   Os índices foram reconstruídos."} + Conclusao);
            QCOMPARE(f.dbFirma->selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QCOMPARE(f.dbFirma->selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV INDEXED BY PLA_MOV_ixMovCon "
                                                           "WHERE MovCon = '111'"))
                         .toInt64(),
                     linhas);
            f.dbFirma->close();
            QVERIFY(hashFicheiro(f.firma) != antes);
        } else {
            QCOMPARE(f.notas.last(), QStringLiteral("Reponha a última cópia de segurança: em \"Cópias de Segurança\", página \"Repor cópias\"."));
            // Between the first note and the closing advice lies the damage report, from one to
            // ten lines. A violated rule fills all ten with the same line.
            const QStringList dano = f.notas.mid(1, f.notas.size() - 2);
            QVERIFY2(!dano.isEmpty() && dano.size() <= 10, qPrintable(dano.join('\n')));
            if (regra)
                QCOMPARE(dano, QStringList(10, QStringLiteral("   Há valores fora dos limites na tabela PLA_MOV.")));
            // A failed run does not end with the completion message.
            QVERIFY(!f.notas.contains(QStringLiteral("Operação concluída !")));
            f.dbFirma->close();
            QCOMPARE(hashFicheiro(f.firma), antes);
            // Nothing to stamp.
            f.dbComum->close();
            // The common file is reopened directly after the run's handle is closed; a failed
            // result must stamp neither column on any row.
            TDatabase c(f.comum);
            c.open();
            c.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltInd = NULL, FUltInt = NULL"));
            ReparacaoFicheiros::carimbar(c, 999, 2019, r, QDateTime(QDate(2023, 3, 15), QTime(9, 0)));
            QCOMPARE(c.selectValue(QStringLiteral("SELECT count(*) FROM FirmasControl WHERE FUltInd IS NOT NULL "
                                                  "OR FUltInt IS NOT NULL"))
                         .toInt64(),
                     qint64(0));
        }
    }

    // Without the posting engine the re-posting cannot run: noted, nothing stamped.
    void semReconstrucao()
    {
        Ficheiros f;
        f.abrir();
        // There is no common database and the rebuild function is empty. With default options the
        // run must fail, and its last two notes say why and that nothing was changed.
        ReparacaoFicheiros rep(*f.dbFirma, nullptr, {}, [&f](const QString &l) { f.notas << l; });
        ReparacaoFicheiros::Opcoes o;
        const auto r = rep.executar(o);
        QVERIFY(!r.ok());
        QCOMPARE(f.notas.mid(f.notas.size() - 2),
                 QStringList({"*** ERRO: A reconstrução dos acumulados não está disponível.", "Operação anulada: nada foi alterado."}));
    }
};

QTEST_GUILESS_MAIN(TstReparacaoFicheiros)
#include "tst_reparacaoficheiros.moc"
