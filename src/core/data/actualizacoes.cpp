#include "core/data/actualizacoes.h"

#include "core/data/colunasplanos.h"
#include "core/data/mostradores.h"
#include "platform/db/db.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

std::function<void(const QString &)> antesDoPasso;

QString idSql(const QString &nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool colunaExiste(TDatabase &db, const QString &tabela, const QString &coluna)
{
    return db.selectValue(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                          {tabela, coluna})
               .toInt64()
        > 0;
}

QString tipoColuna(TDatabase &db, const QString &tabela, const QString &coluna)
{
    return db.selectValue(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                          {tabela, coluna})
        .toString();
}

void adicionarColuna(TDatabase &db, const QString &tabela, const QString &coluna, const QString &declaracao)
{
    if (!colunaExiste(db, tabela, coluna))
        db.execSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tabela, coluna, declaracao), DbValues{});
}

void criarIndice(TDatabase &db, const QString &nome, const QString &tabela, const QString &colunas)
{
    db.execSQL(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(nome, tabela, colunas), DbValues{});
}

void copiarTabelaEmFalta(TDatabase &db, TDatabase &modelo, const QString &tabela)
{
    if (!db.tableExists(tabela))
        TDatabase::copyTable(modelo, tabela, db);
}

// Changes a column's declared type by rebuilding the table (rows keep their row ids, indexes
// are made again). Nothing happens when the column already has the type.
void modificarTipoColuna(TDatabase &db, const QString &tabela, const QString &coluna, const QString &tipo)
{
    if (tipoColuna(db, tabela, coluna).compare(tipo, Qt::CaseInsensitive) == 0)
        return;
    QString nome, esquema;
    if (!db.resolveTable(tabela, &nome, &esquema))
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 não existe.").arg(tabela));
    QString sql = db.selectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {nome})
                      .toString();
    static const QRegularExpression cabeca(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"(?:[^\"]|\"\")+\"|\\S+?)\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = cabeca.match(sql);
    const QRegularExpression col(QStringLiteral("([(,]\\s*)(%1)(\\s+)([A-Za-z]+(?:\\s*\\(\\s*\\d+\\s*\\))?)")
                                     .arg(QRegularExpression::escape(coluna)),
                                 QRegularExpression::CaseInsensitiveOption);
    const auto c = col.match(sql, m.hasMatch() ? m.capturedEnd() - 1 : 0);
    if (!m.hasMatch() || !c.hasMatch())
        throw EDatabaseError(dbeOther, QStringLiteral("Não foi possível alterar a coluna %1 de %2.").arg(coluna, nome));
    sql.replace(c.capturedStart(4), c.capturedLength(4), tipo);
    const QString nova = nome + QStringLiteral("_calv_novo");
    sql = QStringLiteral("CREATE TABLE ") + idSql(nova) + QStringLiteral(" (") + sql.mid(m.capturedEnd());

    TQuery indices(&db);
    indices.setSQL(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :t AND sql IS NOT NULL"));
    indices.setParam(QStringLiteral("t"), nome);
    indices.open();
    QStringList criarIndices;
    for (indices.first(); !indices.eof(); indices.next())
        criarIndices << indices.field(0).asString();
    indices.close();
    TQuery colunas(&db);
    colunas.setSQL(QStringLiteral("SELECT name FROM pragma_table_info(:t)"));
    colunas.setParam(QStringLiteral("t"), nome);
    colunas.open();
    QStringList nomes;
    for (colunas.first(); !colunas.eof(); colunas.next())
        nomes << idSql(colunas.field(0).asString());
    colunas.close();
    const QString lista = nomes.join(QStringLiteral(", "));

    db.execSQL(sql, DbValues{});
    db.execSQL(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3").arg(idSql(nova), lista, idSql(nome)),
               DbValues{});
    db.execSQL(QStringLiteral("DROP TABLE %1").arg(idSql(nome)), DbValues{});
    db.execSQL(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(idSql(nova), idSql(nome)), DbValues{});
    for (const QString &i : criarIndices)
        db.execSQL(i, DbValues{});
}

// Inserts the rows whose code is missing; rows already there, the user's included, stay as they are.
void inserirCodigosEmFalta(TDatabase &db, const QString &tabela, const QString &colCodigo, const QString &colTexto,
                           const QList<QPair<int, QString>> &linhas)
{
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?, ? WHERE NOT EXISTS "
                                       "(SELECT 1 FROM %1 WHERE %2 = ?)")
                            .arg(tabela, colCodigo, colTexto);
    for (const auto &l : linhas)
        db.execSQL(sql, DbValues{l.first, l.second, l.first});
}

