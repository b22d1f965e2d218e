#pragma once
// While it lives, the connection reads its file through a memory map (SQLite's mmap_size): a
// scan of a whole large table then takes its pages where they lie instead of copying each one
// into the page cache, which is most of the cost of reading a journal of a million lines.
#include <QtGlobal>

class TDatabase;

class MappedRead {
public:
    explicit MappedRead(TDatabase &db);
    ~MappedRead();
    MappedRead(const MappedRead &) = delete;
    MappedRead &operator=(const MappedRead &) = delete;

private:
    TDatabase &db_;
    qint64 before_ = 0;
};
