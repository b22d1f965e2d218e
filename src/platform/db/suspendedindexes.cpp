#include "platform/db/suspendedindexes.h"

#include "platform/db/dbinternal.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <exception>

SuspendedIndexes::SuspendedIndexes(TDatabase &db, const QString &table, const QStringList &keep)
    : db_(db), exceptions_(std::uncaught_exceptions())
{
    if (!db.inTransaction())
        throw EDatabaseError(dbeOther, QStringLiteral("Os índices de uma tabela só se põem de lado dentro de uma transacção."));
    QString stored, schema;
    if (!db.resolveTable(table, &stored, &schema))
        throw EDatabaseError(dbeOther, QStringLiteral("A tabela %1 não existe.").arg(table));
    if (schema != QLatin1String("main"))
        throw EDatabaseError(dbeOther, QStringLiteral("Os índices da tabela %1 não se podem pôr de lado.").arg(table));
    QList<TDatabase::Suspended> found;
    {
        TStatement q(db,
                     "SELECT m.name, m.sql FROM main.sqlite_master m JOIN pragma_index_list(?1, 'main') p ON p.name = m.name "
                     "WHERE m.type = 'index' AND m.sql IS NOT NULL AND p.\"unique\" = 0 AND p.origin = 'c' ORDER BY m.rowid",
                     TStatement::Prepare::Own, table);
        q.bind(1, DbValue(stored));
        while (q.step())
            if (!keep.contains(q.toText(0), Qt::CaseInsensitive))
                found.append({q.toText(0), q.toText(1)});
    }
    TTransaction t(db);
    for (const TDatabase::Suspended &s : std::as_const(found))
        db.execSQL(QStringLiteral("DROP INDEX main.") + dbinternal::quoteId(s.name));
    t.commit();
    for (const TDatabase::Suspended &s : std::as_const(found))
        names_ << s.name;
    db.suspended_.append(found);
}

SuspendedIndexes::~SuspendedIndexes()
{
    // Left on an exception, the transaction is on its way back, and a caller that commits it
    // all the same has the commit make them.
    if (restored_ || std::uncaught_exceptions() > exceptions_)
        return;
    try {
        restore();
    } catch (...) {
        // Still missing: the commit makes them, or fails.
    }
}

void SuspendedIndexes::restore()
{
    if (restored_)
        return;
    if (!names_.isEmpty())
        db_.restoreSuspended(names_);
    restored_ = true;
}
