/*
 * Wraps one SQLite statement on a TDatabase connection, from preparing it to reading its columns.
 * A statement either comes from the connection's cache (own_ false) or is prepared for this use
 * alone (own_ true). That flag decides what release() does when the destructor or a
 * move-assignment gives the statement up. Every engine result code goes through check(), which
 * raises through checkResult. The error text is the given context, or else the first 200
 * characters of the trimmed SQL. Callers bind, then step, and read columns only after step()
 * returned true.
 */
#include "platform/db/tstatement.h"
#include "platform/db/dbinternal.h"
#include "platform/db/recordbuffer.h"
#include "platform/db/tdatabase.h"
#include <cmath>

using namespace dbinternal;

namespace {
// Raises before anything is prepared when the connection is closed, so no caller ever prepares on
// a handle that is not connected.
sqlite3 *connectionOf(TDatabase &db)
{
    if (!db.connected())
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados não está ligada."));
    return db.handle();
}
} // namespace

TStatement::TStatement(TDatabase &db, const QByteArray &sql, Prepare how, const QString &context)
    : db_(&db), context_(context)
{
    // A cached statement is only borrowed: own_ stays false, so release() resets it and clears its
    // bindings instead of finalizing it.
    if (how == Prepare::Cached) {
        st_ = db.cachedStatement(sql, context);
        return;
    }
    sqlite3 *h = connectionOf(db);
    // own_ is set right after prepare, so release() on the failure path finalizes whatever prepare
    // left in st_ before checkResult raises.
    const int rc = sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st_, nullptr);
    own_ = true;
    if (rc != SQLITE_OK) {
        release();
        // The lambda supplies the error text: the caller's context, or else the SQL trimmed and
        // cut to 200 characters.
        checkResult(db, rc, SQLITE_OK, SQLITE_OK, [&] { return context.isEmpty() ? QString::fromUtf8(sql).trimmed().left(200) : context; });
    }
}

TStatement::TStatement(TDatabase &db, QByteArrayView script, QByteArrayView *rest, const QString &context)
    : db_(&db), own_(true), context_(context)
{
    sqlite3 *h = connectionOf(db);
    const char *tail = nullptr;
    // tail receives a pointer into script just past the first complete statement, or stays null.
    const int rc = sqlite3_prepare_v2(h, script.data(), int(script.size()), &st_, &tail);
    if (rc != SQLITE_OK) {
        release();
        checkResult(db, rc, SQLITE_OK, SQLITE_OK, [&] {
            return context.isEmpty() ? QString::fromUtf8(script.data(), script.size()).trimmed().left(200) : context;
        });
    }
    // The rest is a slice of the same buffer, so it is only valid while the caller's script is.
    // For a script "A; B", rest becomes " B" and the caller prepares again from there.
    if (rest)
        *rest = tail ? script.sliced(tail - script.data()) : QByteArrayView();
}

// Adopts a statement from the connection's cache without preparing anything. own_ keeps its
// default false, so the destructor resets it and clears its bindings instead of finalizing it.
TStatement::TStatement(TDatabase &db, sqlite3_stmt *cached, const QString &context)
    : db_(&db), st_(cached), context_(context)
{
}

TStatement::~TStatement() { release(); }