void corrigirTexto(TDatabase &db, const QString &tabela, const QString &coluna, const QString &antigo, const QString &novo)
{
    db.execSQL(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(tabela, coluna), DbValues{novo, antigo});
}

struct Passo {
    int data;   // runs when the file's stamp is below it; 0 always
    QString nome;
    std::function<void()> fazer;
    // Only drops indexes: the file works as well before it runs, so it may wait for an opening
    // that has the file alone.
    bool podeEsperar = false;
};

TResultadoActualizacao executar(TDatabase &db, int build, const QList<Passo> &passos,
                                const std::function<void()> &carimbar)
{
    TResultadoActualizacao r;
    std::optional<TTransaction> transaccao;
    try {
        transaccao.emplace(db);
        for (const Passo &p : passos) {
            if (p.data != 0 && build >= p.data)
                continue;
            r.passos << p.nome;
            if (antesDoPasso)
                antesDoPasso(p.nome);
            p.fazer();
        }
        carimbar();
        transaccao->commit();
    } catch (const EDatabaseError &e) {
        r.ok = false;
        r.erro = e.message();
    } catch (const std::exception &e) {
        r.ok = false;
        r.erro = QString::fromUtf8(e.what());
    }
    if (!r.ok && transaccao) {
        try {
            transaccao->rollback();
        } catch (const std::exception &e) {
            r.erro += QStringLiteral("\r\n") + QString::fromUtf8(e.what());
        }
    }
    return r;
}

void carimbo(TDatabase &db, const QString &tabela, const QString &colBuild, const QString &colVersao, int build,
             const QString &versao)
{
    const QString upd = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?").arg(tabela, colBuild, colVersao);
    if (db.execSQL(upd, DbValues{build, versao}) == 0)
        db.execSQL(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(tabela, colBuild, colVersao),
                   DbValues{build, versao});
}

} // namespace

void ActualizacaoAntesDoPassoParaTestes(std::function<void(const QString &)> f)
{
    antesDoPasso = std::move(f);
}

int BuildComum(TDatabase &db)
{
    return int(db.selectValue(QStringLiteral("SELECT Build FROM CONTROL LIMIT 1")).toInt64());
}

int BuildFirma(TDatabase &db)
{
    return int(db.selectValue(QStringLiteral("SELECT PlaCtrFileBuild FROM PLA_Control LIMIT 1")).toInt64());
}

