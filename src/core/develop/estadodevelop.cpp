/*
 * Reads the developer display's state straight from the data module. EstadoDevelop builds a
 * queries group and one group per database, each a list of named cursors with whether they are
 * open and whether their controls are disabled. AbrirFecharCursor is how the display opens or
 * closes a cursor, turning a std::exception into false. LinhasQuerys and LinhasOpenTables turn the
 * same state into text lines for the log. AbrirTabelaTrabalho points a table at a memory work
 * table and builds its caption; nothing is cached, so each call reads the cursors again.
 */
#include "core/develop/estadodevelop.h"

#include "core/data/tdm.h"

#include <exception>

namespace {

// A null cursor gives an entry that counts as closed with controls enabled, the defaults; the
// companies frame's status query arrives null when none was set.
TEstadoCursor estado(const QString &nome, TDataSet *ds)
{
    TEstadoCursor e;
    e.nome = nome;
    e.cursor = ds;
    if (ds) {
        e.aberto = ds->active();
        e.controlosDesligados = ds->controlsDisabled();
    }
    return e;
}

// With no database, as for the queries group, ligada and exclusiva stay false.
TEstadoGrupo grupo(const QString &titulo, const TDatabase *base)
{
    TEstadoGrupo g;
    g.titulo = titulo;
    g.base = base;
    if (base) {
        g.ligada = base->connected();
        g.exclusiva = base->exclusive();
    }
    return g;
}

} // namespace

QList<TEstadoGrupo> EstadoDevelop(TDM &dm, TDataSet *queryStatus)
{
    // A null base means the window gives this group's title no connection styling.
    TEstadoGrupo q = grupo(QStringLiteral(" Querys "), nullptr);
    q.cursores = {estado(QStringLiteral("QueryFirmas"), dm.QueryFirmas), estado(QStringLiteral("QueryMapas"), dm.QueryMapas),
                  estado(QStringLiteral("QueryStatus"), queryStatus)};

    TEstadoGrupo c = grupo(QStringLiteral(" DB Comum "), &dm.DatabaseComum);
    c.cursores = {estado(QStringLiteral("tbUsers"), dm.tbUsers),         estado(QStringLiteral("tbFirmas"), dm.tbFirmas),
                  estado(QStringLiteral("tbFirCtr"), dm.tbFirCtr),       estado(QStringLiteral("tbTabLan"), dm.tbTabLan),
                  estado(QStringLiteral("tbTabDia"), dm.tbTabDia),       estado(QStringLiteral("tbTabPaises"), dm.tbTabPaises),
                  estado(QStringLiteral("tbTabIvaMes"), dm.tbTabIvaMes), estado(QStringLiteral("tbTabIvaAno"), dm.tbTabIvaAno)};

    TEstadoGrupo f = grupo(QStringLiteral(" DB Firma "), &dm.DatabaseFirma);
    f.cursores = {estado(QStringLiteral("tbPlaMov"), dm.tbPlaMov),           estado(QStringLiteral("tbPlaGer"), dm.tbPlaGer),
                  estado(QStringLiteral("tbPlaAna"), dm.tbPlaAna),           estado(QStringLiteral("tbPlaCus"), dm.tbPlaCus),
                  estado(QStringLiteral("tbConverte"), dm.tbConverte),       estado(QStringLiteral("tbSelPlaGer"), dm.tbSelPlaGer),
                  estado(QStringLiteral("tbSelPlaAna"), dm.tbSelPlaAna),     estado(QStringLiteral("tbSelPlaCus"), dm.tbSelPlaCus),
                  estado(QStringLiteral("tbSelTabLan"), dm.tbSelTabLan)};
    // Only the first entry, tbPlaMov, can be bold: it is set when its index is anything but
    // ixMovMesNint, compared ignoring case. This needs tbPlaMov to exist.
    f.cursores.first().negrito = dm.tbPlaMov->indexName().compare(QLatin1String("ixMovMesNint"), Qt::CaseInsensitive) != 0;
    return {q, c, f};
}

