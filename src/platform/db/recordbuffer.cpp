#include "platform/db/recordbuffer.h"
#include <sqlite3.h>
#include <cstring>

void RecordBuffer::resize(int n)
{
    slots_.resize(size_t(n));
    absent_ = 0;
    for (const Slot &s : slots_)
        absent_ += s.presence == uint8_t(Presence::Absent);
}

void RecordBuffer::clearValues()
{
    for (auto &s : slots_) {
        s.kind = uint8_t(Kind::Null);
        s.presence = 0;
        s.i = 0;
        s.len = 0;
    }
    absent_ = 0;
    arena_.clear();
    rowId = 0;
}

void RecordBuffer::putBytes(int i, Kind k, const char *p, size_t n)
{
    Slot &s = slots_[size_t(i)];
    present(s);
    // Rewriting the same slot with text no longer than before reuses its bytes.
    if ((s.kind == uint8_t(Kind::Text) || s.kind == uint8_t(Kind::Blob)) && n <= s.len) {
        if (n)
            std::memcpy(&arena_[s.off], p, n);
    } else {
        s.off = uint32_t(arena_.size());
        arena_.append(p, n);
    }
    s.kind = uint8_t(k);
    s.len = uint32_t(n);
}

void RecordBuffer::readColumn(Slot &s, sqlite3_stmt *st, int col)
{
    present(s);
    // One column call per value; the sqlite3_value_* readers are cheaper than column_*.
    sqlite3_value *v = sqlite3_column_value(st, col);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: s.kind = uint8_t(Kind::Integer); s.i = sqlite3_value_int64(v); s.len = 0; break;
    case SQLITE_FLOAT: s.kind = uint8_t(Kind::Float); s.d = sqlite3_value_double(v); s.len = 0; break;
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        s.kind = uint8_t(Kind::Text); s.off = uint32_t(arena_.size()); s.len = uint32_t(n);
        arena_.append(p, size_t(n));
        break;
    }
    case SQLITE_BLOB: {
        const char *p = static_cast<const char *>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        s.kind = uint8_t(Kind::Blob); s.off = uint32_t(arena_.size()); s.len = uint32_t(n);
        if (n)
            arena_.append(p, size_t(n));
        break;
    }
    default: s.kind = uint8_t(Kind::Null); s.i = 0; s.len = 0; break;
    }
}

void RecordBuffer::load(sqlite3_stmt *st, int firstCol, int count)
{
    if (int(slots_.size()) < count)
        slots_.resize(size_t(count));
    arena_.clear();
    for (int c = 0; c < count; ++c)
        readColumn(slots_[size_t(c)], st, firstCol + c);
}

void RecordBuffer::loadSlots(sqlite3_stmt *st, int firstCol, const std::vector<int> &which, int count)
{
    if (int(slots_.size()) < count)
        slots_.resize(size_t(count));
    arena_.clear();
    for (int i = 0; i < count; ++i) {   // calculated slots (from count on) are never absent
        Slot &s = slots_[size_t(i)];
        s.presence = uint8_t(Presence::Absent);
        s.kind = uint8_t(Kind::Null);
        s.len = 0;
    }
    absent_ = count;
    for (size_t k = 0; k < which.size(); ++k)
        readColumn(slots_[size_t(which[k])], st, firstCol + int(k));
}

void RecordBuffer::setPresence(int i, Presence p)
{
    Slot &s = slots_[size_t(i)];
    present(s);
    if (p == Presence::Absent)
        ++absent_;
    s.presence = uint8_t(p);
}

void RecordBuffer::copySlot(int i, const RecordBuffer &from, int j)
{
    const Slot &f = from.slots_[size_t(j)];
    switch (Kind(f.kind)) {
    case Kind::Integer: setInteger(i, f.i); break;
    case Kind::Float: setReal(i, f.d); break;
    case Kind::Text: case Kind::Blob: putBytes(i, Kind(f.kind), from.arena_.data() + f.off, f.len); break;
    default: setNull(i); break;
    }
}

int64_t RecordBuffer::integer(int i) const
{
    const Slot &s = slots_[size_t(i)];
    switch (Kind(s.kind)) {
    case Kind::Integer: return s.i;
    case Kind::Float: return int64_t(s.d);
    case Kind::Text: return DbValue(text(i)).toInt64();
    default: return 0;
    }
}