// Safe to call twice: st_ is nulled at the end, and a moved-from object has a null st_, so its
// destructor does nothing.
void TStatement::release() noexcept
{
    if (!st_)
        return;
    if (own_) {
        sqlite3_finalize(st_);
    } else {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    st_ = nullptr;
}

// Ownership moves with the handle. Nulling o.st_ keeps the source's destructor from finalizing or
// resetting a statement now held here.
TStatement::TStatement(TStatement &&o) noexcept
    : db_(o.db_), st_(o.st_), own_(o.own_), context_(std::move(o.context_))
{
    o.st_ = nullptr;
}

TStatement &TStatement::operator=(TStatement &&o) noexcept
{
    // Without the self-check, release() would finalize or reset the very statement that is about
    // to be kept.
    if (this != &o) {
        release();
        db_ = o.db_;
        st_ = o.st_;
        own_ = o.own_;
        context_ = std::move(o.context_);
        o.st_ = nullptr;
    }
    return *this;
}

QString TStatement::sql() const { return st_ ? QString::fromUtf8(sqlite3_sql(st_)) : QString(); }

QString TStatement::errorContext() const
{
    return context_.isEmpty() ? sql().trimmed().left(200) : context_;
}

// The context text is built only through the lambda, so errorContext() is evaluated only by
// checkResult.
int TStatement::check(int rc, int expected, int alsoExpected) const
{
    return checkResult(*db_, rc, expected, alsoExpected, [this] { return errorContext(); });
}

// --- parameters

TStatement &TStatement::bind(int position, const DbValue &value)
{
    // bindValue returns an engine code; anything but SQLITE_OK raises with this statement's
    // context.
    check(bindValue(st_, position, value), SQLITE_OK);
    return *this;
}

TStatement &TStatement::bind(int position, const RecordBuffer &row, int slot)
{
    check(row.bind(st_, position, slot), SQLITE_OK);
    return *this;
}

TStatement &TStatement::bindRows(int position, const MemoryRows &rows)
{
    check(dbinternal::bindRows(st_, position, rows), SQLITE_OK);
    return *this;
}

// Strips at most one leading ':', '@' or '$' and lower-cases the rest. For example, "@Nome" gives
// "nome", while "::x" gives ":x".
QString TStatement::parameterKey(const QString &name)
{
    QString k = name;
    if (k.startsWith(QLatin1Char(':')) || k.startsWith(QLatin1Char('@')) || k.startsWith(QLatin1Char('$')))
        k.remove(0, 1);
    return k.toLower();
}

int TStatement::parameterCount() const { return st_ ? sqlite3_bind_parameter_count(st_) : 0; }

// The engine's name keeps its prefix character, and skipping it gives the same key as
// parameterKey(). A plain "?" has no name, so the result is a null QString.
QString TStatement::parameterName(int position) const
{
    const char *n = sqlite3_bind_parameter_name(st_, position);
    return n ? QString::fromUtf8(n + 1).toLower() : QString();
}

// Scans every position and binds each one whose name matches. A name that matches no position
// raises, instead of being ignored.
TStatement &TStatement::bind(const QString &name, const DbValue &value)
{
    const QString key = parameterKey(name);
    bool any = false;
    for (int i = 1, n = parameterCount(); i <= n; ++i) {
        if (parameterName(i) == key) {
            bind(i, value);
            any = true;
        }
    }
    if (!any)
        throw EDatabaseError(dbeOther, QStringLiteral("%1: o parâmetro %2 não existe.").arg(errorContext(), name));
    return *this;
}

// Map keys are compared as given with the engine's name lower-cased and stripped of its prefix, so
// a key such as "Nome" never matches. Named parameters missing from the map are not touched here,
// and surplus unnamed values are ignored.
void TStatement::bindByName(const QMap<QString, DbValue> &values, const DbValues &unnamed)
{
    int next = 0;
    for (int i = 1, n = parameterCount(); i <= n; ++i) {
        const char *pn = sqlite3_bind_parameter_name(st_, i);
        if (!pn) {
            if (next < unnamed.size())
                bind(i, unnamed[next++]);
            continue;
        }
        const auto it = values.constFind(QString::fromUtf8(pn + 1).toLower());
        if (it != values.constEnd())
            bind(i, it.value());
    }
}

// Binding stops at whichever runs out first, the parameters or the values. With 3 parameters, 5
// values and from = 3, it binds positions 1 and 2 from values[3] and values[4], and returns 2.
int TStatement::bindInOrder(const DbValues &values, int from)
{
    const int n = parameterCount();
    int taken = 0;
    for (int i = 1; i <= n && from + taken < values.size(); ++i, ++taken)
        bind(i, values[from + taken]);
    return taken;
}

void TStatement::clearBindings() { sqlite3_clear_bindings(st_); }

// --- running

bool TStatement::step()
{
    // SQLITE_ROW and SQLITE_DONE are the only accepted results; busy, locked, constraint and every
    // other code raise.
    return check(sqlite3_step(st_), SQLITE_ROW, SQLITE_DONE) == SQLITE_ROW;
}

// Rows are stepped through and discarded. changes() is read before the reset, and the reset keeps
// the bindings so the statement can run again.
int TStatement::execute()
{
    while (step()) {
    }
    const int n = changes();
    sqlite3_reset(st_);
    return n;
}

void TStatement::reset() { sqlite3_reset(st_); }

// Reads the connection's count, so it reflects whatever statement last ran on db_, not necessarily
// this one.
int TStatement::changes() const { return sqlite3_changes(db_->handle()); }

qint64 TStatement::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_->handle()); }

