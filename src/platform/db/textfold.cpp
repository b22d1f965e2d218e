#include "platform/db/textfold.h"
#include "platform/db/dbinternal.h"

#include <sqlite3.h>

namespace textfold {

QString fold(const QString &text)
{
    // ASCII, the common case, needs no decomposition.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
            && c.category() != QChar::Mark_Enclosing)
            out += c;
    return out.toCaseFolded();
}

QString containsCondition(const QString &column)
{
    return QStringLiteral("instr(unofold(") + dbinternal::quoteId(column) + QStringLiteral("), ?) > 0");
}

namespace {
void unofoldSql(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i)
        ascii = (static_cast<unsigned char>(p[i]) & 0x80) == 0;
    if (ascii) {
        // Folded in place of a copy: most texts are short and plain.
        QByteArray b(p, n);
        for (char &c : b)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        sqlite3_result_text(ctx, b.constData(), n, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray f = fold(QString::fromUtf8(p, n)).toUtf8();
    sqlite3_result_text(ctx, f.constData(), int(f.size()), SQLITE_TRANSIENT);
}
} // namespace

void registerSqlFunction(sqlite3 *db)
{
    sqlite3_create_function(db, "unofold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                            &unofoldSql, nullptr, nullptr);
}

} // namespace textfold
