#include "platform/db/tdatabase.h"
#include "platform/db/dbinternal.h"
#include "platform/db/presencelock.h"
#include "platform/db/tdataset.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"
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

// A statement of the connection's own housekeeping, from the cache.
void execPlain(TDatabase &db, const char *sql)
{
    TStatement(db, QByteArray::fromRawData(sql, qsizetype(std::strlen(sql)))).execute();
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

    configureEngine();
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
        // No commit, however it is asked for, leaves a table without the indexes set aside for
        // a bulk write; a rollback has brought them back.
        sqlite3_commit_hook(
            db_, [](void *self) { return static_cast<TDatabase *>(self)->suspended_.isEmpty() ? 0 : 1; }, this);
        sqlite3_rollback_hook(db_, [](void *self) { static_cast<TDatabase *>(self)->suspended_.clear(); }, this);
        // Touches the file: an unreadable or foreign file fails here, not at the first cursor.
        TStatement(*this, QByteArray("PRAGMA journal_mode=DELETE"), TStatement::Prepare::Own, fileName_).execute();
        // Room for the index of a year's journal, so reopening its cursor reads no file pages.
        TStatement(*this, QByteArray("PRAGMA cache_size=-32768"), TStatement::Prepare::Own, fileName_).execute();
        if (exclusive_)
            TStatement(*this, QByteArray("PRAGMA locking_mode=EXCLUSIVE"), TStatement::Prepare::Own, fileName_).execute();
        TStatement(*this, QByteArray("ATTACH DATABASE ? AS memory"), TStatement::Prepare::Own, QStringLiteral("memory"))
            .bind(1, DbValue(memoryUri()))
            .execute();
    } catch (...) {
        finalizeStatements();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        presencelock::release(lockFd_);
        lockFd_ = -1;
        throw;
    }
}

void TDatabase::openBeside(const QString &fileName)
{
    if (db_)
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados já está ligada."));
    fileName_ = fileName;
    busyTimeout_ = 0;
    configureEngine();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName_).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = messageFor(db, rc, fileName_);
        sqlite3_close_v2(db);
        throw EDatabaseError(nativeFor(rc), msg, rc);
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerFunctions(db_);
    sqlite3_busy_timeout(db_, 0);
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
    suspended_.clear();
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

sqlite3_stmt *TDatabase::cachedStatement(const QByteArray &sql, const QString &context)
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
        checkResult(*this, rc, SQLITE_OK, SQLITE_OK, [&] { return context.isEmpty() ? QString::fromUtf8(sql).trimmed().left(200) : context; });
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
    execPlain(*this, "BEGIN IMMEDIATE");
    ++txnSerial_;
    savepoints_ = 0;
}

void TDatabase::commit()
{
    if (!db_ || !inTransaction())
        throw EDatabaseError(dbeOther, QStringLiteral("Não existe uma transacção activa."));
    restoreSuspended();
    execPlain(*this, "COMMIT");
}

void TDatabase::restoreSuspended(const QStringList &names)
{
    for (qsizetype i = 0; i < suspended_.size();) {
        if (!names.isEmpty() && !names.contains(suspended_[i].name)) {
            ++i;
            continue;
        }
        // A savepoint rolled back since may have brought it back already.
        bool there;
        {
            TStatement q(*this, QByteArray("SELECT 1 FROM main.sqlite_master WHERE type = 'index' AND name = ?1"));
            q.bind(1, DbValue(suspended_[i].name));
            there = q.step();
        }
        if (!there)
            execSQL(suspended_[i].sql);
        suspended_.removeAt(i);
    }
}

void TDatabase::rollback()
{
    if (db_ && inTransaction())
        execPlain(*this, "ROLLBACK");
}

bool TDatabase::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

int64_t TDatabase::totalChanges() const { return db_ ? sqlite3_total_changes64(db_) : 0; }

namespace {

// Runs every statement of a script, one after the other over its tail; bind(st) binds each
// statement's parameters. Returns the rows changed by the last statement.
template <class Bind>
int runScript(TDatabase &owner, const QString &sql, Bind &&bind)
{
    const QByteArray text = sql.toUtf8();
    QByteArrayView rest(text);
    int changed = 0;
    while (!rest.isEmpty()) {
        TStatement st(owner, rest, &rest);
        if (!st.valid())   // only blanks or comments left
            continue;
        bind(st);
        changed = st.execute();
    }
    return changed;
}

} // namespace

int TDatabase::execSQL(const QString &sql, const QMap<QString, DbValue> &params)
{
    QMap<QString, DbValue> byKey;
    for (auto it = params.begin(); it != params.end(); ++it)
        byKey.insert(TStatement::parameterKey(it.key()), it.value());
    return runScript(*this, sql, [&](TStatement &st) { st.bindByName(byKey); });
}

int TDatabase::execSQL(const QString &sql, const DbValues &positional)
{
    int next = 0;
    return runScript(*this, sql, [&](TStatement &st) { next += st.bindInOrder(positional, next); });
}

DbValue TDatabase::selectValue(const QString &sql, const DbValues &positional)
{
    TStatement st(*this, sql.toUtf8(), TStatement::Prepare::Own);
    if (!st.valid())
        return {};
    st.bindInOrder(positional);
    return st.step() ? st.value(0) : DbValue();
}

