#include "platform/db/tdatabase.h"
#include "platform/db/dbinternal.h"
#include "platform/db/presencelock.h"
#include "platform/db/tdataset.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace dbinternal;

namespace {

// Keeps the shared in-memory database alive for the whole run.
class MemoryKeeper {
public:
    static void ensure()
    {
        static MemoryKeeper keeper;
        (void)keeper;
    }

private:
    MemoryKeeper()
    {
        sqlite3_open_v2(TDatabase::memoryUri(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
        if (db_)
            registerFunctions(db_);
    }
    ~MemoryKeeper() { sqlite3_close_v2(db_); }
    sqlite3 *db_ = nullptr;
};

void execPlain(sqlite3 *db, const char *sql, const TDatabase &owner)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        owner.raise(rc);
}

QString baseName(const QString &name, QString *schema)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString s = name.left(dot);
        if (s.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("memory"), Qt::CaseInsensitive) == 0) {
            *schema = s.toLower();
            return name.mid(dot + 1);
        }
    }
    schema->clear();
    return name;
}

} // namespace

struct TDatabase::StatementCache {
    // Usually one statement per text; more when a statement is asked for again while a
    // copy of it is still stepping (nested use).
    QHash<QByteArray, QList<sqlite3_stmt *>> map;
};

TDatabase::TDatabase() : stmts_(std::make_unique<StatementCache>()) {}

TDatabase::TDatabase(const QString &fileName) : TDatabase() { fileName_ = fileName; }

TDatabase::~TDatabase()
{
    close();
    for (TDataSet *ds : std::as_const(dataSets_))
        ds->db_ = nullptr;
}

const char *TDatabase::memoryUri() { return "file:calvmemory?mode=memory&cache=shared"; }

void TDatabase::setFileName(const QString &fileName)
{
    if (connected())
        throw EDatabaseError(dbeOther, QStringLiteral("Não é possível mudar o ficheiro de uma base de dados ligada."));
    fileName_ = fileName;
}

void TDatabase::setExclusive(bool exclusive)
{
    if (connected())
        throw EDatabaseError(dbeOther, QStringLiteral("Não é possível mudar o modo exclusivo de uma base de dados ligada."));
    exclusive_ = exclusive;
}

void TDatabase::setBusyTimeout(int ms)
{
    busyTimeout_ = ms;
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

void TDatabase::open(bool createIfMissing)
{
    if (db_)
        return;
    if (fileName_.isEmpty())
        throw EDatabaseError(dbeOther, QStringLiteral("Não foi indicado o ficheiro da base de dados."));
    if (!createIfMissing) {
        const QFileInfo info(fileName_);
        if (!info.exists())
            throw EDatabaseError(dbeOther, QStringLiteral("O ficheiro da base de dados não existe: ") + fileName_);
        if (info.isFile() && info.size() == 0)
            throw EDatabaseError(dbeOther, QStringLiteral("O ficheiro da base de dados está vazio (0 bytes): ") + fileName_
                                               + QStringLiteral(". Reponha-o a partir de uma cópia de segurança."));
    }

    int fd = -1;
    if (presencelock::acquire(fileName_, exclusive_, &fd) == presencelock::Result::Refused) {
        throw EDatabaseError(dbeFileLocked, exclusive_
            ? QStringLiteral("Não é possível abrir o ficheiro em modo exclusivo: está a ser usado por outro utilizador. (") + fileName_ + QLatin1Char(')')
            : QStringLiteral("O ficheiro está a ser usado em modo exclusivo por outro utilizador. (") + fileName_ + QLatin1Char(')'),
            SQLITE_BUSY);
    }

    MemoryKeeper::ensure();
    sqlite3 *db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (createIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(QFile::encodeName(fileName_).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = messageFor(db, rc, fileName_);
        sqlite3_close_v2(db);
        presencelock::release(fd);
        throw EDatabaseError(nativeFor(rc), msg, rc);
    }
    db_ = db;
    lockFd_ = fd;
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        registerFunctions(db_);
        sqlite3_busy_timeout(db_, busyTimeout_);
        // Touches the file: an unreadable or foreign file fails here, not at the first cursor.
        execPlain(db_, "PRAGMA journal_mode=DELETE", *this);
        // Room for the index of a year's journal, so reopening its cursor reads no file pages.
        execPlain(db_, "PRAGMA cache_size=-32768", *this);
        if (exclusive_)
            execPlain(db_, "PRAGMA locking_mode=EXCLUSIVE", *this);
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ? AS memory", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, memoryUri(), -1, SQLITE_STATIC);
            rc = sqlite3_step(st);
            sqlite3_finalize(st);
        }
        if (rc != SQLITE_DONE && rc != SQLITE_OK)
            raise(rc, QStringLiteral("memory"));
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        presencelock::release(lockFd_);
        lockFd_ = -1;
        throw;
    }
}