TResultadoActualizacao ActualizarComum(TDatabase &db, TDatabase &modelo, const QString &script)
{
    const int build = BuildComum(db);
    const QList<Passo> passos = {
        {20091210, QStringLiteral("20091210"), [&] {
             for (const char *t : {"TabBalA04", "TabDemA03", "TabDemI05", "TabRecOeP"})
                 copiarTabelaEmFalta(db, modelo, QString::fromLatin1(t));
         }},
        {20100312, QStringLiteral("20100312"), [&] {
             corrigirTexto(db, QStringLiteral("TabDemFun"), QStringLiteral("DF_Descritivo"),
                           QStringLiteral("Custo das mercadorias vendidas e das matérias consumidas"),
                           QStringLiteral("Custo das vendas e dos serviços prestados"));
         }},
        {20100508, QStringLiteral("20100508"), [&] {
             corrigirTexto(db, QStringLiteral("TabIvaMes"), QStringLiteral("Q6_Descritivo"),
                           QStringLiteral("Aquisições CEE - mposto pelo declarante (Imposto)"),
                           QStringLiteral("Aquisições CEE - Imposto pelo declarante (Imposto)"));
             db.execSQL(QStringLiteral("UPDATE TabIvaMes SET Q6_ContasD = NULL WHERE Q6_Codigo = 40 AND Q6_ContasD = ?"),
                        DbValues{QStringLiteral("24341")});
         }},
        {20100801, QStringLiteral("20100801"), [&] {
             inserirCodigosEmFalta(db, QStringLiteral("TabIvaMes"), QStringLiteral("Q6_Codigo"), QStringLiteral("Q6_Descritivo"),
                                   {{97, QStringLiteral("Operações em Portugal por entidades da CEE")},
                                    {98, QStringLiteral("Operações em Portugal por entidades de terceiros")},
                                    {99, QStringLiteral("Op. por inversão do sujeito passivo - Ouro")},
                                    {100, QStringLiteral("Op. por inversão do sujeito passivo - Imóveis")},
                                    {101, QStringLiteral("Op. por inversão do sujeito passivo - Sucatas")},
                                    {102, QStringLiteral("Op. por inversão do sujeito passivo - Const.Civil")},
                                    {103, QStringLiteral("Op. F e G Nº 3 do Art. 3º e A e B Nº 2 do Art. 4º")},
                                    {104, QStringLiteral("Op. Alíneas A, B e C do Artigo 42º do CIVA")}});
         }},
        {20110405, QStringLiteral("20110405"), [&] {
             corrigirTexto(db, QStringLiteral("TabBalA04"), QStringLiteral("A4_Descritivo"),
                           QStringLiteral("Reservas estatuárias"), QStringLiteral("Reservas estatutárias"));
         }},
        {20141209, QStringLiteral("20141209"), [&] {
             modificarTipoColuna(db, QStringLiteral("Firmas"), QStringLiteral("FirContrib"), QStringLiteral("LARGEINT"));
         }},
        {20171001, QStringLiteral("20171001"), [&] {
             adicionarColuna(db, QStringLiteral("Firmas"), QStringLiteral("FirTaxoType"),
                             QStringLiteral("VARCHAR(1) DEFAULT 'M'"));
         }},
        {0, QStringLiteral("UpdateDbComum.SQL"), [&] {
             QFile f(script);
             if (!f.open(QIODevice::ReadOnly))
                 throw EDatabaseError(dbeOther, QStringLiteral("Ficheiro não encontrado:  %1").arg(script));
             const QString texto = QString::fromUtf8(f.readAll());
             if (!texto.trimmed().isEmpty())
                 db.execSQL(texto);
         }},
        {20190524, QStringLiteral("20190524"), [&] {
             inserirCodigosEmFalta(db, QStringLiteral("Tab_Diarios"), QStringLiteral("DiaCod"), QStringLiteral("DiaDes"),
                                   {{81, QStringLiteral("Apuramento de Resultados (A)")},
                                    {82, QStringLiteral("Regularizações do período (R)")},
                                    {83, QStringLiteral("Movimentos de ajustamento (J)")}});
         }},
    };
    return executar(db, build, passos, [&] {
        carimbo(db, QStringLiteral("CONTROL"), QStringLiteral("Build"), QStringLiteral("Version"), BuildComumActual,
                VersaoComumActual);
    });
}

namespace {

QList<Passo> passosFirma(TDatabase &db, TDatabase &modelo)
{
    return {
        {20091215, QStringLiteral("20091215"), [&] {
             criarIndice(db, QStringLiteral("PLA_MOV_ixMovDiarioDataNint"), QStringLiteral("PLA_MOV"),
                         QStringLiteral("MovDiario, MovMes, MovDia, MovNint"));
         }},
        {20100220, QStringLiteral("20100220"), [&] {
             modificarTipoColuna(db, QStringLiteral("PLA_GER"), QStringLiteral("PlaContrib"), QStringLiteral("VARCHAR(12)"));
         }},
        {20100315, QStringLiteral("20100315"), [&] {
             adicionarColuna(db, QStringLiteral("PLA_GER"), QStringLiteral("PlaNumGes"), QStringLiteral("LARGEINT"));
             criarIndice(db, QStringLiteral("PLA_GER_ixPlaNumGes"), QStringLiteral("PLA_GER"), QStringLiteral("PlaNumGes"));
         }},
        {20100508, QStringLiteral("20100508"), [&] { VerificarPlanos(db); }},
        {20171001, QStringLiteral("20171001"), [&] {
             adicionarColuna(db, QStringLiteral("PLA_GER"), QStringLiteral("PlaTaxoType"), QStringLiteral("VARCHAR(1) DEFAULT 'M'"));
             adicionarColuna(db, QStringLiteral("PLA_GER"), QStringLiteral("PlaTaxoCode"),
                             QStringLiteral("INTEGER CHECK (PlaTaxoCode BETWEEN 0 AND 999)"));
             adicionarColuna(db, QStringLiteral("PLA_MOV"), QStringLiteral("MovTaxoCode"),
                             QStringLiteral("INTEGER CHECK (MovTaxoCode BETWEEN 0 AND 999)"));
             copiarTabelaEmFalta(db, modelo, QStringLiteral("Taxonomias_M"));
             copiarTabelaEmFalta(db, modelo, QStringLiteral("Taxonomias_S"));
         }},
        {20190515, QStringLiteral("20190515"), [&] {
             const QString ger = QStringLiteral("PLA_GER"), mov = QStringLiteral("PLA_MOV");
             adicionarColuna(db, ger, QStringLiteral("PlaFullNIF"), QStringLiteral("VARCHAR(17)"));
             adicionarColuna(db, ger, QStringLiteral("PlaMorada"), QStringLiteral("VARCHAR(50)"));
             adicionarColuna(db, ger, QStringLiteral("PlaCodPostal"), QStringLiteral("VARCHAR(8)"));
             adicionarColuna(db, ger, QStringLiteral("PlaLocal"), QStringLiteral("VARCHAR(42)"));
             criarIndice(db, QStringLiteral("PLA_GER_ixPlaFullNIF"), ger, QStringLiteral("PlaFullNIF COLLATE UNOCASE"));
             adicionarColuna(db, mov, QStringLiteral("MovPais"), QStringLiteral("VARCHAR(2) DEFAULT 'PT'"));
             adicionarColuna(db, mov, QStringLiteral("MovContrib"), QStringLiteral("VARCHAR(15)"));
             adicionarColuna(db, mov, QStringLiteral("MovFullNIF"), QStringLiteral("VARCHAR(17)"));
             adicionarColuna(db, mov, QStringLiteral("MovDataDoc"), QStringLiteral("DATE"));
         }},
        {20261213, QStringLiteral("20261213"), [&] {
             // Leading parts of ixMovMesNint and ixMovDiarioDataNint: they served no search those
             // do not, and cost every line written.
             db.execSQL(QStringLiteral("DROP INDEX IF EXISTS PLA_MOV_ixMovMes"), DbValues{});
             db.execSQL(QStringLiteral("DROP INDEX IF EXISTS PLA_MOV_ixMovDiario"), DbValues{});
         }, true},
        {20261214, QStringLiteral("20261214"), [&] {
             // No search reads them (the banks filter the marks through COALESCE within one
             // account; a line's tax number is never searched), and every line written paid them.
             db.execSQL(QStringLiteral("DROP INDEX IF EXISTS PLA_MOV_ixConciliado"), DbValues{});
             db.execSQL(QStringLiteral("DROP INDEX IF EXISTS PLA_MOV_ixMovFullNIF"), DbValues{});
         }, true},
    };
}

} // namespace

