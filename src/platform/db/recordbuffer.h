#pragma once
// The values of one row as the cursor holds them: fixed slots plus one text arena, so that
// reading a row allocates nothing once the buffer has grown to fit.
#include "platform/db/dbvalue.h"
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

class RecordBuffer {
public:
    using Kind = DbValue::Kind;

    void resize(int n);
    int size() const { return int(slots_.size()); }
    void clearValues();                 // every slot NULL
    // Columns [firstCol, firstCol + count) of the statement's current row into slots [0, count).
    void load(sqlite3_stmt *st, int firstCol, int count);

    // A row read in part: the slots a cursor did not read are absent until it fills them; a slot
    // filled after the rest is late until first read, so that the cursor learns which fields
    // its users read.
    enum class Presence : uint8_t { Loaded, Absent, Late };
    // Columns from firstCol on into the slots `which` (ascending); the other slots below `count`
    // become absent.
    void loadSlots(sqlite3_stmt *st, int firstCol, const std::vector<int> &which, int count);
    Presence presence(int i) const { return Presence(slots_[size_t(i)].presence); }
    bool pending(int i) const { return slots_[size_t(i)].presence != 0; }
    bool hasAbsent() const { return absent_ > 0; }
    void setPresence(int i, Presence p);
    void copySlot(int i, const RecordBuffer &from, int j);   // from's slot j into slot i

    Kind kind(int i) const { return Kind(slots_[i].kind); }
    bool isNull(int i) const { return slots_[i].kind == uint8_t(Kind::Null); }
    int64_t integer(int i) const;       // text parsed, float truncated
    double real(int i) const;
    QString text(int i) const;          // numbers in C locale
    QByteArray bytes(int i) const;
    DbValue value(int i) const;
    // The text of a slot as stored, without conversion (valid until the buffer changes).
    const char *rawText(int i, int *len) const;

    void setNull(int i);
    void setInteger(int i, int64_t v);
    void setReal(int i, double v);
    void setText(int i, const QString &v);
    void setBlob(int i, const QByteArray &v);
    void set(int i, const DbValue &v);
    void setUtf8(int i, const char *p, size_t n) { putBytes(i, Kind::Text, p, n); }
    void setBlobBytes(int i, const char *p, size_t n) { putBytes(i, Kind::Blob, p, n); }

    // Binds slot i to parameter p (1-based) of a statement, without copying: the buffer must
    // stay unchanged until the statement is reset and its bindings cleared.
    int bind(sqlite3_stmt *st, int p, int i) const;
    bool sameValue(int i, const RecordBuffer &o, int j) const;

    int64_t rowId = 0;

private:
    struct Slot {
        uint8_t kind = uint8_t(Kind::Null);
        uint8_t presence = 0;
        union { int64_t i; double d; };
        uint32_t off = 0, len = 0;
        Slot() : i(0) {}
    };
    void putBytes(int i, Kind k, const char *p, size_t n);
    void readColumn(Slot &s, sqlite3_stmt *st, int col);
    void present(Slot &s)
    {
        if (s.presence == uint8_t(Presence::Absent))
            --absent_;
        s.presence = 0;
    }
    std::vector<Slot> slots_;
    std::string arena_;
    int absent_ = 0;
};
