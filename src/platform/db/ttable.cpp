/*
 * Presents one SQLite table as a dataset ordered by an index or a field list. It keeps only the
 * ordered row ids (d->rows) and reads each row by rowid through the cached fetch statement. doOpen
 * reads the columns, the identity fields and the key, then reload() builds the WHERE from the
 * master link, range and filter, and loads the ids at once or piecewise through loadMore(). Posted
 * rows wait in pending until placePending() puts them in order. Finds select one row with the
 * cursor's WHERE and ORDER BY ... LIMIT 1, and may read only the wanted columns, leaving the rest
 * for fillField(). Update and delete carry the values read in their WHERE, so a count of zero
 * changed rows becomes a concurrency error.
 */
#include "platform/db/ttable.h"
#include "platform/db/dbinternal.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include <algorithm>
#include <string>
#include <unordered_map>

using namespace dbinternal;

namespace {

// One column of the current order. field indexes fields_ (-1 when no data field matched), column
// is quoted, collate is empty for BINARY, and desc is the index's direction.
struct KeyCol {
    int field = -1;
    QString column;    // quoted
    QString collate;   // " COLLATE X" or empty
    bool desc = false;
};

} // namespace

// State of one open table. The statement pointers come from db_->cachedStatement and are only
// forgotten here, never finalized. Every SQL text cached in findStmts embeds where, orderBy and
// foundCols, so a change to any of them clears that map.
struct TTable::Impl {
    QString name;         // as errors name the cursor
    QString schema;
    QString stored;
    QString qtable;
    QString selectCols;   // rowid, "c1", ...
    // What a search reads of the row it finds: the key and identity fields and those read
    // since; the others are filled when first asked for.
    std::vector<uint8_t> wanted;
    std::vector<int> foundSlots;
    QString foundCols;    // rowid and the wanted columns; empty when every column is wanted

    // Rebuilds the partial-read column list from wanted. With 5 fields and wanted {0, 2},
    // foundSlots is {0, 2} and foundCols is "rowid, c0, c2". When all 5 are wanted, foundCols is
    // empty, which findsInPart() reads as "read the whole row".
    void wantsFound()
    {
        foundSlots.clear();
        QString cols = QStringLiteral("rowid");
        for (size_t i = 0; i < wanted.size(); ++i)
            if (wanted[i]) {
                foundSlots.push_back(int(i));
                cols += QStringLiteral(", ") + columns[qsizetype(i)];
            }
        foundCols = foundSlots.size() == wanted.size() ? QString() : cols;
        // The cached find statements were built with the old column list.
        findStmts.clear();
    }
    // One entry per data field, at the field's index. Hidden columns and a lone INTEGER primary
    // key have no field.
    QStringList columns;  // quoted data columns
    std::vector<DbValue> defaults;
    // Fields of the table's unique indexes (every field when it has none): with the row id,
    // what makes a row the same row (a row id freed by a delete may be given to a new row).
    std::vector<int> identity;

    QList<KeyCol> key;
    QString orderBy;

    QString where;        // conditions of range, master link and filter
    DbValues whereParams;
    // Set when a master has no current row: reload() loads no ids and finds see the "0" condition.
    bool whereFalse = false;
    bool rangeActive = false;
    DbValues rangeStart, rangeEnd;

    std::vector<int64_t> rows;
    std::vector<int64_t> pending;   // rows posted by this cursor, not yet placed in the order
    // Position before insert(); cancel() of an insert returns to it.
    int savedPos = -1;

    // Reading the row ids piecewise (an order of plain ascending columns): the first rows at
    // once, the rest when the cursor gets there.
    bool piecewise = false;
    bool complete = true;
    bool started = false;
    // 0 turns piecewise reading off. nextChunk starts at firstChunk on each reload and grows
    // fourfold per piece.
    int firstChunk = 4096;
    int nextChunk = 4096;
    // Key values and rowid of the last id read piecewise: the next piece starts after them.
    DbValues lastKey;
    int64_t lastRowId = 0;

    sqlite3_stmt *fetch = nullptr;
    sqlite3_stmt *insertStmt = nullptr;
    sqlite3_stmt *deleteStmt = nullptr;
    // Keyed by the cacheKey built in findKeyValues (count, null mask, partial flag).
    std::unordered_map<uint32_t, sqlite3_stmt *> findStmts;
    std::unordered_map<std::string, sqlite3_stmt *> updateStmts;
    // Reused mask buffer for post(). lastMask and lastUpdate skip the map lookup when a post
    // changes the same columns as the previous one.
    std::string maskKey;
    std::string lastMask;
    sqlite3_stmt *lastUpdate = nullptr;

    // Snapshot taken when cur_ was last read or written: the connection's total changes,
    // transaction serial and whether a transaction was open. rowUnchanged() compares against it.
    int64_t readChanges = -1;
    uint64_t readTxn = 0;
    bool readInTxn = false;

    void clearStatements()
    {
        fetch = insertStmt = deleteStmt = lastUpdate = nullptr;
        findStmts.clear();
        updateStmts.clear();
    }
};

TTable::TTable(TDatabase *db, const QString &tableName, QObject *parent)
    : TDataSet(db, parent), d(std::make_unique<Impl>()), tableName_(tableName)
{
}

TTable::~TTable()
{
    // As a query: the close at the end tells no one.
    blockSignals(true);
    close();
}

// Clearing qtable makes setIndexName() keep only the names until the next open resolves the table.
void TTable::setTableName(const QString &name)
{
    if (active())
        throw EDatabaseError(dbeOther, QStringLiteral("Não é possível mudar a tabela de um conjunto de dados aberto."));
    tableName_ = name;
    d->qtable.clear();
}

bool TTable::exists() const { return db_ && db_->tableExists(tableName_); }

// --- shape and order