void TDatabase::finalizeStatements()
{
    for (const QList<sqlite3_stmt *> &copies : std::as_const(stmts_->map))
        for (sqlite3_stmt *st : copies)
            sqlite3_finalize(st);
    stmts_->map.clear();
}

void TDatabase::close()
{
    if (!db_)
        return;
    const QList<TDataSet *> sets = dataSets_;
    for (TDataSet *ds : sets)
        ds->close();
    finalizeStatements();
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    presencelock::release(lockFd_);
    lockFd_ = -1;
}

void TDatabase::registerDataSet(TDataSet *ds)
{
    if (!dataSets_.contains(ds))
        dataSets_.append(ds);
}

void TDatabase::unregisterDataSet(TDataSet *ds) { dataSets_.removeAll(ds); }

sqlite3_stmt *TDatabase::cachedStatement(const QByteArray &sql)
{
    if (!db_)
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados não está ligada."));
    QList<sqlite3_stmt *> &copies = stmts_->map[sql];
    for (sqlite3_stmt *st : std::as_const(copies)) {
        if (!sqlite3_stmt_busy(st)) {
            sqlite3_reset(st);   // one left at its end takes new bindings only after a reset
            return st;
        }
    }
    // Every copy is in the middle of its rows: resetting one would cut its user short.
    sqlite3_stmt *st = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        if (copies.isEmpty())
            stmts_->map.remove(sql);
        raise(rc);
    }
    copies.append(st);
    return st;
}

void TDatabase::raise(int rc, const QString &context) const
{
    throw EDatabaseError(nativeFor(rc), messageFor(db_, rc, context), rc);
}

void TDatabase::startTransaction()
{
    if (!db_)
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados não está ligada."));
    if (inTransaction())
        throw EDatabaseError(dbeOther, QStringLiteral("Já existe uma transacção activa nesta base de dados."));
    execPlain(db_, "BEGIN IMMEDIATE", *this);
    ++txnSerial_;
}

void TDatabase::commit()
{
    if (!db_ || !inTransaction())
        throw EDatabaseError(dbeOther, QStringLiteral("Não existe uma transacção activa."));
    execPlain(db_, "COMMIT", *this);
}

void TDatabase::rollback()
{
    if (db_ && inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool TDatabase::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

int64_t TDatabase::totalChanges() const { return db_ ? sqlite3_total_changes64(db_) : 0; }

namespace {

// Runs every statement of a script with a prepare/step loop over its tail; bind(st) binds
// each statement's parameters. Returns the rows changed by the last statement.
template <class Bind>
int runScript(const TDatabase &owner, const QString &sql, Bind &&bind)
{
    sqlite3 *db = owner.handle();
    if (!db)
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados não está ligada."));
    const QByteArray text = sql.toUtf8();
    const char *p = text.constData();
    const char *end = p + text.size();
    int changed = 0;
    while (p < end) {
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(db, p, int(end - p), &st, &tail);
        if (rc != SQLITE_OK)
            owner.raise(rc, QString::fromUtf8(p, int(end - p)).trimmed().left(200));
        if (!st) {   // only blanks or comments left
            p = tail;
            continue;
        }
        bind(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const QString stmtText = QString::fromUtf8(p, int(tail - p)).trimmed().left(200);
            sqlite3_finalize(st);
            owner.raise(rc, stmtText);
        }
        changed = sqlite3_changes(db);
        sqlite3_finalize(st);
        p = tail;
    }
    return changed;
}

} // namespace

int TDatabase::execSQL(const QString &sql, const QMap<QString, DbValue> &params)
{
    QHash<QString, DbValue> byName;
    for (auto it = params.begin(); it != params.end(); ++it) {
        QString k = it.key();
        if (k.startsWith(QLatin1Char(':')) || k.startsWith(QLatin1Char('@')) || k.startsWith(QLatin1Char('$')))
            k.remove(0, 1);
        byName.insert(k.toLower(), it.value());
    }
    return runScript(*this, sql, [&](sqlite3_stmt *st) {
        const int n = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= n; ++i) {
            const char *pn = sqlite3_bind_parameter_name(st, i);
            if (!pn)
                continue;
            auto it = byName.constFind(QString::fromUtf8(pn + 1).toLower());
            if (it != byName.constEnd())
                bindValue(st, i, it.value());
        }
    });
}

sqlite3_stmt *TDatabase::prepareBound(const QString &sql, const DbValues &positional)
{
    if (!db_)
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados não está ligada."));
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, sql.left(200));
    for (int i = 0; st && i < positional.size(); ++i)
        bindValue(st, i + 1, positional[i]);
    return st;   // nullptr for a text of blanks and comments only
}

