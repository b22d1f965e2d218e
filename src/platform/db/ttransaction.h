#pragma once
// A write transaction for the length of a scope.
//
// Outside a transaction it begins one (BEGIN IMMEDIATE: -13 while another connection writes);
// inside one it opens a savepoint, so that the inner work can be undone alone and the outer
// goes on. commit() makes the work stay (COMMIT, or RELEASE of the savepoint); leaving the
// scope without it, an exception on the way included, undoes the work. A commit the file
// refuses (another connection still reading) undoes the work too and raises: nothing is left
// open.
//
// A hot path run many times inside the caller's transaction (a posting per journal line of a
// rebuild) may join that transaction instead of opening a savepoint each time: its work then
// stands or falls with the caller's.
class TDatabase;

class TTransaction {
public:
    enum class Inside { Savepoint, JoinCaller };

    explicit TTransaction(TDatabase &db, Inside inside = Inside::Savepoint);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    // A savepoint whether or not a transaction is open: outside one it begins a deferred
    // transaction, which locks only the databases it writes (a work table in `memory` leaves the
    // file free).
    static TTransaction savepoint(TDatabase &db);

    void commit();                 // joined: leaves the work to the caller's transaction
    void rollback();               // undoes now; no-op once ended; refused when joined
    bool active() const { return active_; }
    bool nested() const { return level_ > 0; }
    bool joined() const { return joined_; }

private:
    TTransaction(TDatabase &db, Inside inside, bool alwaysSavepoint);
    void undo();

    TDatabase &db_;
    int level_ = 0;        // 0: the transaction itself; n: the n-th savepoint inside it
    bool began_ = false;   // this guard started the transaction (a BEGIN or the outermost savepoint)
    bool active_ = true;
    bool joined_ = false;
};
