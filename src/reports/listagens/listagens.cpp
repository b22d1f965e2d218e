/*
 * Supplies the listing helpers and the print sequence shared by the listing windows. PlanoListagem
 * and the cursor functions map a chart choice to names and tables. CarregarSQLListagem loads a SQL
 * file and marks its currency columns. Listagem::Imprimir checks the files, then runs the query
 * with the request's parameters and any master-row parameters. It then prepares the template, adds
 * the dataset, adjustments and variables, and shows the report. Fechar releases the query
 * afterwards.
 */
#include "reports/listagens/listagens.h"

#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/formacalcular.h"
#include "platform/db/db.h"
#include "platform/report/datasetrowsource.h"
#include "reports/kit/mapaskit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

// Item 1 is the analytic chart and item 2 cost centres. Any other value, including 0, falls back
// to the general chart.
TPlanoListagem PlanoListagem(int item)
{
    switch (item) {
    case 1: return {QStringLiteral("Contabilidade Analítica"), QStringLiteral("Analitico")};
    case 2: return {QStringLiteral("Centros de Custo"), QStringLiteral("Custos")};
    default: return {QStringLiteral("Contabilidade Geral"), QStringLiteral("Geral")};
    }
}

TTable *CursorSelPlano(int item)
{
    // Without a data module there is no table to return.
    if (!DM)
        return nullptr;
    return item == 1 ? DM->tbSelPlaAna : item == 2 ? DM->tbSelPlaCus : DM->tbSelPlaGer;
}

TTable *CursorPlano(int item)
{
    if (!DM)
        return nullptr;
    return item == 1 ? DM->tbPlaAna : item == 2 ? DM->tbPlaCus : DM->tbPlaGer;
}

QString ContaInicial(const QString &texto) { return texto.isEmpty() ? QStringLiteral("0") : texto; }

// An empty end account becomes fifteen nines, the longest code a CampoConta accepts.
QString ContaFinal(const QString &texto) { return texto.isEmpty() ? QStringLiteral("999999999999999") : texto; }