double RecordBuffer::real(int i) const
{
    const Slot &s = slots_[size_t(i)];
    switch (Kind(s.kind)) {
    case Kind::Integer: return double(s.i);
    case Kind::Float: return s.d;
    case Kind::Text: return text(i).trimmed().toDouble();
    default: return 0;
    }
}

QString RecordBuffer::text(int i) const
{
    const Slot &s = slots_[size_t(i)];
    switch (Kind(s.kind)) {
    case Kind::Text: case Kind::Blob: return QString::fromUtf8(arena_.data() + s.off, qsizetype(s.len));
    case Kind::Integer: return QString::number(s.i);
    case Kind::Float: return QString::number(s.d, 'g', 17);
    default: return {};
    }
}

QByteArray RecordBuffer::bytes(int i) const
{
    const Slot &s = slots_[size_t(i)];
    if (s.kind == uint8_t(Kind::Text) || s.kind == uint8_t(Kind::Blob))
        return QByteArray(arena_.data() + s.off, qsizetype(s.len));
    return text(i).toUtf8();
}

const char *RecordBuffer::rawText(int i, int *len) const
{
    const Slot &s = slots_[size_t(i)];
    *len = int(s.len);
    return arena_.data() + s.off;
}

DbValue RecordBuffer::value(int i) const
{
    const Slot &s = slots_[size_t(i)];
    switch (Kind(s.kind)) {
    case Kind::Integer: return DbValue(static_cast<long long>(s.i));
    case Kind::Float: return DbValue(s.d);
    case Kind::Text: return DbValue(text(i));
    case Kind::Blob: return DbValue(bytes(i));
    default: return {};
    }
}

void RecordBuffer::setNull(int i)
{
    Slot &s = slots_[size_t(i)];
    present(s);
    s.kind = uint8_t(Kind::Null);
    s.i = 0;
    s.len = 0;
}

void RecordBuffer::setInteger(int i, int64_t v)
{
    Slot &s = slots_[size_t(i)];
    present(s);
    s.kind = uint8_t(Kind::Integer);
    s.i = v;
    s.len = 0;
}

void RecordBuffer::setReal(int i, double v)
{
    Slot &s = slots_[size_t(i)];
    present(s);
    s.kind = uint8_t(Kind::Float);
    s.d = v;
    s.len = 0;
}

void RecordBuffer::setText(int i, const QString &v)
{
    if (v.isNull()) {
        setNull(i);
        return;
    }
    const QByteArray u = v.toUtf8();
    putBytes(i, Kind::Text, u.constData(), size_t(u.size()));
}

void RecordBuffer::setBlob(int i, const QByteArray &v)
{
    if (v.isNull()) {
        setNull(i);
        return;
    }
    putBytes(i, Kind::Blob, v.constData(), size_t(v.size()));
}

void RecordBuffer::set(int i, const DbValue &v)
{
    switch (v.kind()) {
    case Kind::Null: setNull(i); break;
    case Kind::Integer: setInteger(i, v.toInt64()); break;
    case Kind::Float: setReal(i, v.toDouble()); break;
    case Kind::Text: setText(i, v.text()); break;
    case Kind::Blob: setBlob(i, v.blob()); break;
    }
}

int RecordBuffer::bind(sqlite3_stmt *st, int p, int i) const
{
    const Slot &s = slots_[size_t(i)];
    switch (Kind(s.kind)) {
    case Kind::Integer: return sqlite3_bind_int64(st, p, s.i);
    case Kind::Float: return sqlite3_bind_double(st, p, s.d);
    case Kind::Text: return sqlite3_bind_text(st, p, arena_.data() + s.off, int(s.len), SQLITE_STATIC);
    case Kind::Blob: return sqlite3_bind_blob(st, p, arena_.data() + s.off, int(s.len), SQLITE_STATIC);
    default: return sqlite3_bind_null(st, p);
    }
}

bool RecordBuffer::sameValue(int i, const RecordBuffer &o, int j) const
{
    const Slot &a = slots_[size_t(i)];
    const Slot &b = o.slots_[size_t(j)];
    if (a.kind != b.kind)
        return false;
    switch (Kind(a.kind)) {
    case Kind::Null: return true;
    case Kind::Integer: return a.i == b.i;
    case Kind::Float: return a.d == b.d;
    default:
        return a.len == b.len && (a.len == 0 || std::memcmp(arena_.data() + a.off, o.arena_.data() + b.off, a.len) == 0);
    }
}