int TDatabase::execSQL(const QString &sql, const DbValues &positional)
{
    int next = 0;
    return runScript(*this, sql, [&](sqlite3_stmt *st) {
        const int n = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= n && next < positional.size(); ++i)
            bindValue(st, i, positional[next++]);
    });
}

DbValue TDatabase::selectValue(const QString &sql, const DbValues &positional)
{
    sqlite3_stmt *st = prepareBound(sql, positional);
    if (!st)
        return {};
    const int rc = sqlite3_step(st);
    DbValue v;
    if (rc == SQLITE_ROW) {
        RecordBuffer b;
        b.load(st, 0, 1);
        v = b.value(0);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(rc, sql.left(200));
    return v;
}

bool TDatabase::resolveTable(const QString &table, QString *storedName, QString *schema) const
{
    if (!db_)
        return false;
    QString wanted;
    const QString bare = baseName(table, &wanted);
    for (const char *s : {"main", "memory"}) {
        if (!wanted.isEmpty() && wanted != QLatin1String(s))
            continue;
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT name FROM ") + s
                               + ".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE";
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        const QByteArray u = bare.toUtf8();
        sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_STATIC);
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        if (found) {
            if (storedName)
                *storedName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            if (schema)
                *schema = QString::fromLatin1(s);
        }
        sqlite3_finalize(st);
        if (found)
            return true;
    }
    return false;
}

bool TDatabase::tableExists(const QString &table) const { return resolveTable(table, nullptr, nullptr); }

QStringList TDatabase::tableNames() const
{
    QStringList names;
    if (!db_)
        return names;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

namespace {

QString qualified(const QString &schema, const QString &name) { return quoteId(schema) + QLatin1Char('.') + quoteId(name); }

QString requireTable(const TDatabase &db, const QString &table, QString *schema)
{
    QString stored;
    if (!db.resolveTable(table, &stored, schema))
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 não existe.").arg(table));
    return stored;
}

struct IndexDef {
    QString name;
    bool unique = false;
    QStringList columns;   // each "col COLLATE x DESC" ready for DDL
};

QList<IndexDef> indexesOf(sqlite3 *db, const QString &schema, const QString &table)
{
    QList<IndexDef> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid")
                               .arg(quoteId(schema)).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_STATIC);
    QStringList names;
    QList<bool> uniques;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        const QString ddl = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        uniques << ddl.simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
    }
    sqlite3_finalize(st);
    for (int k = 0; k < names.size(); ++k) {
        IndexDef d;
        d.name = names[k];
        d.unique = uniques[k];
        const QByteArray q = QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(quoteId(schema), quoteId(names[k])).toUtf8();
        sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_int(st, 5) == 0)   // not a key column (the row id)
                continue;
            QString c = quoteId(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
            const char *coll = reinterpret_cast<const char *>(sqlite3_column_text(st, 4));
            if (coll && qstricmp(coll, "BINARY") != 0)
                c += QStringLiteral(" COLLATE ") + QString::fromUtf8(coll);
            if (sqlite3_column_int(st, 3))
                c += QStringLiteral(" DESC");
            d.columns << c;
        }
        sqlite3_finalize(st);
        out << d;
    }
    return out;
}