// Reads SQL comment lines such as "-- Moeda: Valor, Saldo" and gives ["Valor", "Saldo"]. Several
// such lines add up, and blank entries are dropped.
QStringList ColunasMoeda(const QString &sql)
{
    static const QRegularExpression linha(QStringLiteral("^\\s*--\\s*Moeda\\s*:(.*)$"),
                                          QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QStringList colunas;
    for (auto it = linha.globalMatch(sql); it.hasNext();)
        for (const QString &c : it.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!c.trimmed().isEmpty())
                colunas << c.trimmed();
    return colunas;
}

void CarregarSQLListagem(TQuery &query, const QString &caminho)
{
    query.loadSQLFromFile(caminho);
    // Field types from an earlier SQL file are cleared before the new currency columns are set.
    query.clearFieldTypes();
    for (const QString &c : ColunasMoeda(query.sql()))
        query.setFieldType(c, TFieldType::Currency);
}

DbValue TPedidoListagem::parametro(const QString &nome) const
{
    // The first parameter with that name wins. A missing name gives an empty DbValue; variavel
    // below works the same way.
    for (const auto &[n, v] : parametros)
        if (n == nome)
            return v;
    return {};
}

QVariant TPedidoListagem::variavel(const QString &nome) const
{
    for (const auto &[n, v] : variaveis)
        if (n == nome)
            return v;
    return {};
}

namespace {

QString noPrograma(const QString &relativo)
{
    // A relative path is resolved against the program folder, or used as given when there is no
    // application identity.
    return AppID ? QDir(AppID->ProgramDir).filePath(relativo) : relativo;
}

// The parameters of the query's SQL that the request leaves unset and the master row has, as the
// master's column names. A script whose later statements need the earlier ones run first cannot
// be prepared ahead: it gets what could be read.
QStringList parametrosDoMestre(TQuery &q, const TPedidoListagem &pedido)
{
    QStringList campos;
    if (!pedido.mestre || !q.database())
        return campos;
    QStringList dados;
    // Request parameter names are turned into statement keys, so they compare equal to what
    // parameterName returns.
    for (const auto &[nome, valor] : pedido.parametros)
        dados << TStatement::parameterKey(nome);
    const QByteArray texto = q.sql().toUtf8();
    QByteArrayView resto(texto);
    try {
        while (!resto.isEmpty()) {
            const qsizetype antes = resto.size();
            TStatement st(*q.database(), resto, &resto);
            for (int i = 1; st.valid() && i <= st.parameterCount(); ++i) {
                const QString chave = st.parameterName(i);
                // A parameter that the request already sets, or one without a name, is never taken
                // from the master.
                TField *f = chave.isEmpty() || dados.contains(chave) ? nullptr : pedido.mestre->findField(chave);
                if (f && !campos.contains(f->fieldName()))
                    campos << f->fieldName();
            }
            // The scan stops at an invalid statement or when the remaining text did not shrink,
            // which prevents an endless loop.
            if (!st.valid() || resto.size() >= antes)
                break;
        }
    } catch (const EDatabaseError &) {
    }
    return campos;
}

void desligarDetalhe(TTable *detalhe)
{
    if (detalhe)
        LigarMasterDetail(detalhe, nullptr, QString());
}

} // namespace

// The query is bound to the firm database when the data module exists.
Listagem::Listagem() : linhas_(DM ? &DM->DatabaseFirma : nullptr) {}

bool Listagem::Imprimir(const SessaoFirma &sessao, const TPedidoListagem &pedido)
{
    if (!DM)
        return false;
    ImpressaoMapa &mapa = mapa_.impressao();
    const bool develop = AppID && AppID->Develop;
    // In develop mode the template's existence is not checked, but the SQL file still is.
    if (!develop && !CheckFileExists(noPrograma(pedido.modelo), *mapa.avisos))
        return false;
    // Printing over whatever rows the query held would pass another listing's rows off as these.
    const QString sql = noPrograma(pedido.ficheiroSQL);
    if (!CheckFileExists(sql, *mapa.avisos))
        return false;

    TQuery *q = &linhas_;
    std::optional<EsperaACalcular> espera;
    // The wait indicator exists only for requests that ask for it. It is released before any error
    // message and again after the query opens.
    if (pedido.esperar)
        espera.emplace(nullptr);
    try {
        // The query is closed before its SQL and parameters change.
        if (q->active())
            q->close();
        q->setDatabase(&DM->DatabaseFirma);
        q->clearParams();
        CarregarSQLListagem(*q, sql);
        for (const auto &[nome, valor] : pedido.parametros)
            q->setParam(nome, valor);
        const QStringList campos = parametrosDoMestre(*q, pedido);
        // The master link is set only when the master supplies some parameter; the column names
        // are joined with ';'.
        q->setMasterSource(campos.isEmpty() ? nullptr : pedido.mestre, campos.join(QLatin1Char(';')));
        q->open();
    } catch (const EDatabaseError &e) {
        espera.reset();
        q->close();
        // On failure the master link is dropped too, so the closed query is not left tied to
        // another dataset.
        q->setMasterSource(nullptr, QString());
        mapa.avisos->Avisar({Aviso::Erro, QStringLiteral("Não foi possível obter os dados do mapa do ficheiro \"%1\".\r\n\r\n%2")
                                              .arg(QFileInfo(sql).fileName(), e.message())});
        return false;
    }
    espera.reset();

    // The detail table follows the query's "Conta" while the report is prepared and shown. It is
    // unlinked afterwards and also when preparing fails.
    if (pedido.detalhe)
        LigarMasterDetail(pedido.detalhe, q, QStringLiteral("Conta"));
    if (!PrepararMapa(mapa, sessao, pedido.modelo, {.duasPassagens = pedido.duasPassagens, .linhas = q})) {
        desligarDetalhe(pedido.detalhe);
        return false;
    }
    report::Report &r = mapa.relatorio;
    // A true "Pagina infinita" variable makes every page of the template endless.
    if (pedido.variavel(QStringLiteral("Pagina infinita")).toBool())
        for (report::ReportPage &pagina : r.pages)
            pagina.endless = true;
    if (!pedido.conjunto.isEmpty())
        r.datasets.add(pedido.conjunto, std::make_shared<report::DataSetRowSource>(q));
    // The request's own adjustment runs after the pages and dataset are set up and before the
    // variables are added.
    if (pedido.ajustarModelo)
        pedido.ajustarModelo(r);
    report::ReportVariables &v = r.variables;
    v.addCategory(pedido.categoria);
    for (const auto &[nome, valor] : pedido.variaveis)
        v.set(nome, valor);
    MostrarMapa(mapa);
    desligarDetalhe(pedido.detalhe);
    return true;
}

void Listagem::Fechar()
{
    // Also called from FormClose; the query's master link is cleared after MapasOnClose.
    MapasOnClose(&linhas_);
    linhas_.setMasterSource(nullptr, QString());
}
