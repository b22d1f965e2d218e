#pragma once
// Read-only connections beside an open one, for worker threads that read a large table in
// parallel while the owner's thread waits for them or reads a part itself.
//
// Made on the owner's thread while the owner is in no transaction: a transaction already open
// may hold work the readers would not see, and then available() is false. While it lives, the
// file can be read by other connections of this process even when the owner is exclusive:
// SQLite's exclusive locking mode, which keeps the file locked once written, is set aside until
// the guard ends (the presence lock still keeps every other connection out). The owner may then
// begin its transaction, which keeps every other writer out: the readers see what the owner saw
// when it began, and nothing of what it writes until it commits, after they have closed. So the
// owner may write, while they read, only tables they do not read (and little: a write that
// overflows its page cache waits for them to close).
#include <QString>

class TDatabase;

class ReadersBeside {
public:
    explicit ReadersBeside(TDatabase &owner);
    ~ReadersBeside();
    ReadersBeside(const ReadersBeside &) = delete;
    ReadersBeside &operator=(const ReadersBeside &) = delete;

    bool available() const { return available_; }
    // Opens `reader` read-only on the owner's file, from any thread (the reader is then that
    // thread's, and closes before the guard ends): it takes no presence lock of its own, since
    // the owner's stands for it, attaches no `memory` database, and meets a lock with -13 at
    // once instead of waiting. Throws EDatabaseError when not available().
    void open(TDatabase &reader) const;

private:
    TDatabase &owner_;
    QString fileName_;
    bool available_ = false;
    bool exclusiveMode_ = false; // the owner's locking mode was exclusive: put back at the end
};
