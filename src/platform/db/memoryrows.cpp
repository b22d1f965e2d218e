/*
 * Implements calv_rows as an SQLite virtual-table module with no xCreate, usable only by name as a
 * table-valued function. bindRows binds a MemoryRows pointer under the calv_rows pointer type.
 * melhorIndice routes that argument to filtrar, which stores it in a Cursor counting a row index
 * from 0 up to rowCount. coluna then asks the rows for each value through a ColumnValue.
 */
#include "platform/db/memoryrows.h"

#include "platform/db/dbinternal.h"

namespace {

// The pointer's type names the function, so that no other bound pointer reaches it.
constexpr const char *TipoPonteiro = "calv_rows";
constexpr int ColunaLinhas = MemoryRows::MaxColumns;   // the hidden argument, after the columns

struct Cursor : sqlite3_vtab_cursor {
    const MemoryRows *linhas = nullptr;
    qsizetype linha = 0;
};

// Declares c0 through c39 and the hidden rows column; desligar frees the bare sqlite3_vtab
// allocated here.
int ligar(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **tabela, char **)
{
    QByteArray sql = "CREATE TABLE x(";
    for (int c = 0; c < MemoryRows::MaxColumns; ++c)
        sql += "c" + QByteArray::number(c) + ", ";
    sql += "rows HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, sql.constData());
    if (rc != SQLITE_OK)
        return rc;
    *tabela = new sqlite3_vtab{};
    return SQLITE_OK;
}

int desligar(sqlite3_vtab *tabela)
{
    delete tabela;
    return SQLITE_OK;
}

// Only a plan that hands the rows over can read them.
int melhorIndice(sqlite3_vtab *, sqlite3_index_info *info)
{
    // An equality on the hidden column becomes filtrar's argv[0], and omit spares SQLite from
    // checking it. Any other plan, or one without that column, returns SQLITE_CONSTRAINT, so
    // SQLite cannot read the table without its rows.
    for (int c = 0; c < info->nConstraint; ++c) {
        const auto &r = info->aConstraint[c];
        if (r.iColumn != ColunaLinhas)
            continue;
        if (!r.usable || r.op != SQLITE_INDEX_CONSTRAINT_EQ)
            return SQLITE_CONSTRAINT;
        info->aConstraintUsage[c].argvIndex = 1;
        info->aConstraintUsage[c].omit = 1;
        info->estimatedCost = 1;
        return SQLITE_OK;
    }
    return SQLITE_CONSTRAINT;
}

int abrir(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
    *cursor = new Cursor;
    return SQLITE_OK;
}

int fechar(sqlite3_vtab_cursor *cursor)
{
    delete static_cast<Cursor *>(cursor);
    return SQLITE_OK;
}

int filtrar(sqlite3_vtab_cursor *cursor, int, const char *, int argc, sqlite3_value **argv)
{
    auto *c = static_cast<Cursor *>(cursor);
    // sqlite3_value_pointer yields null for a value not bound under TipoPonteiro, and fim then
    // ends the scan before any row.
    c->linhas = argc > 0 ? static_cast<const MemoryRows *>(sqlite3_value_pointer(argv[0], TipoPonteiro)) : nullptr;
    c->linha = 0;
    return SQLITE_OK;
}

int seguinte(sqlite3_vtab_cursor *cursor)
{
    ++static_cast<Cursor *>(cursor)->linha;
    return SQLITE_OK;
}

int fim(sqlite3_vtab_cursor *cursor)
{
    const auto *c = static_cast<Cursor *>(cursor);
    return !c->linhas || c->linha >= c->linhas->rowCount();
}

int coluna(sqlite3_vtab_cursor *cursor, sqlite3_context *ctx, int n)
{
    const auto *c = static_cast<Cursor *>(cursor);
    ColumnValue v(ctx);
    // SQLite asks for columns only while fim is false, so linhas is set here. The hidden column,
    // index 40, is left NULL.
    if (n < MemoryRows::MaxColumns)
        c->linhas->column(c->linha, n, v);
    return SQLITE_OK;
}

int idLinha(sqlite3_vtab_cursor *cursor, sqlite3_int64 *id)
{
    *id = static_cast<Cursor *>(cursor)->linha;
    return SQLITE_OK;
}

sqlite3_module criarModulo()
{
    sqlite3_module m{};
    m.xConnect = ligar;
    m.xBestIndex = melhorIndice;
    m.xDisconnect = desligar;
    m.xOpen = abrir;
    m.xClose = fechar;
    m.xFilter = filtrar;
    m.xNext = seguinte;
    m.xEof = fim;
    m.xColumn = coluna;
    m.xRowid = idLinha;
    return m;
}

// SQLite keeps a pointer to the module, so it lives for the whole process.
const sqlite3_module Modulo = criarModulo();

} // namespace

void ColumnValue::setInt64(qint64 v)
{
    sqlite3_result_int64(ctx_, v);
}

void ColumnValue::setUtf8(QByteArrayView text)
{
    sqlite3_result_text(ctx_, text.data(), int(text.size()), SQLITE_STATIC);
}

namespace dbinternal {

int registerMemoryRows(sqlite3 *db)
{
    return sqlite3_create_module_v2(db, "calv_rows", &Modulo, nullptr, nullptr);
}

int bindRows(sqlite3_stmt *st, int p, const MemoryRows &rows)
{
    // No destructor is passed: the rows stay the caller's and must outlive every step of the
    // statement.
    return sqlite3_bind_pointer(st, p, const_cast<MemoryRows *>(&rows), TipoPonteiro, nullptr);
}

} // namespace dbinternal
