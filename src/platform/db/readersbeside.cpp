#include "platform/db/readersbeside.h"

#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"

namespace {

QByteArray pragmaText(TDatabase &db, const char *sql)
{
    TStatement q(db, QByteArray(sql), TStatement::Prepare::Own);
    return q.step() ? q.utf8(0).toByteArray() : QByteArray();
}

} // namespace

ReadersBeside::ReadersBeside(TDatabase &owner) : owner_(owner), fileName_(owner.fileName())
{
    if (!owner.connected() || owner.inTransaction() || fileName_.isEmpty())
        return;
    exclusiveMode_ = pragmaText(owner, "PRAGMA main.locking_mode") == "exclusive";
    if (exclusiveMode_) {
        pragmaText(owner, "PRAGMA main.locking_mode=NORMAL");
        // The locks kept so far go at the end of the next read.
        pragmaText(owner, "SELECT COUNT(*) FROM main.sqlite_schema");
    }
    available_ = true;
}

ReadersBeside::~ReadersBeside()
{
    if (!exclusiveMode_ || !owner_.connected())
        return;
    try {
        pragmaText(owner_, "PRAGMA main.locking_mode=EXCLUSIVE");
    } catch (...) {
        // The owner goes on in the normal mode: the same reads and writes, the file only locked
        // for the length of each transaction.
    }
}

void ReadersBeside::open(TDatabase &reader) const
{
    if (!available_)
        throw EDatabaseError(dbeOther, QStringLiteral("A leitura em paralelo não está disponível."));
    reader.openBeside(fileName_);
}
