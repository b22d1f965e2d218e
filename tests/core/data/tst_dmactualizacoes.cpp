// Upgrades of the common and company-year files, on fixtures aged from the current templates.
#include "dmfixture.h"

#include "core/app/abrirbasesdados.h"
#include "core/data/actualizacoes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Path of the common upgrade script, relative to the test environment; falhaNoScriptComum rewrites
// this same file through amb.ficheiro(Script) to make the script step fail and then pass.
const QString Script = QStringLiteral("System/SQL/UpdateDbComum.SQL");

// A common file as an older version left it: what the steps newer than its stamp bring is
// missing (tables, a column, rows, texts, a type), and the stamp is the given one.
void envelhecerComum(const QString &f, int build)
{
    // The SQL is built as one batch and each block runs only when build is older than that step's
    // date, so a step dated exactly at build is treated as already done; for build 20100312 the
    // blocks for 20100508, 20100801, 20171001 and 20190524 run, and the FirContrib rewrite below
    // runs too because 20100312 < 20141209.
    QString sql;
    if (build < 20091210)
        sql += QStringLiteral("DROP TABLE TabBalA04; DROP TABLE TabDemA03; DROP TABLE TabDemI05; DROP TABLE TabRecOeP;");
    if (build < 20100312)
        sql += QStringLiteral("DELETE FROM TabDemFun WHERE DF_Ordem = 900;"
                              "INSERT INTO TabDemFun (DF_Ordem, DF_Descritivo) "
                              "VALUES (900, 'Custo das mercadorias vendidas e das matérias consumidas');");
    if (build < 20100508)
        sql += QStringLiteral("DELETE FROM TabIvaMes WHERE Q6_Codigo IN (40, 41);"
                              "INSERT INTO TabIvaMes (Q6_Codigo, Q6_Descritivo, Q6_ContasD) VALUES (40, 'x', '24341');"
                              "INSERT INTO TabIvaMes (Q6_Codigo, Q6_Descritivo) "
                              "VALUES (41, 'Aquisições CEE - mposto pelo declarante (Imposto)');");
    if (build < 20100801)
        sql += QStringLiteral("DELETE FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104;");
    if (build < 20171001)
        sql += QStringLiteral("ALTER TABLE Firmas DROP COLUMN FirTaxoType;");
    if (build < 20190524)
        sql += QStringLiteral("DELETE FROM Tab_Diarios WHERE DiaCod IN (81, 82, 83);");
    // The company row 7 is inserted at every build, so comumCompleto can check the FirTaxoType
    // value it receives and that FirContrib survives the type change; the stamp and version are
    // written last in the same batch.
    sql += QStringLiteral("INSERT INTO Firmas (FirNumero, FirNome, FirContrib) VALUES (7, 'Sete', 501234567);"
                          "UPDATE CONTROL SET Build = %1, Version = '8.0.00';").arg(build);
    sqlNoFicheiro(f, sql);
    // Runs after the batch, on the written file; the column type is changed through
    // reescreverEsquema because SQLite's ALTER TABLE cannot change a column's type.
    if (build < 20141209)
        reescreverEsquema(f, QStringLiteral("Firmas"), QStringLiteral("FirContrib    LARGEINT"),
                          QStringLiteral("FirContrib    INTEGER"));
}

// Unlike envelhecerComum, every change here is made whatever the build; only the stamp written at
// the end depends on it.
void envelhecerFirma(const QString &f, int build)
{
    // Each index on a column is dropped before that column, since SQLite refuses to drop an
    // indexed column; the three CREATE INDEX statements add indexes that the upgraded file must no
    // longer have.
    sqlNoFicheiro(f, QStringLiteral(
        "DROP INDEX PLA_MOV_ixMovDiarioDataNint;"
        "DROP INDEX PLA_GER_ixPlaNumGes; ALTER TABLE PLA_GER DROP COLUMN PlaNumGes;"
        "ALTER TABLE PLA_GER DROP COLUMN PlaTaxoType; ALTER TABLE PLA_GER DROP COLUMN PlaTaxoCode;"
        "ALTER TABLE PLA_MOV DROP COLUMN MovTaxoCode;"
        "DROP TABLE Taxonomias_M; DROP TABLE Taxonomias_S;"
        "DROP INDEX PLA_GER_ixPlaFullNIF; ALTER TABLE PLA_GER DROP COLUMN PlaFullNIF;"
        "ALTER TABLE PLA_GER DROP COLUMN PlaMorada; ALTER TABLE PLA_GER DROP COLUMN PlaCodPostal;"
        "ALTER TABLE PLA_GER DROP COLUMN PlaLocal;"
        "ALTER TABLE PLA_MOV DROP COLUMN MovPais;"
        "ALTER TABLE PLA_MOV DROP COLUMN MovContrib; ALTER TABLE PLA_MOV DROP COLUMN MovFullNIF;"
        "ALTER TABLE PLA_MOV DROP COLUMN MovDataDoc;"
        "CREATE INDEX PLA_MOV_ixMovMes ON PLA_MOV (MovMes); CREATE INDEX PLA_MOV_ixMovDiario ON PLA_MOV (MovDiario);"
        "CREATE INDEX PLA_MOV_ixConciliado ON PLA_MOV (MovBanConciliado);"
        "UPDATE PLA_Control SET PlaCtrFileBuild = %1, PlaCtrFileVersion = '8.0.00';").arg(build));
    // Narrows PlaContrib to VARCHAR(9); firmaCompleta expects VARCHAR(12) back after the upgrade.
    reescreverEsquema(f, QStringLiteral("PLA_GER"), QStringLiteral("PlaContrib   VARCHAR(12)"), QStringLiteral("PlaContrib   VARCHAR(9)"));
    // The NOT NULL constraints are stripped from PLA_GER and PLA_CUS first, so that the UPDATE
    // below is allowed to store NULLs in their amount columns.
    reescreverEsquema(f, QStringLiteral("PLA_GER"), QStringLiteral("NOT NULL DEFAULT 0"), QStringLiteral("DEFAULT 0"));
    reescreverEsquema(f, QStringLiteral("PLA_CUS"), QStringLiteral("NOT NULL DEFAULT 0"), QStringLiteral("DEFAULT 0"));
    // Puts NULLs in seven PLA_GER rows and two PLA_CUS rows; after the upgrade firmaCompleta
    // expects none to remain.
    sqlNoFicheiro(f, QStringLiteral("UPDATE PLA_GER SET PLADEB3 = NULL, PLACRE15 = NULL WHERE rowid IN (SELECT rowid FROM PLA_GER LIMIT 7);"
                                    "UPDATE PLA_CUS SET CUSCRE0 = NULL WHERE rowid IN (SELECT rowid FROM PLA_CUS LIMIT 2);"));
}