QString indexDdl(const IndexDef &d, const QString &schema, const QString &name, const QString &table)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(d.unique ? QStringLiteral("UNIQUE ") : QString(), qualified(schema, name), quoteId(table), d.columns.join(QStringLiteral(", ")));
}

// "<table>_ix" -> "ix"; other names unchanged.
QString logicalIndexName(const QString &indexName, const QString &table)
{
    const QString prefix = table + QLatin1Char('_');
    return indexName.startsWith(prefix, Qt::CaseInsensitive) ? indexName.mid(prefix.size()) : indexName;
}

} // namespace

void TDatabase::emptyTable(const QString &table)
{
    QString schema;
    const QString name = requireTable(*this, table, &schema);
    execSQL(QStringLiteral("DELETE FROM ") + qualified(schema, name), DbValues{});
}

void TDatabase::deleteTable(const QString &table)
{
    QString schema;
    QString stored;
    if (!resolveTable(table, &stored, &schema))
        return;
    execSQL(QStringLiteral("DROP TABLE IF EXISTS ") + qualified(schema, stored), DbValues{});
}

void TDatabase::renameTable(const QString &from, const QString &to)
{
    QString schema;
    const QString name = requireTable(*this, from, &schema);
    if (tableExists(to))
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 já existe.").arg(to));
    execPlain(db_, "SAVEPOINT calv_rename", *this);
    try {
        const QList<IndexDef> idx = indexesOf(db_, schema, name);
        execSQL(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(qualified(schema, name), quoteId(to)), DbValues{});
        for (const IndexDef &d : idx) {
            const QString logical = logicalIndexName(d.name, name);
            if (logical == d.name)
                continue;
            execSQL(QStringLiteral("DROP INDEX ") + qualified(schema, d.name), DbValues{});
            execSQL(indexDdl(d, schema, to + QLatin1Char('_') + logical, to), DbValues{});
        }
        execPlain(db_, "RELEASE calv_rename", *this);
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO calv_rename; RELEASE calv_rename", nullptr, nullptr, nullptr);
        throw;
    }
}

void TDatabase::copyTable(TDatabase &from, const QString &table, TDatabase &to, const QString &newName)
{
    QString srcSchema;
    const QString src = requireTable(from, table, &srcSchema);
    QString dstSchema;
    QString dst = baseName(newName.isEmpty() ? src : newName, &dstSchema);
    if (dstSchema.isEmpty())
        dstSchema = QStringLiteral("main");
    if (to.tableExists(dstSchema + QLatin1Char('.') + dst))
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 já existe.").arg(dst));

    QString createSql = from.selectValue(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?")
                                             .arg(quoteId(srcSchema)), {src}).toString();
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"(?:[^\"]|\"\")+\"|\\S+?)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(createSql);
    if (!m.hasMatch())
        throw EDatabaseError(dbeOther, QStringLiteral("Não foi possível copiar a tabela %1.").arg(src));
    createSql = QStringLiteral("CREATE TABLE ") + qualified(dstSchema, dst) + QStringLiteral(" (") + createSql.mid(m.capturedEnd());
    const QList<IndexDef> idx = indexesOf(from.db_, srcSchema, src);

    execPlain(to.db_, "SAVEPOINT calv_copy", to);
    try {
        to.execSQL(createSql, DbValues{});
        for (const IndexDef &d : idx)
            to.execSQL(indexDdl(d, dstSchema, dst + QLatin1Char('_') + logicalIndexName(d.name, src), dst), DbValues{});

        sqlite3_stmt *rd = nullptr;
        const QByteArray sel = (QStringLiteral("SELECT * FROM ") + qualified(srcSchema, src)).toUtf8();
        int rc = sqlite3_prepare_v2(from.db_, sel.constData(), -1, &rd, nullptr);
        if (rc != SQLITE_OK)
            from.raise(rc);
        const int n = sqlite3_column_count(rd);
        QString ins = QStringLiteral("INSERT INTO ") + qualified(dstSchema, dst) + QStringLiteral(" VALUES (");
        for (int i = 0; i < n; ++i)
            ins += i ? QStringLiteral(", ?") : QStringLiteral("?");
        ins += QLatin1Char(')');
        sqlite3_stmt *wr = nullptr;
        const QByteArray insU = ins.toUtf8();
        rc = sqlite3_prepare_v2(to.db_, insU.constData(), -1, &wr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(rd);
            to.raise(rc);
        }
        RecordBuffer row;
        row.resize(n);
        while ((rc = sqlite3_step(rd)) == SQLITE_ROW) {
            row.load(rd, 0, n);
            for (int i = 0; i < n; ++i)
                row.bind(wr, i + 1, i);
            const int wrc = sqlite3_step(wr);
            sqlite3_reset(wr);
            sqlite3_clear_bindings(wr);
            if (wrc != SQLITE_DONE) {
                sqlite3_finalize(rd);
                sqlite3_finalize(wr);
                to.raise(wrc, dst);
            }
        }
        sqlite3_finalize(rd);
        sqlite3_finalize(wr);
        if (rc != SQLITE_DONE)
            from.raise(rc, src);
        execPlain(to.db_, "RELEASE calv_copy", to);
    } catch (...) {
        sqlite3_exec(to.db_, "ROLLBACK TO calv_copy; RELEASE calv_copy", nullptr, nullptr, nullptr);
        throw;
    }
}

