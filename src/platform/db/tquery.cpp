#include "platform/db/tquery.h"
#include "platform/db/dbinternal.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include <QFile>
#include <cstring>
#include <string>

using namespace dbinternal;

struct TQuery::Impl {
    // Rows kept as one byte string: per value a tag, then 8 bytes of number or 4 of length and
    // the bytes; offsets[i] is where row i starts.
    std::string data;
    std::vector<uint64_t> offsets;
    int columns = 0;
};

namespace {
enum : char { TagNull, TagInt, TagFloat, TagText, TagBlob };

void appendValue(std::string &out, sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: {
        const int64_t v = sqlite3_column_int64(st, c);
        out.push_back(TagInt);
        out.append(reinterpret_cast<const char *>(&v), 8);
        break;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, c);
        out.push_back(TagFloat);
        out.append(reinterpret_cast<const char *>(&v), 8);
        break;
    }
    case SQLITE_TEXT: case SQLITE_BLOB: {
        const bool text = sqlite3_column_type(st, c) == SQLITE_TEXT;
        const char *p = text ? reinterpret_cast<const char *>(sqlite3_column_text(st, c))
                             : static_cast<const char *>(sqlite3_column_blob(st, c));
        const uint32_t n = uint32_t(sqlite3_column_bytes(st, c));
        out.push_back(text ? TagText : TagBlob);
        out.append(reinterpret_cast<const char *>(&n), 4);
        if (n)
            out.append(p, n);
        break;
    }
    default:
        out.push_back(TagNull);
    }
}

// Whether the text holds nothing but blanks, ";" and comments.
bool onlyBlanks(QByteArrayView text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';') {
            ++p;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p = p + 1 < end ? p + 2 : end;
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

TQuery::TQuery(TDatabase *db, QObject *parent) : TDataSet(db, parent), d(std::make_unique<Impl>()) {}

TQuery::~TQuery()
{
    // Closing as it goes tells no one: its listeners may be half destroyed with the same parent.
    blockSignals(true);
    close();
}

void TQuery::setSQL(const QString &sql)
{
    if (active())
        close();
    sql_ = sql;
}

void TQuery::loadSQLFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(dbeOther, QStringLiteral("Não foi possível ler o ficheiro SQL %1.").arg(path));
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))   // a byte-order mark that editors put at the start
        text.remove(0, 1);
    setSQL(text);
}

DbValue &TQuery::paramByName(const QString &name)
{
    return params_[TStatement::parameterKey(name)];
}

void TQuery::setFieldType(const QString &column, TFieldType type) { typeHints_[column.toLower()] = type; }

int TQuery::execSQL()
{
    if (!db_ || !db_->connected())
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados de %1 não está ligada.").arg(displayName()));
    if (active())
        close();
    rowsAffected_ = db_->execSQL(sql_, params_);
    return rowsAffected_;
}

void TQuery::doOpen()
{
    d->columns = 0;   // fields rebuilt (and kept where they match) by the first read
    reload();
}

QString TQuery::describe() const { return sql_.trimmed().left(200); }