bool TDatabase::resolveTable(const QString &table, QString *storedName, QString *schema) const
{
    if (!db_)
        return false;
    QString wanted;
    const QString bare = baseName(table, &wanted);
    auto *self = const_cast<TDatabase *>(this);
    for (const char *s : {"main", "memory"}) {
        if (!wanted.isEmpty() && wanted != QLatin1String(s))
            continue;
        TStatement st(*self, QByteArray("SELECT name FROM ") + s + ".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                      TStatement::Prepare::Cached, table);
        st.bind(1, DbValue(bare));
        if (st.step()) {
            if (storedName)
                *storedName = st.toText(0);
            if (schema)
                *schema = QString::fromLatin1(s);
            return true;
        }
    }
    return false;
}

bool TDatabase::tableExists(const QString &table) const { return resolveTable(table, nullptr, nullptr); }

QStringList TDatabase::tableNames() const
{
    QStringList names;
    if (!db_)
        return names;
    TStatement st(*const_cast<TDatabase *>(this),
                  QByteArray("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                  TStatement::Prepare::Own, fileName_);
    while (st.step())
        names << st.toText(0);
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

QList<IndexDef> indexesOf(TDatabase &db, const QString &schema, const QString &table)
{
    QList<IndexDef> out;
    {
        TStatement st(db, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid")
                              .arg(quoteId(schema)).toUtf8(),
                      TStatement::Prepare::Own, table);
        st.bind(1, DbValue(table));
        while (st.step()) {
            IndexDef d;
            d.name = st.toText(0);
            d.unique = st.toText(1).simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
            out << d;
        }
    }
    for (IndexDef &d : out) {
        TStatement st(db, QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(quoteId(schema), quoteId(d.name)).toUtf8(),
                      TStatement::Prepare::Own, table);
        while (st.step()) {
            if (st.toInt64(5) == 0)   // not a key column (the row id)
                continue;
            QString c = quoteId(st.toText(2));
            const QString coll = st.toText(4);
            if (!coll.isEmpty() && coll.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                c += QStringLiteral(" COLLATE ") + coll;
            if (st.toInt64(3))
                c += QStringLiteral(" DESC");
            d.columns << c;
        }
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
    TTransaction t = TTransaction::savepoint(*this);
    const QList<IndexDef> idx = indexesOf(*this, schema, name);
    execSQL(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(qualified(schema, name), quoteId(to)), DbValues{});
    for (const IndexDef &d : idx) {
        const QString logical = logicalIndexName(d.name, name);
        if (logical == d.name)
            continue;
        execSQL(QStringLiteral("DROP INDEX ") + qualified(schema, d.name), DbValues{});
        execSQL(indexDdl(d, schema, to + QLatin1Char('_') + logical, to), DbValues{});
    }
    t.commit();
}

void TDatabase::compact(const std::function<void(int percent)> &progress)
{
    if (!db_)
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados %1 não está ligada.").arg(alias_));
    if (inTransaction())
        throw EDatabaseError(dbeOther, QStringLiteral("Não é possível compactar a base de dados durante uma transacção."));
    struct Estado {
        const std::function<void(int)> *progress;
        qint64 chamadas = 0;
        qint64 esperadas = 1;
        int ultimo = -1;
    } estado{&progress};
    estado.esperadas = qMax<qint64>(1, selectValue(QStringLiteral("PRAGMA page_count")).toInt64() / 4);
    if (progress)
        progress(0);
    if (progress)
        sqlite3_progress_handler(
            db_, 1000,
            [](void *p) -> int {
                auto *e = static_cast<Estado *>(p);
                ++e->chamadas;
                // Rises quickly at first and never reaches the end before the engine does.
                const int pc = int(99 * e->chamadas / (e->chamadas + e->esperadas));
                if (pc != e->ultimo) {
                    e->ultimo = pc;
                    (*e->progress)(pc);
                }
                return 0;
            },
            &estado);
    try {
        execSQL(QStringLiteral("VACUUM"), DbValues{});
    } catch (...) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (progress)
        progress(100);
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
    const QList<IndexDef> idx = indexesOf(from, srcSchema, src);

    TTransaction t = TTransaction::savepoint(to);
    to.execSQL(createSql, DbValues{});
    for (const IndexDef &d : idx)
        to.execSQL(indexDdl(d, dstSchema, dst + QLatin1Char('_') + logicalIndexName(d.name, src), dst), DbValues{});

    RecordBuffer row;   // before the statements: the writer's bindings point into it
    TStatement rd(from, (QStringLiteral("SELECT * FROM ") + qualified(srcSchema, src)).toUtf8(), TStatement::Prepare::Own, src);
    const int n = rd.columnCount();
    QString ins = QStringLiteral("INSERT INTO ") + qualified(dstSchema, dst) + QStringLiteral(" VALUES (");
    for (int i = 0; i < n; ++i)
        ins += i ? QStringLiteral(", ?") : QStringLiteral("?");
    ins += QLatin1Char(')');
    TStatement wr(to, ins.toUtf8(), TStatement::Prepare::Own, dst);
    row.resize(n);
    while (rd.step()) {
        rd.load(row, 0, n);
        for (int i = 0; i < n; ++i)
            wr.check(row.bind(wr.handle(), i + 1, i), SQLITE_OK);
        wr.execute();
    }
    t.commit();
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
        return EDatabaseError(nativeFor(rc), messageFor(target.db, rc, what.arg(path)), rc);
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