bool AbrirFecharCursor(TDataSet *cursor, bool abrir)
{
    // Nothing to do counts as success: a null cursor, or one already in the wanted state, returns
    // true untouched.
    if (!cursor || cursor->active() == abrir)
        return true;
    try {
        // setActive may throw; only std::exception is caught, and it becomes false for the caller.
        cursor->setActive(abrir);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QStringList LinhasQuerys(TDM &dm)
{
    QStringList l;
    // QueryMapas is listed before QueryFirmas; a closed query adds no line, so two closed queries
    // give an empty list.
    for (auto [q, nome] : {std::pair{dm.QueryMapas, "QueryMapas"}, {dm.QueryFirmas, "QueryFirmas"}})
        if (q->active())
            l << QStringLiteral("- %1.Active").arg(QLatin1String(nome));
    return l;
}

QStringList LinhasOpenTables(TDM &dm)
{
    // The list always starts with a 25-dash separator, even when nothing is open.
    QStringList l{QString(25, QChar('-'))};
    const std::pair<TDataSet *, const char *> abertos[] = {
        {dm.tbPlaGer, "+ tbPlaGer      Active"},      {dm.tbPlaAna, "+ tbPlaAna      Active"},
        {dm.tbPlaCus, "+ tbPlaCus      Active"},      {dm.tbPlaMov, "+ tbPlaMov      Active"},
        {dm.tbSelPlaGer, "+ tbSelPlaGer   Active"},   {dm.tbSelPlaAna, "+ tbSelPlaAna   Active"},
        {dm.tbSelPlaCus, "+ tbSelPlaCus   Active"},   {dm.QueryMapas, "- QueryMapas    Active"},
        {dm.QueryFirmas, "- QueryFirmas   Active"}};
    // Open cursors come first, in the table's order, then every cursor with controls disabled;
    // tbPlaGer and the others can appear in both parts.
    for (const auto &[ds, linha] : abertos)
        if (ds->active())
            l << QLatin1String(linha);
    const std::pair<TDataSet *, const char *> desligados[] = {
        {dm.tbPlaCONTROL, "TbPlaCONTROL.ControlsDisabled"}, {dm.tbPlaGer, "tbPlaGer    ControlsDisabled"},
        {dm.tbPlaAna, "tbPlaAna    ControlsDisabled"},      {dm.tbPlaCus, "tbPlaCus    ControlsDisabled"},
        {dm.tbPlaMov, "tbPlaMov    ControlsDisabled"},      {dm.tbSelPlaGer, "tbSelPlaGer ControlsDisabled"},
        {dm.tbSelPlaAna, "tbSelPlaAna ControlsDisabled"},   {dm.tbSelPlaCus, "tbSelPlaCus ControlsDisabled"}};
    for (const auto &[ds, linha] : desligados)
        if (ds->controlsDisabled())
            l << QLatin1String(linha);
    return l;
}

bool AbrirTabelaTrabalho(TTable &tabela, int n, QString *titulo)
{
    // The table is closed first so its name can change; a failure to close is ignored here.
    AbrirFecharCursor(&tabela, false);
    // n comes from the caller (tag - 90 in the test grid): n=3 gives memory.NewTable3.
    const QString nome = QStringLiteral("NewTable%1").arg(n);
    tabela.setTableName(QStringLiteral("memory.") + nome);
    bool aberta = false;
    int registos = 0;
    // If open throws, aberta stays false and registos 0; if open succeeds and the count throws,
    // the table counts as open with 0 records.
    try {
        tabela.open();
        aberta = true;
        registos = tabela.recordCount();
    } catch (const std::exception &) {
    }
    *titulo = nome + QStringLiteral(" :: Index = ") + (aberta ? tabela.indexFieldNames() : QString())
              + QStringLiteral(" :: (%1 registos)").arg(registos);
    // A failed open gives a caption such as "NewTable3 :: Index =  :: (0 registos) (DESACTIVADA)".
    if (!aberta)
        *titulo += QStringLiteral(" (DESACTIVADA)");
    return aberta;
}