// Returns the first column of the first row; a default-constructed DbValues means the query has no
// parameters.
DbValue valor(TDatabase &db, const QString &sql, const DbValues &p = {})
{
    return db.selectValue(sql, p);
}

bool temColuna(TDatabase &db, const QString &t, const QString &c)
{
    return valor(db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"), {t, c}).toInt64() == 1;
}

bool temIndice(TDatabase &db, const QString &i)
{
    // Searches the whole schema by index name, whatever table the index is on.
    return valor(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {i}).toInt64() == 1;
}

// Step names in the order ActualizarComum reports them. The entry with 0 is the script, which
// every run reports, and it sits between 20171001 and 20190524. Example: build 20141208 gives
// 20141209, 20171001, UpdateDbComum.SQL, 20190524, while build 20190523 gives only
// UpdateDbComum.SQL, 20190524.
QStringList passosComum(int build)
{
    const QList<QPair<int, QString>> todos = {{20091210, "20091210"}, {20100312, "20100312"}, {20100508, "20100508"},
                                              {20100801, "20100801"}, {20110405, "20110405"}, {20141209, "20141209"},
                                              {20171001, "20171001"}, {0, "UpdateDbComum.SQL"}, {20190524, "20190524"}};
    QStringList r;
    for (const auto &p : todos)
        if (p.first == 0 || build < p.first)
            r << p.second;
    return r;
}

// Every step date later than build, in ascending order; for example 20190514 gives 20190515,
// 20261213, 20261214, and 20261213 gives only 20261214.
QStringList passosFirma(int build)
{
    QStringList r;
    for (int d : {20091215, 20100220, 20100315, 20100508, 20171001, 20190515, 20261213, 20261214})
        if (build < d)
            r << QString::number(d);
    return r;
}

} // namespace

class TstDmActualizacoes : public QObject {
    Q_OBJECT
private slots:
    // Clears the step hook after each test, so a hook that throws cannot carry over into the next
    // test.
    void cleanup() { ActualizacaoAntesDoPassoParaTestes({}); }