void TDatabase::backupTo(const QString &path, std::function<void(qint64, qint64)> progress)
{
    if (!db_)
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados não está ligada."));
    const qint64 pageSize = selectValue(QStringLiteral("PRAGMA main.page_size")).toInt64();
    const QString tmp = path + QStringLiteral(".copia-tmp");
    // Whatever way this ends before the rename, the copy's handles close and its file goes.
    struct Target {
        QString file;
        sqlite3 *db = nullptr;
        sqlite3_backup *backup = nullptr;
        ~Target()
        {
            close();
            if (!file.isEmpty())
                QFile::remove(file);
        }
        int close()
        {
            int rc = SQLITE_OK;
            if (backup)
                rc = sqlite3_backup_finish(backup);
            backup = nullptr;
            if (db)
                sqlite3_close_v2(db);
            db = nullptr;
            return rc;
        }
    } target{tmp};
    QFile::remove(tmp);
    const auto failure = [&](int rc, const QString &what) {
        const QString engine = target.db ? QString::fromUtf8(sqlite3_errmsg(target.db)) : QString::fromUtf8(sqlite3_errstr(rc));
        return EDatabaseError(nativeFor(rc), what.arg(path) + QStringLiteral(": ") + engine, rc);
    };
    int rc = sqlite3_open_v2(QFile::encodeName(tmp).constData(), &target.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throw failure(rc, QStringLiteral("Não foi possível criar o ficheiro %1"));
    target.backup = sqlite3_backup_init(target.db, "main", db_, "main");
    if (!target.backup)
        throw failure(sqlite3_errcode(target.db), QStringLiteral("Não foi possível copiar a base de dados para %1"));
    int waited = 0;
    for (;;) {
        rc = sqlite3_backup_step(target.backup, 64);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // Another connection writes: wait for it as long as any statement would.
            if (waited >= busyTimeout_)
                throw EDatabaseError(dbeFileLocked, messageFor(db_, rc, path), rc);
            sqlite3_sleep(20);
            waited += 20;
            continue;
        }
        if (rc != SQLITE_OK)
            throw failure(rc, QStringLiteral("Erro de escrita no ficheiro %1"));
        waited = 0;
        if (progress) {
            const qint64 pages = sqlite3_backup_pagecount(target.backup);
            progress((pages - sqlite3_backup_remaining(target.backup)) * pageSize, pages * pageSize);
        }
    }
    if (progress) {
        const qint64 pages = sqlite3_backup_pagecount(target.backup);
        progress(pages * pageSize, pages * pageSize);
    }
    rc = target.close();
    if (rc != SQLITE_OK)
        throw failure(rc, QStringLiteral("Erro de escrita no ficheiro %1"));
    // The rename is the commit, and it replaces an older target in one step: at no moment is
    // there a partial target or none at all.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0)
        throw EDatabaseError(dbeOther, QStringLiteral("Não foi possível gravar o ficheiro %1: %2")
                                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    target.file.clear();
}