void TQuery::reload()
{
    d->data.clear();
    d->offsets.clear();
    pos_ = -1;
    // Values of the master's fields stand for parameters of the same names.
    QMap<QString, DbValue> values = params_;
    DbValues mv;
    if (master_ && masterValues(&mv))
        for (int i = 0; i < mv.size(); ++i)
            values[TStatement::parameterKey(masterFieldList_[i])] = mv[i];

    const QString name = displayName();
    const QByteArray text = sql_.toUtf8();
    QByteArrayView rest(text);
    // Every statement but the last runs as it is; the last gives the rows.
    TStatement st(*db_, rest, &rest, name);
    for (;;) {
        if (!st.valid()) {
            if (onlyBlanks(rest))
                throw EDatabaseError(dbeOther, QStringLiteral("A consulta %1 não tem instrução SQL.").arg(name));
            st = TStatement(*db_, rest, &rest, name);
            continue;
        }
        if (onlyBlanks(rest)) {
            if (filtered_ && !filter_.trimmed().isEmpty()) {
                QString one = st.sql().trimmed();
                while (one.endsWith(QLatin1Char(';')))
                    one.chop(1);
                // Line breaks, so that a comment ending either text does not swallow the rest.
                const QByteArray wrapped = (QStringLiteral("SELECT * FROM (") + one + QStringLiteral("\n) WHERE (") + filter_
                                            + QStringLiteral("\n)")).toUtf8();
                st = TStatement(*db_, wrapped, TStatement::Prepare::Own, name);
            }
            break;
        }
        // Prepared only now: it may use what this one creates.
        st.bindByName(values);
        st.execute();
        st = TStatement(*db_, rest, &rest, name);
    }

    const int ncol = st.columnCount();
    if (ncol == 0)
        throw EDatabaseError(dbeOther, QStringLiteral("A instrução SQL de %1 não devolve registos.").arg(name));
    st.bindByName(values, filterParams_);
    sqlite3_stmt *h = st.handle();
    QList<int> firstKind(ncol, SQLITE_NULL);
    try {
        while (st.step()) {
            d->offsets.push_back(d->data.size());
            for (int c = 0; c < ncol; ++c) {
                if (firstKind[c] == SQLITE_NULL)
                    firstKind[c] = sqlite3_column_type(h, c);
                appendValue(d->data, h, c);
            }
        }
    } catch (...) {
        d->data.clear();
        d->offsets.clear();
        throw;
    }
    if (d->columns != ncol || dataFieldCount() != ncol) {
        clearFields();
        for (int c = 0; c < ncol; ++c) {
            const QString colName = st.columnName(c);
            int size = 0;
            TFieldType type = fieldTypeFromDeclared(st.columnDeclaredType(c), &size);
            if (type == TFieldType::Unknown) {
                switch (firstKind[c]) {
                case SQLITE_INTEGER: type = TFieldType::Largeint; break;
                case SQLITE_FLOAT: type = TFieldType::Float; break;
                case SQLITE_BLOB: type = TFieldType::Blob; break;
                default: type = TFieldType::Memo; break;
                }
            }
            const auto hint = typeHints_.constFind(colName.toLower());
            if (hint != typeHints_.constEnd())
                type = hint.value();
            addDataField(colName, type, size);
        }
        finishFields();
        d->columns = ncol;
        cur_.resize(fieldCount());
        orig_.resize(fieldCount());
        scratch_.resize(fieldCount());
        changed_.assign(size_t(fieldCount()), false);
    }
    d->data.shrink_to_fit();
}

void TQuery::doClose()
{
    d->data.clear();
    d->data.shrink_to_fit();
    d->offsets.clear();
    d->offsets.shrink_to_fit();
}

int TQuery::rowCount() { return int(d->offsets.size()); }

bool TQuery::readRow(int pos, RecordBuffer &buf)
{
    if (pos < 0 || size_t(pos) >= d->offsets.size())
        return false;
    buf.clearValues();
    const char *p = d->data.data() + d->offsets[size_t(pos)];
    for (int c = 0; c < d->columns; ++c) {
        const char tag = *p++;
        switch (tag) {
        case TagInt: { int64_t v; std::memcpy(&v, p, 8); p += 8; buf.setInteger(c, v); break; }
        case TagFloat: { double v; std::memcpy(&v, p, 8); p += 8; buf.setReal(c, v); break; }
        case TagText: case TagBlob: {
            uint32_t n; std::memcpy(&n, p, 4); p += 4;
            if (tag == TagText)
                buf.setUtf8(c, p, n);
            else
                buf.setBlobBytes(c, p, n);
            p += n;
            break;
        }
        default: break;
        }
    }
    buf.rowId = pos + 1;
    return true;
}

void TQuery::dropRow(int) {}

int TQuery::positionOfRowId(int64_t id)
{
    return id >= 1 && id <= int64_t(d->offsets.size()) ? int(id - 1) : -1;
}

void TQuery::masterChanged() { TDataSet::masterChanged(); }