    void comumPorCarimbo_data()
    {
        QTest::addColumn<int>("build");
        // The stamps sit on step dates or one day before them. 20091209 runs every step, 20091210
        // skips the first, and 20141208 still runs the FirContrib type step.
        for (int b : {0, 20091209, 20091210, 20100312, 20100801, 20110405, 20141208, 20171001, 20190523})
            QTest::newRow(qPrintable(QString::number(b))) << b;
    }
    void comumPorCarimbo()
    {
        QFETCH(int, build);
        AmbienteDM amb(false);
        const QString f = amb.ficheiro(QStringLiteral("comum.abs"));
        // The test upgrades a copy, so the template stays unchanged and can serve as the model
        // passed to ActualizarComum.
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloComum), f));
        envelhecerComum(f, build);
        TDatabase db(f), modelo(amb.ficheiro(TDM::ModeloComum));
        db.open();
        modelo.open();
        const TResultadoActualizacao r = ActualizarComum(db, modelo, amb.ficheiro(Script));
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.passos, passosComum(build));
        // Whatever stamp the file starts from, a successful upgrade leaves the current build and
        // the version text 8.9.02.
        QCOMPARE(BuildComum(db), BuildComumActual);
        QCOMPARE(valor(db, QStringLiteral("SELECT Version FROM CONTROL")).toString(), QStringLiteral("8.9.02"));
        // Run again: the file is current and nothing but the script runs... and the stamp stays.
        const TResultadoActualizacao outra = ActualizarComum(db, modelo, amb.ficheiro(Script));
        QVERIFY(outra.ok);
        // A current file reports the same single step that passosComum gives for a build newer
        // than every dated step.
        QCOMPARE(outra.passos, QStringList{QStringLiteral("UpdateDbComum.SQL")});
    }

    void comumCompleto()
    {
        AmbienteDM amb(false);
        const QString f = amb.ficheiro(QStringLiteral("comum.abs"));
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloComum), f));
        // 20000101 is older than every step date, so every aging block runs, including the
        // FirContrib type change.
        envelhecerComum(f, 20000101);
        TDatabase db(f), modelo(amb.ficheiro(TDM::ModeloComum));
        db.open();
        modelo.open();
        QVERIFY(ActualizarComum(db, modelo, amb.ficheiro(Script)).ok);
        for (const char *t : {"TabBalA04", "TabDemA03", "TabDemI05", "TabRecOeP"})
            QVERIFY2(db.tableExists(QString::fromLatin1(t)), t);
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM TabBalA04")).toInt64(),
                 valor(modelo, QStringLiteral("SELECT COUNT(*) FROM TabBalA04")).toInt64());
        QVERIFY(temColuna(db, QStringLiteral("Firmas"), QStringLiteral("FirTaxoType")));
        // Row 7 was inserted before FirTaxoType existed, so its 'M' comes from the upgrade that
        // adds the column.
        QCOMPARE(valor(db, QStringLiteral("SELECT FirTaxoType FROM Firmas WHERE FirNumero = 7")).toString(), QStringLiteral("M"));
        // The type returns to LARGEINT and the stored number 501234567 survives the change, as
        // does the Firmas_ixFirNumero index checked below.
        QCOMPARE(valor(db, QStringLiteral("SELECT type FROM pragma_table_info('Firmas') WHERE name = 'FirContrib'")).toString(),
                 QStringLiteral("LARGEINT"));
        QCOMPARE(valor(db, QStringLiteral("SELECT FirContrib FROM Firmas WHERE FirNumero = 7")).toInt64(), 501234567);
        QVERIFY(temIndice(db, QStringLiteral("Firmas_ixFirNumero")));
        // The aging left older or wrong texts in rows 900, 41 and 40; the upgrade must replace
        // them and clear row 40's Q6_ContasD to NULL.
        QCOMPARE(valor(db, QStringLiteral("SELECT DF_Descritivo FROM TabDemFun WHERE DF_Ordem = 900")).toString(),
                 QStringLiteral("Custo das vendas e dos serviços prestados"));
        QCOMPARE(valor(db, QStringLiteral("SELECT Q6_Descritivo FROM TabIvaMes WHERE Q6_Codigo = 41")).toString(),
                 QStringLiteral("Aquisições CEE - Imposto pelo declarante (Imposto)"));
        QVERIFY(valor(db, QStringLiteral("SELECT Q6_ContasD FROM TabIvaMes WHERE Q6_Codigo = 40")).isNull());
        // All eight codes from 97 to 104 are back, with row 104's text checked as a sample.
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104")).toInt64(), 8);
        QCOMPARE(valor(db, QStringLiteral("SELECT Q6_Descritivo FROM TabIvaMes WHERE Q6_Codigo = 104")).toString(),
                 QStringLiteral("Op. Alíneas A, B e C do Artigo 42º do CIVA"));
        QCOMPARE(valor(db, QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = 82")).toString(),
                 QStringLiteral("Regularizações do período (R)"));
    }

    // The fixed codes go in only where missing: the user's own rows stay, and the upgrade succeeds.
    void codigosDoUtilizadorFicam()
    {
        AmbienteDM amb(false);
        const QString f = amb.ficheiro(QStringLiteral("comum.abs"));
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloComum), f));
        // The user's own rows take codes 81 and 99, which the 20190524 and 20100801 steps also
        // insert. Stamp 20100101 makes every step from 20100312 on run.
        sqlNoFicheiro(f, QStringLiteral("DELETE FROM Tab_Diarios WHERE DiaCod IN (81, 82, 83);"
                                        "INSERT INTO Tab_Diarios VALUES (81, 'O meu diário');"
                                        "DELETE FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104;"
                                        "INSERT INTO TabIvaMes (Q6_Codigo, Q6_Descritivo) VALUES (99, 'Minha linha 99');"
                                        "UPDATE CONTROL SET Build = 20100101;"));
        TDatabase db(f), modelo(amb.ficheiro(TDM::ModeloComum));
        db.open();
        modelo.open();
        const TResultadoActualizacao r = ActualizarComum(db, modelo, amb.ficheiro(Script));
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(valor(db, QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = 81")).toString(), QStringLiteral("O meu diário"));
        // A count of 3 means 82 and 83 were added next to the user's 81, and the insert of 81 did
        // not fail on the duplicate code.
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios WHERE DiaCod IN (81, 82, 83)")).toInt64(), 3);
        QCOMPARE(valor(db, QStringLiteral("SELECT Q6_Descritivo FROM TabIvaMes WHERE Q6_Codigo = 99")).toString(),
                 QStringLiteral("Minha linha 99"));
        // The range still holds eight rows, with row 99 keeping the user's text as checked above.
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104")).toInt64(), 8);
    }

    void firmaPorCarimbo_data()
    {
        QTest::addColumn<int>("build");
        // 20100301 falls between 20100220 and 20100315; the other stamps sit on step dates or one
        // day before them.
        for (int b : {0, 20091214, 20091215, 20100301, 20100315, 20100508, 20170930, 20171001, 20190514, 20190515, 20261213})
            QTest::newRow(qPrintable(QString::number(b))) << b;
    }
    void firmaPorCarimbo()
    {
        QFETCH(int, build);
        AmbienteDM amb(false);
        const QString f = amb.ficheiro(QStringLiteral("firma.abs"));
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloFirma), f));
        envelhecerFirma(f, build);
        TDatabase db(f), modelo(amb.ficheiro(TDM::ModeloFirma));
        db.open();
        modelo.open();
        // The company upgrade takes no script: only the dated steps in passosFirma run.
        const TResultadoActualizacao r = ActualizarFirma(db, modelo);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.passos, passosFirma(build));
        QCOMPARE(BuildFirma(db), BuildFirmaActual);
        QCOMPARE(valor(db, QStringLiteral("SELECT PlaCtrFileVersion FROM PLA_Control")).toString(), VersaoFirmaActual);
        // A second run on the now-current file must report no step at all.
        QVERIFY(ActualizarFirma(db, modelo).passos.isEmpty());
    }

    void firmaCompleta()
    {
        AmbienteDM amb(false);
        const QString f = amb.ficheiro(QStringLiteral("firma.abs"));
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloFirma), f));
        TDatabase antes(f);
        antes.open();
        // The counts come from the template before the aging, so the test can check that the
        // upgrade keeps every account, its rowids and the number of PLA_GER indexes when it
        // rebuilds the table.
        const qint64 contas = valor(antes, QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toInt64();
        const qint64 rowidMax = valor(antes, QStringLiteral("SELECT MAX(rowid) FROM PLA_GER")).toInt64();
        const qint64 indices = valor(antes, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PLA_GER'")).toInt64();
        // Closed before envelhecerFirma writes to the same file.
        antes.close();
        envelhecerFirma(f, 0);

        TDatabase db(f), modelo(amb.ficheiro(TDM::ModeloFirma));
        db.open();
        modelo.open();
        const TResultadoActualizacao r = ActualizarFirma(db, modelo);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toInt64(), contas);
        QCOMPARE(valor(db, QStringLiteral("SELECT MAX(rowid) FROM PLA_GER")).toInt64(), rowidMax);
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PLA_GER'")).toInt64(), indices);
        QCOMPARE(valor(db, QStringLiteral("SELECT type FROM pragma_table_info('PLA_GER') WHERE name = 'PlaContrib'")).toString(),
                 QStringLiteral("VARCHAR(12)"));
        // The NULLs put in by envelhecerFirma are all filled in again.
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PLADEB3 IS NULL OR PLACRE15 IS NULL")).toInt64(), 0);
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM PLA_CUS WHERE CUSCRE0 IS NULL")).toInt64(), 0);
        // Every column and index the aging dropped must be back.
        for (const char *c : {"PlaNumGes", "PlaTaxoType", "PlaTaxoCode", "PlaFullNIF", "PlaMorada", "PlaCodPostal", "PlaLocal"})
            QVERIFY2(temColuna(db, QStringLiteral("PLA_GER"), QString::fromLatin1(c)), c);
        for (const char *c : {"MovTaxoCode", "MovPais", "MovContrib", "MovFullNIF", "MovDataDoc"})
            QVERIFY2(temColuna(db, QStringLiteral("PLA_MOV"), QString::fromLatin1(c)), c);
        for (const char *i : {"PLA_MOV_ixMovDiarioDataNint", "PLA_GER_ixPlaNumGes", "PLA_GER_ixPlaFullNIF"})
            QVERIFY2(temIndice(db, QString::fromLatin1(i)), i);
        // The three indexes the aging created, and PLA_MOV_ixMovFullNIF, must not exist after the
        // upgrade.
        for (const char *i : {"PLA_MOV_ixMovMes", "PLA_MOV_ixMovDiario", "PLA_MOV_ixConciliado", "PLA_MOV_ixMovFullNIF"})
            QVERIFY2(!temIndice(db, QString::fromLatin1(i)), i);
        QVERIFY(db.tableExists(QStringLiteral("Taxonomias_M")));
        // Taxonomias_S is refilled with as many rows as the template has.
        QCOMPARE(valor(db, QStringLiteral("SELECT COUNT(*) FROM Taxonomias_S")).toInt64(),
                 valor(modelo, QStringLiteral("SELECT COUNT(*) FROM Taxonomias_S")).toInt64());
        // A new line takes the added defaults.
        db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovNint) VALUES ('11', 1, 1)"), DbValues{});
        QCOMPARE(valor(db, QStringLiteral("SELECT MovPais FROM PLA_MOV WHERE MovCon = '11'")).toString(), QStringLiteral("PT"));
    }

    // A year of an earlier version, journal and all: the two indexes that only repeated the
    // leading part of others go, and so do the two no search reads; every line stays as it was,
    // and the searches on those columns are still answered by an index.
    void indicesRepetidosSaem()
    {
        AmbienteDM amb(false);
        const QString f = amb.ficheiro(QStringLiteral("firma.abs"));
        // The test starts from a template with journal lines, adds the four indexes the last steps
        // remove, and stamps it 20190515, so only 20261213 and 20261214 should run.
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloFirma999), f));
        sqlNoFicheiro(f, QStringLiteral("CREATE INDEX PLA_MOV_ixMovMes ON PLA_MOV (MovMes);"
                                        "CREATE INDEX PLA_MOV_ixMovDiario ON PLA_MOV (MovDiario);"
                                        "CREATE INDEX PLA_MOV_ixConciliado ON PLA_MOV (MovBanConciliado);"
                                        "CREATE INDEX PLA_MOV_ixMovFullNIF ON PLA_MOV (MovFullNIF COLLATE UNOCASE);"
                                        "UPDATE PLA_Control SET PlaCtrFileBuild = 20190515, PlaCtrFileVersion = '8.9.01';"));
        // Counts the lines and joins their key columns in MovId order. quote() tells NULL apart
        // from text, so any changed value in any listed column gives a different string.
        const QString linhas = QStringLiteral("SELECT COUNT(*), group_concat(MovId || '|' || quote(MovCon) || quote(MovMes) "
                                              "|| quote(MovDia) || quote(MovDiario) || quote(MovNint) || quote(MovValor) "
                                              "|| quote(MovDeb), ';') FROM (SELECT * FROM PLA_MOV ORDER BY MovId)");
        TDatabase db(f), modelo(amb.ficheiro(TDM::ModeloFirma));
        db.open();
        modelo.open();
        // The statement is read before the upgrade and reset afterwards, so it is not left
        // mid-step on the file while indexes are dropped.
        TStatement antes(db, linhas.toUtf8(), TStatement::Prepare::Own);
        QVERIFY(antes.step());
        const qint64 contagem = antes.toInt64(0);
        const QString conteudo = antes.toText(1);
        // More than 100 lines, so the before-and-after comparison is not made over an empty or
        // trivial journal.
        QVERIFY(contagem > 100);
        antes.reset();

        const TResultadoActualizacao r = ActualizarFirma(db, modelo);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.passos, QStringList({QStringLiteral("20261213"), QStringLiteral("20261214")}));
        for (const char *i : {"PLA_MOV_ixMovMes", "PLA_MOV_ixMovDiario", "PLA_MOV_ixConciliado", "PLA_MOV_ixMovFullNIF"})
            QVERIFY2(!temIndice(db, QString::fromLatin1(i)), i);
        TStatement depois(db, linhas.toUtf8(), TStatement::Prepare::Own);
        QVERIFY(depois.step());
        QCOMPARE(depois.toInt64(0), contagem);
        QCOMPARE(depois.toText(1), conteudo);
        // integrity_check returns the single row "ok" when the file and its remaining indexes are
        // consistent.
        QCOMPARE(valor(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

        // Reads one of the program's SQL files; a file that cannot be opened gives an empty array,
        // which the QVERIFY2 in the loop reports by name.
        auto ficheiroSql = [&](const char *nome) {
            QFile sql(amb.ficheiro(QStringLiteral("System/SQL/") + QString::fromLatin1(nome)));
            return sql.open(QIODevice::ReadOnly) ? sql.readAll() : QByteArray();
        };
        // The searches on the month or the journal alone, as the program makes them.
        const struct {
            const char *nome;
            QByteArray sql;
            const char *indice;
        } consultas[] = {
            {"ficheiro de movimentos", "SELECT MovCon, MovDes FROM PLA_MOV WHERE MovMes BETWEEN ?1 AND ?2 "
                                       "AND MovMes * 100 + MovDia BETWEEN ?3 AND ?4 ORDER BY MovMes, MovId",
             "PLA_MOV_ixMovMesNint"},
            {"totais do dia", "SELECT MovMes, SUM(MovValor) FROM PLA_MOV WHERE MovMes = ? AND MovDia = ? GROUP BY MovMes",
             "PLA_MOV_ixMovMesNint"},
            {"apagar um período", "DELETE FROM PLA_MOV WHERE MovMes = ?", "PLA_MOV_ixMovMesNint"},
            {"lançamentos de um diário", "SELECT rowid FROM PLA_MOV WHERE MovDiario = ? AND 1 "
                                         "ORDER BY MovMes, MovNint, rowid LIMIT ?",
             "PLA_MOV_ixMovDiarioDataNint"},
            {"mapa diário geral", ficheiroSql("MapaDiarioGeral.sql"), "PLA_MOV_ixMovDiarioDataNint"},
            {"mapa diário analítico", ficheiroSql("MapaDiarioAnalitico.sql"), "PLA_MOV_ixMovDiarioDataNint"},
            {"mapa diário de custos", ficheiroSql("MapaDiarioCustos.sql"), "PLA_MOV_ixMovDiarioDataNint"},
            // The banks page's lines still to mark, and its marking of one.
            {"por consolidar", "SELECT MovId FROM PLA_MOV WHERE MovCon = ?1 AND COALESCE(MovBanConciliado, 0) = 0",
             "PLA_MOV_ixMovCon"},
            {"totais do banco", "SELECT SUM(CASE WHEN COALESCE(MovBanConciliado, 0) = 0 THEN 0 ELSE MovValor END) "
                                "FROM PLA_MOV WHERE MovCon = ?1",
             "PLA_MOV_ixMovCon"},
        };
        // Each search is planned on the upgraded file, to show that the remaining composite
        // indexes still serve it.
        for (const auto &c : consultas) {
            QVERIFY2(!c.sql.isEmpty(), c.nome);
            QStringList plano;
            // Column 3 of an EXPLAIN QUERY PLAN row is the detail text, for example "SEARCH
            // PLA_MOV USING INDEX PLA_MOV_ixMovMesNint (MovMes>? AND MovMes<?)".
            for (TStatement q(db, "EXPLAIN QUERY PLAN " + c.sql, TStatement::Prepare::Own); q.step();)
                plano << q.toText(3);
            // Only the plan lines for PLA_MOV, or its alias m in the map files, are kept, joined
            // by "|".
            const QString linhaMov = plano.filter(QRegularExpression(QStringLiteral("^(SEARCH|SCAN) (PLA_MOV|m)\\b"))).join(QLatin1Char('|'));
            // The space after the index name stops a longer name that starts the same way from
            // passing for the expected one; on failure the whole plan is printed.
            QVERIFY2(linhaMov.contains(QStringLiteral("INDEX ") + QString::fromLatin1(c.indice) + QLatin1Char(' ')),
                     qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + plano.join(QStringLiteral(" | "))));
        }
    }

    // A failure in any step leaves the file exactly as it was and reported; the next opening,
    // with the cause gone, upgrades it.
    void falhaNaFirmaNaoMudaNada_data()
    {
        QTest::addColumn<QString>("passo");
        // One row per step of a full upgrade from stamp 0: eight rows, one for each date in
        // passosFirma.
        for (const QString &p : passosFirma(0))
            QTest::newRow(qPrintable(p)) << p;
    }
    void falhaNaFirmaNaoMudaNada()
    {
        QFETCH(QString, passo);
        AmbienteDM amb;
        QVERIFY(DM);
        // The company 1, year 2023 file is placed where the data module looks for it; mkpath
        // creates its folder first.
        const QString f = amb.ficheiro(TDM::NomeFicheiroFirma(1, 2023));
        QDir().mkpath(QFileInfo(f).path());
        QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloFirma), f));
        envelhecerFirma(f, 0);
        // A hash of the whole file, so after the failure the test can prove the file is byte for
        // byte unchanged.
        const QByteArray antes = hashFicheiro(f);
        DM->DatabaseFirma.setFileName(f);

        // The hook is called with each step's name before that step runs, and throws only for the
        // chosen one.
        ActualizacaoAntesDoPassoParaTestes([passo](const QString &p) {
            if (p == passo)
                throw EDatabaseError(dbeOther, QStringLiteral("disco cheio"));
        });
        QVERIFY(!OpenFirmaTables(false));
        QVERIFY(!DM->DatabaseFirma.connected());
        QVERIFY(!DM->tbPlaGer->active());
        QCOMPARE(hashFicheiro(f), antes);
        // Exactly one message is shown, starting with the fixed text and ending with the
        // exception's own text.
        const auto p = perguntas();
        QCOMPARE(p.size(), 1);
        QVERIFY(p.first().question.text.startsWith(QStringLiteral("Não foi possível actualizar a base de dados da firma")));
        QVERIFY(p.first().question.text.endsWith(QStringLiteral("disco cheio")));

        // With the hook cleared, the same aged file opens, is upgraded to the current build, and
        // ends in shared mode, since false was asked.
        ActualizacaoAntesDoPassoParaTestes({});
        QVERIFY(OpenFirmaTables(false));
        QVERIFY(DM->tbPlaGer->active());
        QVERIFY(DM->tbTabTaxoM->active());
        QVERIFY(!DM->DatabaseFirma.exclusive());
        QCOMPARE(BuildFirma(DM->DatabaseFirma), BuildFirmaActual);
    }

    void falhaNoComumNaoMudaNada_data()
    {
        QTest::addColumn<QString>("passo");
        for (const QString &p : passosComum(0))
            QTest::newRow(qPrintable(p)) << p;
    }
    void falhaNoComumNaoMudaNada()
    {
        QFETCH(QString, passo);
        AmbienteDM amb;
        QVERIFY(DM);
        const QString f = amb.ficheiro(TDM::FicheiroComum);
        // The aging is applied to the environment's own common file, not to a copy, because
        // OpenComunTables opens that file.
        envelhecerComum(f, 20000101);
        const QByteArray antes = hashFicheiro(f);

        ActualizacaoAntesDoPassoParaTestes([passo](const QString &p) {
            if (p == passo)
                throw EDatabaseError(dbeOther, QStringLiteral("disco cheio"));
        });
        // The rows include UpdateDbComum.SQL, so a failure inside the script step must also leave
        // the file untouched.
        QVERIFY(!OpenComunTables(SessaoFirma::Actual()));
        QVERIFY(!DM->DatabaseComum.connected());
        QCOMPARE(hashFicheiro(f), antes);
        QCOMPARE(perguntas().size(), 1);
        QVERIFY(perguntas().first().question.text.endsWith(QStringLiteral("disco cheio")));

        ActualizacaoAntesDoPassoParaTestes({});
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QCOMPARE(BuildComum(DM->DatabaseComum), BuildComumActual);
        // TabRecOeP, dropped by the aging, proves the earliest step ran on the second opening.
        QVERIFY(DM->DatabaseComum.tableExists(QStringLiteral("TabRecOeP")));
    }

    void falhaNoScriptComum()
    {
        AmbienteDM amb;
        QVERIFY(DM);
        const QString f = amb.ficheiro(TDM::FicheiroComum);
        // 20150101 makes 20171001, the script and 20190524 run, so the broken script fails after a
        // dated step has already changed the file inside the upgrade.
        envelhecerComum(f, 20150101);
        const QByteArray antes = hashFicheiro(f);
        const QString script = amb.ficheiro(Script);
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first statement is valid and the second is not; the hash check below shows that even
        // the valid UPDATE leaves no trace.
        s.write("UPDATE Firmas SET FirNome = 'x';\nISTO NAO E SQL;\n");
        s.close();

        QVERIFY(!OpenComunTables(SessaoFirma::Actual()));
        QVERIFY(!DM->DatabaseComum.connected());
        QVERIFY(!DM->tbFirmas->active());
        QCOMPARE(hashFicheiro(f), antes);
        const auto p = perguntas();
        QCOMPARE(p.size(), 1);
        QVERIFY(p.first().question.text.startsWith(
            QStringLiteral("Não foi possível actualizar a base de dados comum\r\n\r\nMensagem de erro:\r\n\r\n")));

        // Replaced by a script with nothing to do, the next opening succeeds, and FirTaxoType
        // shows that the 20171001 step was applied.
        QVERIFY(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write("-- nada a fazer\n");
        s.close();
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QVERIFY(DM->tbFirmas->active());
        QVERIFY(!DM->DatabaseComum.exclusive());
        QCOMPARE(BuildComum(DM->DatabaseComum), BuildComumActual);
        QVERIFY(temColuna(DM->DatabaseComum, QStringLiteral("Firmas"), QStringLiteral("FirTaxoType")));
    }

    // What an upgrade shows, in order: the wait for the whole of it, the charts' check as a job
    // inside it with every line counted, both ended before any message, however it ends.
    void actualizacaoMostrada_data()
    {
        QTest::addColumn<bool>("comum");
        QTest::addColumn<QString>("falha");      // SQL that breaks the old file, or empty
        QTest::addColumn<QString>("passo");      // the step made to fail, or empty
        QTest::addColumn<QStringList>("esperado");
        // Each entry has the form the test displays write to diario; the %1 in the job line is
        // replaced below with the number of chart lines.
        const QString espera = QStringLiteral("espera iniciar A actualizar os ficheiros da firma 0");
        const QString processo = QStringLiteral("processo iniciar A verificar os planos de contas %1");
        QTest::newRow("firma") << false << QString() << QString()
                               << QStringList{espera, processo, "processo terminar", "espera terminar"};
        // PLA_CUS is the last chart checked: the job fails part-way.
        QTest::newRow("firma falha a meio da verificação")
            << false << QStringLiteral("ALTER TABLE PLA_CUS DROP COLUMN CUSCRE15") << QString()
            << QStringList{espera, processo, "processo terminar", "espera terminar", "caixa"};
        // The failure is thrown at step 20171001, after the chart check, and the expected order is
        // the same as when the check itself fails: both displays close before the message.
        QTest::newRow("firma falha depois da verificação")
            << false << QString() << QStringLiteral("20171001")
            << QStringList{espera, processo, "processo terminar", "espera terminar", "caixa"};
        QTest::newRow("comum") << true << QString() << QString()
                               << QStringList{"espera iniciar A actualizar os ficheiros comuns 0", "espera terminar"};
    }
    void actualizacaoMostrada()
    {
        QFETCH(bool, comum);
        QFETCH(QString, falha);
        QFETCH(QString, passo);
        QFETCH(QStringList, esperado);
        AmbienteDM amb;
        QVERIFY(DM);
        QStringList diario;
        // Both displays write into the same list, so the test checks the order of their calls
        // relative to each other.
        MostradorDeTeste espera(QStringLiteral("espera"), &diario), processo(QStringLiteral("processo"), &diario);
        MostradoresDados.espera = &espera;
        MostradoresDados.processo = &processo;
        // Each question adds "caixa" to the same list and gives no answer, so the position of the
        // message in the sequence is tested.
        modalseam::setResponder([&diario](const modalseam::Question &) -> std::optional<QVariant> {
            diario << QStringLiteral("caixa");
            return std::nullopt;
        });

        const QString f = comum ? amb.ficheiro(TDM::FicheiroComum) : amb.ficheiro(TDM::NomeFicheiroFirma(1, 2023));
        qint64 linhas = 0;
        if (comum) {
            envelhecerComum(f, 20000101);
        } else {
            QDir().mkpath(QFileInfo(f).path());
            QVERIFY(QFile::copy(amb.ficheiro(TDM::ModeloFirma), f));
            envelhecerFirma(f, 0);
            TDatabase db(f);
            db.open();
            // The total number of lines in the three charts is the number the job must count
            // through.
            linhas = valor(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM PLA_GER) + (SELECT COUNT(*) FROM PLA_ANA) "
                                              "+ (SELECT COUNT(*) FROM PLA_CUS)")).toInt64();
            db.close();
            DM->DatabaseFirma.setFileName(f);
        }
        if (!falha.isEmpty())
            sqlNoFicheiro(f, falha);
        ActualizacaoAntesDoPassoParaTestes([passo](const QString &p) {
            if (p == passo)
                throw EDatabaseError(dbeOther, QStringLiteral("disco cheio"));
        });
        // Fills %1 in the expected job line with that total; for the common file it stays 0, as no
        // job line is expected.
        for (QString &linha : esperado)
            if (linha.contains(QLatin1String("%1")))
                linha = linha.arg(linhas);

        // Opening succeeds only in the rows with neither injected SQL nor a failing step.
        QCOMPARE(comum ? OpenComunTables(SessaoFirma::Actual()) : OpenFirmaTables(false), falha.isEmpty() && passo.isEmpty());
        QCOMPARE(diario, esperado);
        if (!comum && falha.isEmpty() && passo.isEmpty()) {
            // One position per line, the last equal to the total: for example, 120 lines must give
            // 120 positions ending at 120.
            QCOMPARE(processo.posicoes.size(), linhas);
            QCOMPARE(processo.posicoes.last(), linhas);
        }
    }

    // Maintenance asks for the file alone: after the upgrade it still has it.
    void firmaActualizadaFicaNoModoPedido_data()
    {
        QTest::addColumn<bool>("exclusivo");
        QTest::newRow("partilhado") << false;
        QTest::newRow("exclusivo") << true;
    }
    void firmaActualizadaFicaNoModoPedido()
    {
        QFETCH(bool, exclusivo);
        AmbienteDM amb;
        QVERIFY(DM);
        // An older stamp on the year-000 file forces an upgrade when it opens.
        sqlNoFicheiro(amb.ficheiro(TDM::FicheiroFirma000), QStringLiteral("UPDATE PLA_Control SET PlaCtrFileBuild = 20171001"));
        QVERIFY(OpenFirmaTables(exclusivo));
        // The exclusive or shared mode asked for is the one the file has after the upgrade, and no
        // question is asked.
        QCOMPARE(DM->DatabaseFirma.exclusive(), exclusivo);
        QCOMPARE(BuildFirma(DM->DatabaseFirma), BuildFirmaActual);
        QVERIFY(DM->tbPlaGer->active());
        QVERIFY(perguntas().isEmpty());
    }

    // Current files: no upgrade, no popup, no question.
    void ficheirosActuaisNaoActualizam()
    {
        AmbienteDM amb;
        QVERIFY(DM);
        // Hashing before opening and after CloseAllTables shows that opening current files writes
        // nothing to the common file.
        const QByteArray comum = hashFicheiro(amb.ficheiro(TDM::FicheiroComum));
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QVERIFY(OpenFirmaTables(false));
        QVERIFY(perguntas().isEmpty());
        CloseAllTables();
        QCOMPARE(hashFicheiro(amb.ficheiro(TDM::FicheiroComum)), comum);
    }

    // The upgrade needs the file alone: another workstation holding it open makes it fail,
    // and the company selection opens nothing.
    void firmaEmUsoNaoActualiza()
    {
        AmbienteDM amb;
        QVERIFY(DM);
        const QString f = amb.ficheiro(TDM::FicheiroFirma000);
        // The older stamp means opening must upgrade, which needs the file alone while the second
        // connection below holds it open.
        sqlNoFicheiro(f, QStringLiteral("UPDATE PLA_Control SET PlaCtrFileBuild = 20171001"));
        TDatabase outro(f);
        outro.open();
        // While the other connection is open, opening fails with one message and no connection.
        // Once it closes, the same call succeeds.
        QVERIFY(!OpenFirmaTables(false));
        QVERIFY(!DM->DatabaseFirma.connected());
        QCOMPARE(perguntas().size(), 1);
        outro.close();
        QVERIFY(OpenFirmaTables(false));
    }
};

QTEST_MAIN(TstDmActualizacoes)
#include "tst_dmactualizacoes.moc"
