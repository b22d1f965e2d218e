#include "platform/db/mappedread.h"

#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"

namespace {

// SQLite caps it at its own limit; the files past it are mapped up to it.
constexpr qint64 kMap = qint64(1) << 31;

qint64 setMap(TDatabase &db, qint64 bytes)
{
    TStatement q(db, QByteArray("PRAGMA mmap_size=") + QByteArray::number(bytes), TStatement::Prepare::Own);
    return q.step() ? q.toInt64(0) : 0;
}

} // namespace

MappedRead::MappedRead(TDatabase &db) : db_(db)
{
    TStatement q(db, QByteArray("PRAGMA mmap_size"), TStatement::Prepare::Own);
    before_ = q.step() ? q.toInt64(0) : 0;
    setMap(db, kMap);
}

MappedRead::~MappedRead()
{
    try {
        setMap(db_, before_);
    } catch (...) {
        // A connection that cannot take the setting back keeps reading through the map: the
        // same pages, only read another way.
    }
}