bool ActualizacaoFirmaPodeEsperar(TDatabase &db)
{
    const int build = BuildFirma(db);
    const QList<Passo> passos = passosFirma(db, db);
    return std::all_of(passos.cbegin(), passos.cend(), [build](const Passo &p) { return (p.data != 0 && build >= p.data) || p.podeEsperar; });
}

TResultadoActualizacao ActualizarFirma(TDatabase &db, TDatabase &modelo)
{
    return executar(db, BuildFirma(db), passosFirma(db, modelo), [&] {
        carimbo(db, QStringLiteral("PLA_Control"), QStringLiteral("PlaCtrFileBuild"), QStringLiteral("PlaCtrFileVersion"),
                BuildFirmaActual, VersaoFirmaActual);
    });
}

void VerificarPlanos(TDatabase &db)
{
    qint64 total = 0;
    for (Plano plano : TodosPlanos)
        total += db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(colunasPlano(plano).tabela))).toInt64();

    TrabalhoMostrado trabalho(MostradoresDados.processo, QStringLiteral("A verificar os planos de contas"), total);

    int contador = 0;
    for (Plano plano : TodosPlanos) {
        const ColunasPlano &p = colunasPlano(plano);
        QStringList nulos, zeros;
        for (int n = 0; n <= 15; ++n)
            for (const char *lado : {"DEB", "CRE"}) {
                const QString c = QStringLiteral("%1%2%3").arg(QLatin1String(p.prefixo), QLatin1String(lado)).arg(n);
                nulos << c + QStringLiteral(" IS NULL");
                zeros << QStringLiteral("%1 = COALESCE(%1, 0)").arg(c);
            }
        TQuery linhas(&db);
        linhas.setSQL(QStringLiteral("SELECT rowid AS r, CASE WHEN %1 THEN 1 ELSE 0 END AS n FROM %2")
                          .arg(nulos.join(QStringLiteral(" OR ")), QLatin1String(p.tabela)));
        linhas.open();
        const QString corrigir = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                     .arg(QLatin1String(p.tabela), zeros.join(QStringLiteral(", ")));
        for (linhas.first(); !linhas.eof(); linhas.next()) {
            if (linhas.field(1).asInteger() == 1)
                db.execSQL(corrigir, DbValues{linhas.field(0).asLargeInt()});
            trabalho.posicionar(++contador);
        }
        linhas.close();
    }
}