namespace {

// Expression pieces over one key column; "?" placeholders with their values appended to params.
QString sameExpr(const KeyCol &k, const DbValue &v, DbValues &params)
{
    if (v.isNull())
        return k.column + QStringLiteral(" IS NULL");
    params << v;
    return k.column + QStringLiteral(" = ?") + k.collate;
}

// In SQLite, NULL sorts first in ascending order. So "after NULL" ascending means any non-NULL,
// descending NULLs come last and are after every value, and nothing is after NULL descending. For
// a descending column with v = 5: "(c < ? OR c IS NULL)".
QString afterExpr(const KeyCol &k, const DbValue &v, DbValues &params)
{
    if (!k.desc) {
        if (v.isNull())
            return k.column + QStringLiteral(" IS NOT NULL");
        params << v;
        return k.column + QStringLiteral(" > ?") + k.collate;
    }
    if (v.isNull())
        return QStringLiteral("0");   // NULL sorts last in a descending column
    params << v;
    return QStringLiteral("(") + k.column + QStringLiteral(" < ?") + k.collate + QStringLiteral(" OR ") + k.column + QStringLiteral(" IS NULL)");
}

// "Before" in one direction is "after" in the other, so the column's direction is flipped and
// afterExpr reused.
QString beforeExpr(const KeyCol &k, const DbValue &v, DbValues &params)
{
    KeyCol flipped = k;
    flipped.desc = !k.desc;
    return afterExpr(flipped, v, params);
}

enum class Cmp { GreaterEqual, LessEqual };

// The rows whose leading key (values.size() columns) is >= or <= the values, in the order's sense.
QString chain(const QList<KeyCol> &key, const DbValues &values, int i, Cmp cmp, DbValues &params)
{
    const KeyCol &k = key[i];
    const DbValue &v = values[i];
    if (values.size() == 1 && !v.isNull() && !k.desc) {
        params << v;
        return k.column + (cmp == Cmp::GreaterEqual ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?")) + k.collate;
    }
    QString beyond = cmp == Cmp::GreaterEqual ? afterExpr(k, v, params) : beforeExpr(k, v, params);
    QString same = sameExpr(k, v, params);
    if (i == values.size() - 1)
        return QStringLiteral("(") + beyond + QStringLiteral(" OR ") + same + QStringLiteral(")");
    return QStringLiteral("(") + beyond + QStringLiteral(" OR (") + same + QStringLiteral(" AND ")
           + chain(key, values, i + 1, cmp, params) + QStringLiteral("))");
}

// The rows after (key values, rowid) in the order.
QString afterRow(const QList<KeyCol> &key, const DbValues &values, int64_t rowId, int i, DbValues &params)
{
    if (i == key.size()) {
        params << DbValue(static_cast<long long>(rowId));
        return QStringLiteral("rowid > ?");
    }
    QString beyond = afterExpr(key[i], values[i], params);
    QString same = sameExpr(key[i], values[i], params);
    return QStringLiteral("(") + beyond + QStringLiteral(" OR (") + same + QStringLiteral(" AND ")
           + afterRow(key, values, rowId, i + 1, params) + QStringLiteral("))");
}

// Binds params to consecutive positions starting at first, so callers that put other '?' marks
// before the condition pass a later start.
void bindAll(TStatement &st, const DbValues &params, int first = 1)
{
    for (int i = 0; i < params.size(); ++i)
        st.bind(first + i, params[i]);
}

} // namespace

void TTable::doOpen()
{
    QString stored, schema;
    d->name = displayName();
    // Gives the stored table name and the schema that holds it.
    if (!db_->resolveTable(tableName_, &stored, &schema))
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 não existe.").arg(tableName_));
    // The column list can differ from the last open, so statements built for it are dropped first.
    d->clearStatements();
    d->schema = schema;
    d->stored = stored;
    d->qtable = quoteId(schema) + QLatin1Char('.') + quoteId(stored);

    clearFields();
    d->columns.clear();
    d->defaults.clear();
    struct Col { QString name, type, dflt; qint64 pk; qint64 hidden; };
    QList<Col> cols;
    int pkCount = 0;
    {
        // table_xinfo columns used: 1 name, 2 declared type, 4 default expression, 5 primary key
        // position, 6 hidden flag.
        TStatement st(*db_, QStringLiteral("PRAGMA %1.table_xinfo(%2)").arg(quoteId(schema), quoteId(stored)).toUtf8(),
                      TStatement::Prepare::Own, d->name);
        while (st.step()) {
            Col c{st.toText(1), st.toText(2), st.toText(4), st.toInt64(5), st.toInt64(6)};
            if (c.pk)
                ++pkCount;
            cols << c;
        }
    }
    QString select = QStringLiteral("rowid");
    for (const Col &c : cols) {
        if (c.hidden)
            continue;
        // A lone INTEGER primary key is the rowid itself. It gets no data field, is read as rowid,
        // and insert leaves its value to the engine.
        if (pkCount == 1 && c.pk && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            continue;   // the row id under a name of its own
        int size = 0;
        const TFieldType type = fieldTypeFromDeclared(c.type, &size);
        addDataField(c.name, type, size);
        d->columns << quoteId(c.name);
        select += QStringLiteral(", ") + quoteId(c.name);
        // The declared default expression is evaluated once here, at open, by a SELECT, and
        // insert() copies that value into each new row.
        d->defaults.push_back(c.dflt.isEmpty() ? DbValue() : db_->selectValue(QStringLiteral("SELECT ") + c.dflt));
    }
    finishFields();
    d->identity.clear();
    {
        // Columns of every unique index. Expression columns (name NULL) are skipped, and a field
        // used by several indexes is added once.
        TStatement ix(*db_, QByteArray("SELECT ii.name FROM pragma_index_list(?1, ?2) AS il, pragma_index_info(il.name, ?2) AS ii "
                                       "WHERE il.\"unique\" AND ii.name IS NOT NULL"),
                      TStatement::Prepare::Cached, d->name);
        ix.bind(1, DbValue(stored)).bind(2, DbValue(schema));
        while (ix.step()) {
            const TField *f = findField(ix.toText(0));
            if (f && std::find(d->identity.begin(), d->identity.end(), f->index()) == d->identity.end())
                d->identity.push_back(f->index());
        }
    }
    if (d->identity.empty())   // no key: only the whole row tells the row
        for (int i = 0; i < dataFieldCount(); ++i)
            d->identity.push_back(i);
    d->selectCols = select;
    // Identity fields are always wanted, so a row found in part still carries what edit, post and
    // delete compare.
    d->wanted.assign(size_t(dataFieldCount()), 0);
    for (int i : d->identity)
        d->wanted[size_t(i)] = 1;
    // Reads every data column by rowid. readRow, refetch and loadMore all share this statement.
    d->fetch = db_->cachedStatement((QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + d->qtable
                                     + QStringLiteral(" WHERE rowid = ?")).toUtf8(), d->name);
    // A detail table must know its key before its first load.
    setIndexName(indexName_);
    // Reads the row ids under the master link, range and filter in the order just set.
    reload();
}

void TTable::doClose()
{
    d->clearStatements();
    d->qtable.clear();
    d->rows.clear();
    // Releases the memory of a large id list, not just its contents.
    d->rows.shrink_to_fit();
    d->pending.clear();
}

// indexName_ is cleared first so setIndexName(QString()) takes the field-list branch.
void TTable::setIndexFieldNames(const QString &fields)
{
    indexFieldNames_ = fields;
    indexName_.clear();
    setIndexName(QString());
}

void TTable::setIndexName(const QString &indexName)
{
    // Only an open, connected dataset with its table resolved reloads afterwards, and only then
    // does checkBrowse() run.
    const bool wasActive = active() && db_ && db_->connected() && !d->qtable.isEmpty() && state_ != TDataSetState::Inactive;
    if (wasActive)
        checkBrowse();
    if (!indexName.isEmpty())
        indexFieldNames_.clear();
    indexName_ = indexName;
    // Before open only the names are kept; doOpen calls this again once the table is known.
    if (d->qtable.isEmpty() || !db_ || !db_->connected())
        return;   // set up at open

    QList<KeyCol> key;
    indexUnique_ = false;
    // index_xinfo: column 5 flags key columns (auxiliary ones are skipped) and column 1 is the
    // table column's cid, negative for rowid or an expression. Column 4 is the collation, and
    // BINARY is left out as the default. Column 3 is the direction.
    auto indexColumns = [&](const QString &ix) {
        QList<KeyCol> out;
        TStatement st(*db_, QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(quoteId(d->schema), quoteId(ix)).toUtf8(),
                      TStatement::Prepare::Cached, d->name);
        while (st.step()) {
            if (!st.toInt64(5) || st.toInt64(1) < 0)
                continue;
            KeyCol k;
            const QString name = st.toText(2);
            TField *f = findField(name);
            k.field = f ? f->index() : -1;
            k.column = quoteId(name);
            const QString coll = st.toText(4);
            if (!coll.isEmpty() && coll.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                k.collate = QStringLiteral(" COLLATE ") + coll;
            k.desc = st.toInt64(3) != 0;
            out << k;
        }
        return out;
    };
    // Indexes of the table: (name, unique)
    QList<QPair<QString, bool>> indexes;
    {
        TStatement st(*db_, QStringLiteral("PRAGMA %1.index_list(%2)").arg(quoteId(d->schema), quoteId(d->stored)).toUtf8(),
                      TStatement::Prepare::Cached, d->name);
        while (st.step())
            indexes << qMakePair(st.toText(1), st.toInt64(2) != 0);
    }
    // Looks first for "<table>_<name>", then for the plain name, both case-insensitive. For table
    // "artigos" and index "cod", it tries "artigos_cod", then "cod".
    if (!indexName_.isEmpty()) {
        const QString full = d->stored + QLatin1Char('_') + indexName_;
        int found = -1;
        for (int i = 0; i < indexes.size() && found < 0; ++i)
            if (indexes[i].first.compare(full, Qt::CaseInsensitive) == 0)
                found = i;
        for (int i = 0; i < indexes.size() && found < 0; ++i)
            if (indexes[i].first.compare(indexName_, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            throw EDatabaseError(dbeOther, QStringLiteral("O índice %1 não existe na tabela %2.").arg(indexName_, d->stored));
        key = indexColumns(indexes[found].first);
        indexUnique_ = indexes[found].second;
    } else if (!indexFieldNames_.isEmpty()) {
        const QStringList names = indexFieldNames_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &n : names) {
            TField *f = findField(n.trimmed());
            if (!f)
                throw EDatabaseError(dbeOther, QStringLiteral("%1: campo '%2' não encontrado.").arg(d->stored, n.trimmed()));
            KeyCol k;
            k.field = f->index();
            k.column = quoteId(f->fieldName());
            key << k;
        }
        // Borrow collation and direction from an index that starts with these fields.
        for (const auto &ix : std::as_const(indexes)) {
            const QList<KeyCol> cols = indexColumns(ix.first);
            if (cols.size() < key.size())
                continue;
            bool match = true;
            for (int i = 0; i < key.size() && match; ++i)
                match = cols[i].field == key[i].field;
            if (match) {
                for (int i = 0; i < key.size(); ++i) {
                    key[i].collate = cols[i].collate;
                    key[i].desc = cols[i].desc;
                }
                indexUnique_ = ix.second && cols.size() == key.size();
                break;
            }
        }
    }
    // A key column that maps to no data field (rowid alias, expression) cannot be read from a row
    // buffer, so it is refused.
    for (const KeyCol &k : key)
        if (k.field < 0)
            throw EDatabaseError(dbeOther, QStringLiteral("O índice %1 usa uma coluna desconhecida.").arg(indexName_));
    d->key = key;
    for (const KeyCol &k : key)
        d->wanted[size_t(k.field)] = 1;
    d->wantsFound();
    // Piecewise reading compares raw values with plain '>' and row values. That works only when
    // every key column is ascending with the default collation.
    d->piecewise = true;
    for (const KeyCol &k : key)
        d->piecewise = d->piecewise && !k.desc && k.collate.isEmpty();
    // The order always ends in rowid, so rows with equal keys still have one fixed order, which
    // afterRow and loadMore rely on. Key (a DESC, b) gives " ORDER BY "a" DESC, "b", rowid".
    QString order = QStringLiteral(" ORDER BY ");
    for (const KeyCol &k : key)
        order += k.column + k.collate + (k.desc ? QStringLiteral(" DESC, ") : QStringLiteral(", "));
    order += QStringLiteral("rowid");
    if (wasActive && d->rangeActive && order != d->orderBy) {
        // A range holds values of the old order's fields: another order ends it.
        d->rangeActive = false;
        d->rangeStart.clear();
        d->rangeEnd.clear();
    }
    d->orderBy = order;
    // The cached find statements embed the old ORDER BY.
    d->findStmts.clear();

    // Reloads and keeps the same row by its rowid. When it is gone, the first row becomes current.
    if (wasActive) {
        const int64_t id = cur_.rowId;
        reload();
        const int p = id ? positionOfRowId(id) : -1;
        setCurrent(p < 0 ? 0 : p, 1);
        eof_ = bof_ = pos_ < 0;
        notifyDataSetChanged();
        notifyRecordChanged();
    }
}

// Rebuilds the field list from the key in use, which may have come from an index name.
QString TTable::indexFieldNames() const
{
    QStringList names;
    for (const KeyCol &k : d->key)
        names << fields_[size_t(k.field)]->fieldName();
    return names.join(QLatin1Char(';'));
}

// --- the rows

void TTable::reload()
{
    // Conditions: master link, range, filter.
    QStringList parts;
    DbValues params;
    // Cleared first, so a master row that turns up again lifts the "0" condition.
    d->whereFalse = false;
    if (master_) {
        DbValues mv;
        if (!masterValues(&mv)) {
            // No master row: no row of the table belongs, for searches as for browsing.
            d->whereFalse = true;
            parts << QStringLiteral("0");
        } else {
            // Master values map onto the leading key fields in order, so the order needs at least
            // that many.
            if (mv.size() > d->key.size())
                throw EDatabaseError(dbeOther, QStringLiteral("%1: a ordem não tem campos para a ligação ao mestre.").arg(d->stored));
            for (int i = 0; i < mv.size(); ++i)
                parts << sameExpr(d->key[i], fields_[size_t(d->key[i].field)]->toStored(mv[i], false), params);
        }
    }
    if (d->rangeActive) {
        if (!d->rangeStart.isEmpty())
            parts << chain(d->key, d->rangeStart, 0, Cmp::GreaterEqual, params);
        if (!d->rangeEnd.isEmpty())
            parts << chain(d->key, d->rangeEnd, 0, Cmp::LessEqual, params);
    }
    if (filtered_ && !filter_.trimmed().isEmpty()) {
        // The parentheses keep an OR in the filter from mixing with the ANDs around it. The
        // newline keeps a trailing "--" comment in the filter from hiding the ')'.
        parts << QStringLiteral("(") + filter_ + QStringLiteral("\n)");
        params << filterParams_;
    }
    const QString where = parts.join(QStringLiteral(" AND "));
    // The find statements embed the WHERE text, so they are cached only for the same text.
    if (where != d->where)
        d->findStmts.clear();
    d->where = where;
    d->whereParams = params;

    // The last load's size serves as the reserve hint for the full read.
    const size_t previous = d->rows.size();
    d->rows.clear();
    d->pending.clear();
    d->complete = true;
    pos_ = -1;
    if (d->whereFalse)
        return;
    // Reads the first piece now. loadMore() reads the rest when a position beyond it is asked for.
    if (d->piecewise && d->firstChunk > 0) {
        d->complete = false;
        d->started = false;
        d->nextChunk = d->firstChunk;
        loadMore();
        return;
    }
    d->rows.reserve(previous);
    const QString sql = QStringLiteral("SELECT rowid FROM ") + d->qtable
                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + d->orderBy;
    // Not piecewise: every id is read in one query.
    TStatement st(*db_, sql.toUtf8(), TStatement::Prepare::Cached, d->name);
    bindAll(st, params);
    while (st.step())
        d->rows.push_back(st.rowIdAt(0));
}

// Negative counts as 0, which turns piecewise reading off at the next reload().
void TTable::setRowsPerFetch(int rows)
{
    d->firstChunk = rows < 0 ? 0 : rows;
}

// With no NULL key value, a row-value comparison such as "(a, b, rowid) > (?, ?, ?)" is enough. A
// NULL would make that comparison NULL, so afterRow's expansion is used instead. For lastKey (3,
// 'x') and rowid 12, params get 3, 'x', 12. With no key, only "rowid > ?" remains.
QString TTable::afterLastLoaded(DbValues &params) const
{
    bool anyNull = false;
    for (const DbValue &v : std::as_const(d->lastKey))
        anyNull = anyNull || v.isNull();
    if (anyNull)
        return afterRow(d->key, d->lastKey, d->lastRowId, 0, params);
    QStringList cols;
    QStringList marks;
    for (int i = 0; i < d->key.size(); ++i) {
        cols << d->key[i].column;
        marks << QStringLiteral("?");
        params << d->lastKey[i];
    }
    cols << QStringLiteral("rowid");
    marks << QStringLiteral("?");
    params << DbValue(static_cast<long long>(d->lastRowId));
    if (d->key.isEmpty())
        return QStringLiteral("rowid > ?");
    return QStringLiteral("(") + cols.join(QStringLiteral(", ")) + QStringLiteral(") > (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void TTable::loadMore()
{
    if (d->complete)
        return;
    const size_t before = d->rows.size();
    // base ends in "WHERE " or "... AND ", so each branch must append one condition. The first
    // piece uses "1".
    const QString base = QStringLiteral("SELECT rowid FROM ") + d->qtable + QStringLiteral(" WHERE ")
                         + (d->where.isEmpty() ? QString() : d->where + QStringLiteral(" AND "));
    // Appends up to `limit` row ids; returns how many came.
    auto run = [&](const QString &sql, DbValues params, int limit) {
        params << DbValue(limit);
        TStatement st(*db_, sql.toUtf8(), TStatement::Prepare::Cached, d->name);
        bindAll(st, params);
        int n = 0;
        while (st.step()) {
            d->rows.push_back(st.rowIdAt(0));
            ++n;
        }
        return n;
    };
    bool anyNull = false;
    for (const DbValue &v : std::as_const(d->lastKey))
        anyNull = anyNull || v.isNull();
    int got = 0;
    if (!d->started) {
        got = run(base + QStringLiteral("1") + d->orderBy + QStringLiteral(" LIMIT ?"), d->whereParams, d->nextChunk);
    } else if (d->key.isEmpty() || anyNull) {
        DbValues params = d->whereParams;
        const QString cond = afterLastLoaded(params);
        got = run(base + cond + d->orderBy + QStringLiteral(" LIMIT ?"), params, d->nextChunk);
    } else {
        // After (a1..am, r): the rest of the rows with key a1..am and a higher row id, then with
        // a1..a(m-1) and a higher m-th column, and so on up to a higher first column. Each piece
        // is an equality prefix and one range, which the index answers with nothing to check
        // per row.
        const int m = int(d->key.size());
        // For key (a, b), last (5, 'k') and rowid 30, the levels run as follows. Level 2 is a = 5
        // AND b = 'k' AND rowid > 30 ORDER BY rowid. Level 1 is a = 5 AND b > 'k'. Level 0 is a >
        // 5. Each asks only for what the chunk still lacks, and each level's rows follow the
        // previous level's in the order.
        for (int level = m; level >= 0 && got < d->nextChunk; --level) {
            DbValues params = d->whereParams;
            QStringList conds;
            for (int i = 0; i < level && i < m; ++i) {
                conds << d->key[i].column + QStringLiteral(" = ?");
                params << d->lastKey[i];
            }
            QString order = d->orderBy;
            if (level == m) {
                conds << QStringLiteral("rowid > ?");
                params << DbValue(static_cast<long long>(d->lastRowId));
                order = QStringLiteral(" ORDER BY rowid");
            } else {
                conds << d->key[level].column + QStringLiteral(" > ?");
                params << d->lastKey[level];
            }
            got += run(base + conds.join(QStringLiteral(" AND ")) + order + QStringLiteral(" LIMIT ?"), params, d->nextChunk - got);
        }
    }
    d->started = true;
    // Fewer ids than asked for means the end of the rows was reached.
    if (got < d->nextChunk)
        d->complete = true;
    // Pieces grow fourfold up to 1 << 20: 4096, 16384, 65536, and so on up to 1048576.
    d->nextChunk = int(std::min<int64_t>(int64_t(d->nextChunk) * 4, 1 << 20));
    // A posted row that arrived with this piece is already in place; leaving it in pending would
    // insert it twice.
    if (!d->pending.empty()) {   // rows of this cursor that the file gave in their place
        for (size_t i = before; i < d->rows.size(); ++i) {
            const auto it = std::find(d->pending.begin(), d->pending.end(), d->rows[i]);
            if (it != d->pending.end())
                d->pending.erase(it);
        }
    }
    if (!d->complete && got > 0) {
        // Where the next piece starts: the key of the last row read.
        d->lastRowId = d->rows.back();
        d->lastKey.clear();
        RecordBuffer keyRow;
        keyRow.resize(dataFieldCount());
        TStatement f(*db_, d->fetch, d->name);
        f.bind(1, DbValue(static_cast<long long>(d->lastRowId)));
        // complete stays false, so the next loadMore() call from rowExistsAt, rowCount or
        // positionOfRowId reads from the start with a limit of 1 << 30.
        if (!f.step()) {   // gone meanwhile: read them all again, at once
            d->nextChunk = 1 << 30;
            d->started = false;
            d->rows.clear();
            pos_ = -1;
            return;
        }
        // Columns 1 onward fill the field slots, and the key values are taken by field index.
        f.load(keyRow, 1, dataFieldCount());
        for (const KeyCol &k : d->key)
            d->lastKey << keyRow.value(k.field);
    }
}

// Places pending rows first, then reads pieces until pos is covered or none remain.
bool TTable::rowExistsAt(int pos)
{
    if (pos < 0)
        return false;
    if (!d->pending.empty())
        placePending();
    while (!d->complete && size_t(pos) >= d->rows.size())
        loadMore();
    return size_t(pos) < d->rows.size();
}

int TTable::rowCount()
{
    placePending();
    while (!d->complete)
        loadMore();
    placePending();
    return int(d->rows.size());
}

int TTable::countRows()
{
    // A condition makes counting cost what reading the row ids does; without one the file
    // counts the table's rows at once, and the pieces are read as the rows are reached.
    if (d->complete || !d->pending.empty() || !d->where.isEmpty() || d->whereFalse)
        return rowCount();
    // With no condition and nothing pending, the table's count(*) equals the cursor's row count
    // without reading the ids.
    return int(db_->selectValue(QStringLiteral("SELECT count(*) FROM ") + d->qtable).toInt64());
}

// More than 8 pending rows reload the whole order. Otherwise each row is tested against the
// cursor's WHERE and skipped when it lies past the rows read so far. It is then inserted before
// the next row in the order that rows holds, found by stepping forward at most 64 times.
void TTable::placePending()
{
    if (!d->pending.empty()) {
        if (d->pending.size() > 8) {
            reload();
        } else {
            std::vector<int64_t> pending;
            pending.swap(d->pending);
            RecordBuffer row;
            row.resize(dataFieldCount());
            for (int64_t id : pending) {
                // Only rows that meet the cursor's conditions join it.
                const QString member = QStringLiteral("SELECT ") + d->selectCols + QStringLiteral(" FROM ") + d->qtable
                                       + QStringLiteral(" WHERE rowid = ?") + (d->where.isEmpty() ? QString() : QStringLiteral(" AND ") + d->where);
                bool isMember = false;
                {
                    TStatement st(*db_, member.toUtf8(), TStatement::Prepare::Cached, d->name);
                    st.bind(1, DbValue(static_cast<long long>(id)));
                    // The SQL is "rowid = ? AND <where>", so the WHERE parameters start at
                    // position 2.
                    bindAll(st, d->whereParams, 2);
                    if (st.step()) {
                        st.load(row, 1, dataFieldCount());
                        isMember = true;
                    }
                }
                if (!isMember)
                    continue;
                if (!d->complete && d->started) {
                    // Past the rows read so far: it comes with a later piece.
                    DbValues params{DbValue(static_cast<long long>(id))};
                    const QString cond = afterLastLoaded(params);
                    // params hold the id first, then the condition's values, matching "rowid = ?
                    // AND <cond>".
                    if (db_->selectValue(QStringLiteral("SELECT count(*) FROM ") + d->qtable + QStringLiteral(" WHERE rowid = ? AND ") + cond, params).toInt64())
                        continue;
                }
                // Before the first row after it, in the order, that the cursor holds (rows
                // still pending or added by others meanwhile are passed over).
                auto at = d->rows.end();
                int64_t after = id;
                for (int hops = 0; hops < 64; ++hops) {
                    DbValues keyValues;
                    for (const KeyCol &k : d->key)
                        keyValues << row.value(k.field);
                    DbValues params = d->whereParams;
                    const QString cond = afterRow(d->key, keyValues, after, 0, params);
                    const QString sql = QStringLiteral("SELECT ") + d->selectCols + QStringLiteral(" FROM ") + d->qtable + QStringLiteral(" WHERE ")
                                        + (d->where.isEmpty() ? QString() : d->where + QStringLiteral(" AND ")) + cond
                                        + d->orderBy + QStringLiteral(" LIMIT 1");
                    TStatement nx(*db_, sql.toUtf8(), TStatement::Prepare::Cached, d->name);
                    bindAll(nx, params);
                    if (!nx.step())
                        break;
                    after = nx.rowIdAt(0);
                    at = std::find(d->rows.begin(), d->rows.end(), after);
                    if (at != d->rows.end())
                        break;
                    // A row the cursor does not hold becomes the base of the next hop: its values
                    // and its rowid (after).
                    nx.load(row, 1, dataFieldCount());
                    if (hops == 63) {   // too many strangers: read the order afresh
                        reload();
                        return;
                    }
                }
                // at is rows.end() when no later row exists, so the row is appended.
                d->rows.insert(at, id);
            }
        }
        // Insertions can shift positions, so pos_ is dropped and resolvePosition() finds it again
        // by rowid.
        pos_ = -1;
    }
}

bool TTable::readRow(int pos, RecordBuffer &buf)
{
    if (!rowExistsAt(pos))
        return false;
    // A row deleted by someone else since its id was read makes step() fail, and readRow returns
    // false.
    TStatement st(*db_, d->fetch, d->name);
    st.bind(1, DbValue(static_cast<long long>(d->rows[size_t(pos)])));
    if (st.step()) {
        st.load(buf, 1, dataFieldCount());
        buf.rowId = st.rowIdAt(0);
        // Only a read into cur_ is noted for rowUnchanged().
        if (&buf == &cur_) {
            d->readChanges = db_->totalChanges();
            d->readTxn = db_->transactionSerial();
            d->readInTxn = db_->inTransaction();
        }
        return true;
    }
    return false;
}

// Keeps pos_ on the same row. Dropping position 3 with pos_ at 5 leaves pos_ at 4, and dropping
// the current row leaves pos_ at -1.
void TTable::dropRow(int pos)
{
    if (pos < 0 || size_t(pos) >= d->rows.size())
        return;
    d->rows.erase(d->rows.begin() + pos);
    if (pos_ > pos)
        --pos_;
    else if (pos_ == pos)
        pos_ = -1;
}

// A linear search of the ids read so far. It then reads further pieces and searches only the new
// part, giving -1 once all are read and the id is not there.
int TTable::positionOfRowId(int64_t id)
{
    placePending();
    size_t from = 0;
    for (;;) {
        const auto it = std::find(d->rows.begin() + qsizetype(from), d->rows.end(), id);
        if (it != d->rows.end())
            return int(it - d->rows.begin());
        if (d->complete)
            return -1;
        from = d->rows.size();
        loadMore();
    }
}

// pos_ is trusted only when nothing is pending, since placing rows can shift it. A rowid of 0
// means there is no current row.
int TTable::resolvePosition()
{
    if (pos_ >= 0 && d->pending.empty())
        return pos_;
    if (cur_.rowId == 0)
        return -1;
    pos_ = positionOfRowId(cur_.rowId);
    return pos_;
}

// --- searching

namespace {
void noteRead(TDatabase *db, int64_t &changes, uint64_t &txn, bool &inTxn)
{
    changes = db->totalChanges();
    txn = db->transactionSerial();
    inTxn = db->inTransaction();
}
} // namespace

bool TTable::findKey(const DbValue &key) { return findKeyValues(&key, 1); }

bool TTable::findKey(const DbValues &key) { return findKeyValues(key.constData(), int(key.size())); }

bool TTable::findKeyValues(const DbValue *key, int count)
{
    checkBrowse();
    // A key of 1 to key.size() values. Values map onto the leading key fields.
    if (count == 0 || count > d->key.size())
        throw EDatabaseError(dbeOther, QStringLiteral("%1: a chave tem %2 campos e a ordem %3.").arg(d->stored).arg(count).arg(d->key.size()));
    // Up to four key values without touching the heap.
    DbValue local[4];
    std::vector<DbValue> more;
    DbValue *values = local;
    if (count > 4) {
        more.resize(size_t(count));
        values = more.data();
    }
    // Bit i marks a NULL value, which sameExpr turns into IS NULL with no parameter.
    uint32_t nullMask = 0;
    for (int i = 0; i < count; ++i) {
        values[i] = fields_[size_t(d->key[i].field)]->toStored(key[i], false);
        if (values[i].isNull())
            nullMask |= 1u << i;
    }
    const bool partial = findsInPart();
    // Count in the low bits, null mask from bit 8, partial read at bit 31. For two values with the
    // second NULL and a full read: 2 | (2 << 8) = 0x202.
    const uint32_t cacheKey = uint32_t(count) | (nullMask << 8) | (uint32_t(partial) << 31);
    auto it = d->findStmts.find(cacheKey);
    sqlite3_stmt *st;
    if (it == d->findStmts.end()) {
        // The SQL text depends only on which values are NULL; the values themselves are bound
        // below.
        DbValues dummy;
        QStringList conds;
        for (int i = 0; i < count; ++i)
            conds << sameExpr(d->key[i], values[i], dummy);
        st = db_->cachedStatement(selectWhere(conds.join(QStringLiteral(" AND ")), partial).toUtf8(), d->name);
        d->findStmts.emplace(cacheKey, st);
    } else {
        st = it->second;
    }
    {
        TStatement found(*db_, st, d->name);   // reset before handlers run: they may use the same statement
        bindAll(found, d->whereParams);
        // WHERE parameters come first in the SQL, then the non-NULL key values in key order.
        int p = d->whereParams.size() + 1;
        for (int i = 0; i < count; ++i)
            if (!values[i].isNull())
                found.bind(p++, values[i]);
        if (!takeFound(found, partial))
            return false;
    }
    setCurrentUnplaced();
    notifyScroll();
    return true;
}

const QString &TTable::rowsCondition() const
{
    return d->where;
}

const DbValues &TTable::rowsConditionParams() const
{
    return d->whereParams;
}

// A partial read selects rowid and the wanted columns only. The cursor's WHERE and ORDER BY with
// LIMIT 1 make a find return the first qualifying row in the order.
QString TTable::selectWhere(const QString &conditions, bool partial) const
{
    return QStringLiteral("SELECT ") + (partial ? d->foundCols : d->selectCols) + QStringLiteral(" FROM ")
           + d->qtable + QStringLiteral(" WHERE ") + (d->where.isEmpty() ? QString() : d->where + QStringLiteral(" AND ")) + conditions + d->orderBy + QStringLiteral(" LIMIT 1");
}

bool TTable::rowUnchanged() const
{
    // A row read inside this write transaction (or on a file opened exclusively) that this
    // connection has not written since cannot have changed.
    return d->readChanges == db_->totalChanges()
           && ((d->readInTxn && db_->inTransaction() && d->readTxn == db_->transactionSerial())
               || (db_->exclusive() && d->schema == QLatin1String("main")));
}

bool TTable::findsInPart() const
{
    // Only where nobody else can change the row before the rest is read: what edit and delete
    // compare is then the row as it was found.
    return !d->foundCols.isEmpty() && (db_->inTransaction() || (db_->exclusive() && d->schema == QLatin1String("main")));
}

bool TTable::takeFound(TStatement &st, bool partial)
{
    if (!st.step())
        return false;
    // A partial read loads only foundSlots.
    if (partial)
        cur_.loadSlots(st.handle(), 1, d->foundSlots, dataFieldCount());
    else
        st.load(cur_, 1, dataFieldCount());
    cur_.rowId = st.rowIdAt(0);
    noteRead(db_, d->readChanges, d->readTxn, d->readInTxn);
    return true;
}

// Moves to the first row whose leading key is at or after the given values in the order. With no
// such row, the last row becomes current.
void TTable::findNearest(const DbValues &key)
{
    checkBrowse();
    if (key.isEmpty() || key.size() > d->key.size())
        throw EDatabaseError(dbeOther, QStringLiteral("%1: a chave tem %2 campos e a ordem %3.").arg(d->stored).arg(key.size()).arg(d->key.size()));
    DbValues values;
    for (int i = 0; i < key.size(); ++i)
        values << fields_[size_t(d->key[i].field)]->toStored(key[i], false);
    DbValues params = d->whereParams;
    const QString ge = chain(d->key, values, 0, Cmp::GreaterEqual, params);
    bool found = false;
    {
        const bool partial = findsInPart();
        TStatement st(*db_, selectWhere(ge, partial).toUtf8(), TStatement::Prepare::Cached, d->name);
        bindAll(st, params);
        found = takeFound(st, partial);
    }
    if (!found) {
        last();
        eof_ = pos_ < 0;
        return;
    }
    setCurrentUnplaced();
    notifyScroll();
}

bool TTable::doLocate(const QList<int> &fields, const DbValues &values, TLocateOptions options)
{
    QStringList conds;
    DbValues params = d->whereParams;
    for (int i = 0; i < fields.size(); ++i) {
        TField &f = *fields_[size_t(fields[i])];
        // A calculated field has no column to compare, so the base class's search handles the
        // whole request.
        if (f.calculated())
            return TDataSet::doLocate(fields, values, options);
        const DbValue v = f.toStored(values[i], false);
        const QString col = quoteId(f.fieldName());
        if (v.isNull()) {
            conds << col + QStringLiteral(" IS NULL");
            continue;
        }
        // Only text values take the case and partial options; other kinds compare with a plain "=
        // ?".
        const bool isText = v.kind() == DbValue::Kind::Text;
        const QString coll = isText && options.caseInsensitive ? QStringLiteral(" COLLATE UNOCASE") : QString();
        if (isText && options.partialKey) {
            // The same test as a query cursor's (a character count would differ for an emoji,
            // and SQLite's substr stops at a NUL).
            conds << QStringLiteral("calv_startswith(") + col + (options.caseInsensitive ? QStringLiteral(", ?, 1)") : QStringLiteral(", ?, 0)"));
            params << v;
        } else {
            conds << col + QStringLiteral(" = ?") + coll;
            params << v;
        }
    }
    {
        const bool partial = findsInPart();
        TStatement st(*db_, selectWhere(conds.join(QStringLiteral(" AND ")), partial).toUtf8(), TStatement::Prepare::Cached, d->name);
        bindAll(st, params);
        if (!takeFound(st, partial))
            return false;
    }
    setCurrentUnplaced();
    return true;
}

// start and end may be shorter than the key and then bound only its leading fields. Values are
// converted to their stored form first.
void TTable::setRange(const DbValues &start, const DbValues &end)
{
    checkBrowse();
    if (start.size() > d->key.size() || end.size() > d->key.size())
        throw EDatabaseError(dbeOther, QStringLiteral("%1: o intervalo tem mais campos do que a ordem.").arg(d->stored));
    d->rangeStart.clear();
    d->rangeEnd.clear();
    for (int i = 0; i < start.size(); ++i)
        d->rangeStart << fields_[size_t(d->key[i].field)]->toStored(start[i], false);
    for (int i = 0; i < end.size(); ++i)
        d->rangeEnd << fields_[size_t(d->key[i].field)]->toStored(end[i], false);
    d->rangeActive = true;
    reopenRows();
}

void TTable::cancelRange()
{
    // Without a range this returns at once and does not check the state.
    if (!d->rangeActive)
        return;
    checkBrowse();
    d->rangeActive = false;
    d->rangeStart.clear();
    d->rangeEnd.clear();
    reopenRows();
}

void TTable::masterChanged()
{
    TDataSet::masterChanged();
}

// --- editing

namespace {
// Maps a concurrency code to its message and raises. Any code not listed, dbeDeleteDeleted
// included, gets the "deleted" text for a delete.
[[noreturn]] void concurrencyError(int code)
{
    QString text;
    switch (code) {
    case dbeEditChanged: text = QStringLiteral("O registo que está a tentar editar foi modificado por outro utilizador."); break;
    case dbeEditDeleted: text = QStringLiteral("O registo que está a tentar editar foi apagado por outro utilizador."); break;
    case dbeDeleteChanged: text = QStringLiteral("O registo que está a tentar apagar foi modificado por outro utilizador."); break;
    default: text = QStringLiteral("O registo que está a tentar apagar foi apagado por outro utilizador."); break;
    }
    throw EDatabaseError(code, text);
}

// A rowid freed by a delete can be given to a new row. Different identity values mean the row read
// is gone.
bool sameIdentity(const std::vector<int> &identity, const RecordBuffer &a, const RecordBuffer &b)
{
    for (int i : identity)
        if (!a.sameValue(i, b, i))
            return false;
    return true;
}
} // namespace

// Re-reads the row at cur_.rowId into into, or only tests that it still exists when into is null.
// Returns false when it is gone.
bool TTable::refetch(RecordBuffer *into)
{
    const int64_t id = cur_.rowId;
    TStatement st(*db_, d->fetch, d->name);
    st.bind(1, DbValue(static_cast<long long>(id)));
    if (!st.step())
        return false;
    if (into) {
        st.load(*into, 1, dataFieldCount());
        into->rowId = id;
        if (into == &cur_)
            noteRead(db_, d->readChanges, d->readTxn, d->readInTxn);
    }
    return true;
}

// Fills every slot never read (Absent), from the given buffer or a fresh read, and marks it Late.
// In Edit, orig_ gets the same value, so post() compares against what was filled.
void TTable::fillAbsent(const RecordBuffer *from)
{
    if (!from) {
        scratchPos_ = -1;
        if (refetch(&scratch_))
            from = &scratch_;   // gone meanwhile: the fields stay empty, and editing it says so
    }
    const bool editing = state_ == TDataSetState::Edit;
    for (int i = 0; i < dataFieldCount(); ++i) {
        if (cur_.presence(i) != RecordBuffer::Presence::Absent)
            continue;
        if (from)
            cur_.copySlot(i, *from, i);
        else
            cur_.setNull(i);
        cur_.setPresence(i, RecordBuffer::Presence::Late);
        if (editing && orig_.presence(i) == RecordBuffer::Presence::Absent) {
            orig_.copySlot(i, cur_, i);
            orig_.setPresence(i, RecordBuffer::Presence::Loaded);
        }
    }
}

// The first request for a field adds it to wanted, so later finds read it up front. Then every
// absent slot is filled by one read.
void TTable::fillField(int field)
{
    if (field < dataFieldCount() && !d->wanted[size_t(field)]) {
        d->wanted[size_t(field)] = 1;
        d->wantsFound();
    }
    if (cur_.hasAbsent())
        fillAbsent(nullptr);
    cur_.setPresence(field, RecordBuffer::Presence::Loaded);
}

void TTable::insert()
{
    checkBrowse();
    if (readOnly_)
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 é só de leitura.").arg(tableName_));
    // orig_ keeps the browsed row so cancel() can restore it.
    orig_ = cur_;
    d->savedPos = pos_;
    cur_.clearValues();
    for (int i = 0; i < dataFieldCount(); ++i)
        if (!d->defaults[size_t(i)].isNull())
            cur_.set(i, d->defaults[size_t(i)]);
    // The master's values go into the leading key fields, linking the new row to the master.
    DbValues mv;
    if (master_ && masterValues(&mv))
        for (int i = 0; i < mv.size() && i < d->key.size(); ++i)
            cur_.set(d->key[i].field, fields_[size_t(d->key[i].field)]->toStored(mv[i]));
    std::fill(changed_.begin(), changed_.end(), false);
    modified_ = false;
    setState(TDataSetState::Insert);
    if (onNewRecord)
        onNewRecord(*this);
    calcFields(cur_);
    notifyRecordChanged();
}

void TTable::edit()
{
    // Already editing or inserting: nothing to do. With no current row, edit() becomes insert().
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)
        return;
    checkBrowse();
    if (readOnly_)
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 é só de leitura.").arg(tableName_));
    if (cur_.rowId == 0) {
        insert();
        return;
    }
    withErrorHandler(onEditError, [this] {
        // A row known to be unchanged since it was read is not read again.
        if (rowUnchanged())
            return;
        scratchPos_ = -1;
        if (!refetch(&scratch_) || !sameIdentity(d->identity, cur_, scratch_))
            concurrencyError(dbeEditDeleted);
        bool same = true;
        // Slots never read cannot differ from what the user saw, so they are not compared.
        for (int i = 0; i < dataFieldCount() && same; ++i)
            same = cur_.presence(i) == RecordBuffer::Presence::Absent || cur_.sameValue(i, scratch_, i);
        if (same && cur_.hasAbsent())
            fillAbsent(&scratch_);
        if (!same) {
            // The current stored row replaces cur_ before the error, so the user sees what
            // changed.
            std::swap(cur_, scratch_);
            noteRead(db_, d->readChanges, d->readTxn, d->readInTxn);
            calcFields(cur_);
            notifyRecordChanged();
            concurrencyError(dbeEditChanged);
        }
        noteRead(db_, d->readChanges, d->readTxn, d->readInTxn);
    });
    scratchPos_ = -1;
    orig_ = cur_;
    std::fill(changed_.begin(), changed_.end(), false);
    modified_ = false;
    setState(TDataSetState::Edit);
}

void TTable::post()
{
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    bool orderChanged = false;
    const bool inserting = state_ == TDataSetState::Insert;
    withErrorHandler(onPostError, [&] {
        const int n = dataFieldCount();
        if (inserting) {
            // Built once per open with every data column in field order, and bound straight from
            // cur_'s slots.
            if (!d->insertStmt) {
                QString sql = QStringLiteral("INSERT INTO ") + d->qtable + QStringLiteral(" (") + d->columns.join(QStringLiteral(", "))
                              + QStringLiteral(") VALUES (");
                for (int i = 0; i < n; ++i)
                    sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
                sql += QLatin1Char(')');
                d->insertStmt = db_->cachedStatement(sql.toUtf8(), d->name);
            }
            TStatement st(*db_, d->insertStmt, d->name);
            for (int i = 0; i < n; ++i)
                st.bind(i + 1, cur_, i);
            st.step();
            cur_.rowId = st.lastInsertRowId();
            // The new row waits in pending; placePending() finds its place in the order.
            d->pending.push_back(cur_.rowId);
            pos_ = -1;
            orderChanged = true;
            noteRead(db_, d->readChanges, d->readTxn, d->readInTxn);
            return;
        }
        // Update only what changed, on condition that it still holds what was read.
        std::string &mask = d->maskKey;
        // One character per field, '1' where the field was set and differs from orig_. With 4
        // fields and field 2 changed, the mask is "0010".
        mask.assign(size_t(n), '0');
        bool any = false;
        bool keyTouched = false;
        for (int i = 0; i < n; ++i) {
            if (changed_[size_t(i)] && !cur_.sameValue(i, orig_, i)) {
                mask[size_t(i)] = '1';
                any = true;
            }
        }
        // Nothing differs from what was read: no statement runs, and the state still returns to
        // Browse.
        if (!any)
            return;
        for (const KeyCol &k : d->key)
            keyTouched = keyTouched || mask[size_t(k.field)] == '1';
        sqlite3_stmt *st;
        auto it = d->lastUpdate && mask == d->lastMask ? d->updateStmts.end() : d->updateStmts.find(mask);
        if (d->lastUpdate && mask == d->lastMask) {
            st = d->lastUpdate;   // the same columns as the last post
        } else if (it == d->updateStmts.end()) {
            // For mask "0010" with identity {0}: UPDATE t SET c2 = ? WHERE rowid = ? AND c2 IS ?
            // AND c0 IS ?. IS compares NULLs as equal.
            QStringList sets, checks;
            for (int i = 0; i < n; ++i) {
                if (mask[size_t(i)] == '1') {
                    sets << d->columns[i] + QStringLiteral(" = ?");
                    checks << d->columns[i] + QStringLiteral(" IS ?");
                }
            }
            for (int i : d->identity)
                if (mask[size_t(i)] != '1')
                    checks << d->columns[i] + QStringLiteral(" IS ?");
            const QString sql = QStringLiteral("UPDATE ") + d->qtable + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                                + QStringLiteral(" WHERE rowid = ? AND ") + checks.join(QStringLiteral(" AND "));
            st = db_->cachedStatement(sql.toUtf8(), d->name);
            d->updateStmts.emplace(mask, st);
        } else {
            st = it->second;
        }
        d->lastMask = mask;
        d->lastUpdate = st;
        int changed = 0;
        {
            TStatement upd(*db_, st, d->name);
            // The binding order must follow the SQL: new values, rowid, old values of the changed
            // columns, then the old values of identity fields left unchanged.
            int p = 1;
            for (int i = 0; i < n; ++i)
                if (mask[size_t(i)] == '1')
                    upd.bind(p++, cur_, i);
            upd.bind(p++, DbValue(static_cast<long long>(cur_.rowId)));
            for (int i = 0; i < n; ++i)
                if (mask[size_t(i)] == '1')
                    upd.bind(p++, orig_, i);
            for (int i : d->identity)
                if (mask[size_t(i)] != '1')
                    upd.bind(p++, orig_, i);
            upd.step();
            changed = upd.changes();
        }
        // No row matched: a fresh read tells a deleted row from a changed one.
        if (changed == 0) {
            scratchPos_ = -1;
            if (!refetch(&scratch_) || !sameIdentity(d->identity, orig_, scratch_))
                throw EDatabaseError(dbeEditDeleted, QStringLiteral("O registo que está a tentar gravar foi apagado por outro utilizador."));
            throw EDatabaseError(dbeEditChanged, QStringLiteral("O registo que está a tentar gravar foi modificado por outro utilizador."));
        }
        if (keyTouched || !d->where.isEmpty()) {
            // Its place in the order (or in the cursor at all) may have changed.
            const auto pos = std::find(d->rows.begin(), d->rows.end(), cur_.rowId);
            if (pos != d->rows.end())
                d->rows.erase(pos);
            d->pending.push_back(cur_.rowId);
            pos_ = -1;
            orderChanged = true;
        }
        noteRead(db_, d->readChanges, d->readTxn, d->readInTxn);
    });
    // Runs only when the lambda above raised nothing.
    modified_ = false;
    setState(TDataSetState::Browse);
    calcFields(cur_);
    scratchPos_ = -1;
    if (afterPost)
        afterPost(*this);
    // A new row or a moved one changes the row set; otherwise only the current record is reported.
    if (orderChanged || inserting)
        notifyDataSetChanged();
    notifyRecordChanged();
}

void TTable::cancel()
{
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
        return;
    const bool inserting = state_ == TDataSetState::Insert;
    // Edits and a new row are dropped. A cancelled insert returns to the position saved by
    // insert().
    cur_ = orig_;
    if (inserting)
        pos_ = d->savedPos;
    modified_ = false;
    setState(TDataSetState::Browse);
    calcFields(cur_);
    notifyRecordChanged();
}

void TTable::deleteRecord()
{
    checkActive();
    // An unposted new row is only cancelled. An edit is cancelled first, and the stored row is
    // then deleted.
    if (state_ == TDataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == TDataSetState::Edit)
        cancel();
    if (readOnly_)
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 é só de leitura.").arg(tableName_));
    if (cur_.rowId == 0)
        throw EDatabaseError(dbeOther, QStringLiteral("Não há registo para apagar: o conjunto de dados está vazio."));
    if (beforeDelete)
        beforeDelete(*this);
    // The position is found before the delete, while the row still exists.
    resolvePosition();   // its place, for the row that follows it
    withErrorHandler(onDeleteError, [this] {
        const int n = dataFieldCount();
        if (cur_.hasAbsent())
            fillAbsent(nullptr);   // the delete carries every value read
        // Built once per open. rowid plus every column "IS ?" means any change by someone else
        // leaves the delete with no row to affect.
        if (!d->deleteStmt) {
            QString sql = QStringLiteral("DELETE FROM ") + d->qtable + QStringLiteral(" WHERE rowid = ?");
            for (int i = 0; i < n; ++i)
                sql += QStringLiteral(" AND ") + d->columns[i] + QStringLiteral(" IS ?");
            d->deleteStmt = db_->cachedStatement(sql.toUtf8(), d->name);
        }
        int changed = 0;
        {
            TStatement st(*db_, d->deleteStmt, d->name);
            // rowid at position 1 and field i at position i + 2.
            st.bind(1, DbValue(static_cast<long long>(cur_.rowId)));
            for (int i = 0; i < n; ++i)
                st.bind(i + 2, cur_, i);
            st.step();
            changed = st.changes();
        }
        if (changed == 0) {
            scratchPos_ = -1;
            if (!refetch(&scratch_) || !sameIdentity(d->identity, cur_, scratch_))
                concurrencyError(dbeDeleteDeleted);
            // The current stored row replaces cur_ before the error, so the user sees what
            // changed.
            std::swap(cur_, scratch_);
            noteRead(db_, d->readChanges, d->readTxn, d->readInTxn);
            calcFields(cur_);
            notifyRecordChanged();
            concurrencyError(dbeDeleteChanged);
        }
    });
    // The deleted id leaves pending and rows. The row that followed it takes its position p, or
    // position 0 when it was not in rows.
    const int64_t id = cur_.rowId;
    int p = -1;
    const auto pend = std::find(d->pending.begin(), d->pending.end(), id);
    if (pend != d->pending.end())
        d->pending.erase(pend);
    const auto it = std::find(d->rows.begin(), d->rows.end(), id);
    if (it != d->rows.end()) {
        p = int(it - d->rows.begin());
        d->rows.erase(it);
    }
    cur_.rowId = 0;
    setCurrent(p < 0 ? 0 : p, 1);
    eof_ = pos_ < 0 || size_t(pos_) + 1 >= d->rows.size() ? (pos_ < 0) : false;
    bof_ = pos_ < 0;
    if (afterDelete)
        afterDelete(*this);
    notifyDataSetChanged();
    notifyScroll();
}

void TTable::emptyTable()
{
    checkBrowse();
    // Deletes every row of the table, not only those within the cursor's range, master link or
    // filter.
    db_->execSQL(QStringLiteral("DELETE FROM ") + d->qtable, DbValues{});
    d->rows.clear();
    d->pending.clear();
    setEmptyPosition();
    notifyDataSetChanged();
    notifyScroll();
}
