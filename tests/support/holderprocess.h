#pragma once
// Another workstation in a test: a child process holding a database open.
#include "platform/db/db.h"

#include <sys/wait.h>
#include <unistd.h>

// A child process that keeps the database open until the parent says so; with thenRun, it runs
// that SQL first (say, a transaction that holds the file's write lock).
class HolderProcess {
public:
    HolderProcess(const QString &file, bool exclusive, const char *thenRun = nullptr)
    {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            char ok = 'N';
            try {
                TDatabase db(file);
                db.setExclusive(exclusive);
                db.open();
                if (thenRun)
                    db.execSQL(QString::fromUtf8(thenRun), DbValues{});
                ok = 'Y';
                (void)!write(up[1], &ok, 1);
                char c;
                (void)!read(down[0], &c, 1);   // until the parent closes its end
            } catch (...) {
                (void)!write(up[1], &ok, 1);
            }
            _exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        toChild_ = down[1];
        char c = 'N';
        opened_ = read(up[0], &c, 1) == 1 && c == 'Y';
        ::close(up[0]);
    }
    ~HolderProcess() { stop(); }
    bool opened() const { return opened_; }
    void stop()
    {
        if (pid_ > 0) {
            ::close(toChild_);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool opened_ = false;
};
