#pragma once
// A table's indexes set aside for a bulk write inside the open transaction. Rows written into a
// table without its secondary indexes, then the indexes made anew over all of them, cost less
// than keeping every index up to date row by row, when the table held few rows before.
//
// Each non-unique index of the main database's table that was made by its own CREATE INDEX is
// dropped at once (all or none), and made again from the SQL stored for it by restore(), when
// the guard ends, and at the latest as the transaction commits: TDatabase makes them before its
// COMMIT (and the outermost savepoint's RELEASE), and the engine refuses any other commit while
// one is missing. A rollback brings them back with everything else. Unique indexes stay: they
// go on refusing duplicates as the rows are written.
//
// While they are away, a search that would go through one of them reads the whole table: the
// caller restores them before it reads the table by those columns, or keeps the index it reads
// by (one whose keys arrive in order is also cheap to keep up to date).
#include <QString>
#include <QStringList>

class TDatabase;

class SuspendedIndexes {
public:
    // Refused outside a transaction and for a table of another database than main. A failure
    // to drop one (a statement of the connection still stepping) leaves all of them in place
    // and raises. The indexes named in `keep` stay.
    SuspendedIndexes(TDatabase &db, const QString &table, const QStringList &keep = {});
    ~SuspendedIndexes();
    SuspendedIndexes(const SuspendedIndexes &) = delete;
    SuspendedIndexes &operator=(const SuspendedIndexes &) = delete;

    // Makes the indexes still missing again; done once it returns. A failure raises and leaves
    // those still missing to the commit, which then fails as well.
    void restore();
    // The names of the indexes set aside, in the order they were made.
    const QStringList &names() const { return names_; }

private:
    TDatabase &db_;
    QStringList names_;
    bool restored_ = false;
    int exceptions_;   // on their way when it was made
};