// --- columns

int TStatement::columnCount() const { return st_ ? sqlite3_column_count(st_) : 0; }

QString TStatement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(st_, column)); }

QString TStatement::columnDeclaredType(int column) const
{
    const char *d = sqlite3_column_decltype(st_, column);
    return d ? QString::fromUtf8(d) : QString();
}

DbValue::Kind TStatement::columnKind(int column) const
{
    switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER: return DbValue::Kind::Integer;
    case SQLITE_FLOAT: return DbValue::Kind::Float;
    case SQLITE_TEXT: return DbValue::Kind::Text;
    case SQLITE_BLOB: return DbValue::Kind::Blob;
    default: return DbValue::Kind::Null;
    }
}

bool TStatement::isNull(int column) const { return sqlite3_column_type(st_, column) == SQLITE_NULL; }

qint64 TStatement::toInt64(int column) const
{
    // One column call; the sqlite3_value_* readers are cheaper than column_*. A real where an
    // integer belongs (a foreign writer) rounds, never truncates.
    sqlite3_value *v = sqlite3_column_value(st_, column);
    // std::llround rounds half away from zero: 2.5 reads as 3 and -2.5 as -3.
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return std::llround(sqlite3_value_double(v));
    return sqlite3_value_int64(v);
}

// No type check: the engine converts whatever the column holds to a 64-bit integer.
qint64 TStatement::rowIdAt(int column) const { return sqlite3_column_int64(st_, column); }

double TStatement::toDouble(int column) const { return sqlite3_column_double(st_, column); }

QString TStatement::toText(int column) const
{
    // The text is fetched before its byte count so the count is that of the UTF-8 form just
    // produced.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st_, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, column)) : QString();
}

QByteArrayView TStatement::utf8(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st_, column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(st_, column)) : QByteArrayView();
}

// Integer, real and NULL columns set kind and return an empty view without asking for text. Only
// blob and text columns are read as bytes.
QByteArrayView TStatement::utf8(int column, DbValue::Kind &kind) const
{
    sqlite3_value *v = sqlite3_column_value(st_, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: kind = DbValue::Kind::Integer; return {};
    case SQLITE_FLOAT: kind = DbValue::Kind::Float; return {};
    case SQLITE_NULL: kind = DbValue::Kind::Null; return {};
    case SQLITE_BLOB: kind = DbValue::Kind::Blob; break;
    default: kind = DbValue::Kind::Text; break;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QByteArrayView(p, sqlite3_value_bytes(v)) : QByteArrayView();
}

// Reads through a one-slot RecordBuffer, so a single value is converted exactly as load() converts
// a row.
DbValue TStatement::value(int column) const
{
    RecordBuffer b;
    b.load(st_, column, 1);
    return b.value(0);
}

void TStatement::load(RecordBuffer &into, int first, int count) const { into.load(st_, first, count); }
