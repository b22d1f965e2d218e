#include "platform/db/ttransaction.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include <array>

namespace {
enum Verb { Savepoint, Release, RollbackTo };

// Fixed texts per depth, so that the statements come from the connection's cache; the usual
// depths are made once (a posting inside a rebuild opens one per line).
QByteArray sqlFor(Verb verb, int level)
{
    static const char *const verbs[] = {"SAVEPOINT calv_tx", "RELEASE calv_tx", "ROLLBACK TO calv_tx"};
    constexpr int kMade = 8;
    static const auto made = [] {
        std::array<std::array<QByteArray, kMade>, 3> m;
        for (int v = 0; v < 3; ++v)
            for (int l = 0; l < kMade; ++l)
                m[size_t(v)][size_t(l)] = QByteArray(verbs[v]) + QByteArray::number(l + 1);
        return m;
    }();
    if (level >= 1 && level <= kMade)
        return made[size_t(verb)][size_t(level - 1)];
    return QByteArray(verbs[verb]) + QByteArray::number(level);
}

void run(TDatabase &db, Verb verb, int level) { TStatement(db, sqlFor(verb, level)).execute(); }
} // namespace

TTransaction::TTransaction(TDatabase &db, Inside inside) : TTransaction(db, inside, false) {}

TTransaction TTransaction::savepoint(TDatabase &db) { return TTransaction(db, Inside::Savepoint, true); }

TTransaction::TTransaction(TDatabase &db, Inside inside, bool alwaysSavepoint) : db_(db)
{
    if (db.inTransaction() && inside == Inside::JoinCaller) {
        joined_ = true;
        return;
    }
    if (!db.inTransaction()) {
        db.savepoints_ = 0;
        began_ = true;
        if (!alwaysSavepoint) {
            db.startTransaction();
            return;
        }
    }
    level_ = db.savepoints_ + 1;
    run(db, Savepoint, level_);
    db.savepoints_ = level_;
}

TTransaction::~TTransaction()
{
    if (!active_ || joined_)
        return;
    try {
        undo();
    } catch (...) {
        // Leaving on an exception already: the connection's own rollback at close ends the rest.
    }
}

void TTransaction::undo()
{
    active_ = false;
    if (level_ > 0)
        db_.savepoints_ = level_ - 1;
    if (!db_.inTransaction())
        return;   // ended by someone else meanwhile
    if (began_) {
        db_.rollback();
        return;
    }
    run(db_, RollbackTo, level_);
    run(db_, Release, level_);
}

void TTransaction::rollback()
{
    if (joined_ && active_)
        throw EDatabaseError(dbeOther, QStringLiteral("Uma transacção integrada na de quem a chamou não se desfaz sozinha."));
    if (active_)
        undo();
}

void TTransaction::commit()
{
    if (!active_)
        throw EDatabaseError(dbeOther, QStringLiteral("A transacção já terminou."));
    if (joined_) {
        active_ = false;
        return;
    }
    try {
        if (level_ == 0) {
            db_.commit();
        } else {
            if (began_)
                db_.restoreSuspended();
            run(db_, Release, level_);
        }
    } catch (...) {
        try {
            undo();
        } catch (...) {
        }
        throw;
    }
    active_ = false;
    if (level_ > 0)
        db_.savepoints_ = level_ - 1;
}
