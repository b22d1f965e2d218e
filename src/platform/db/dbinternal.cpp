/*
 * Internal helpers of the database layer around SQLite. configureEngine sets engine-wide options
 * once. registerFunctions adds a case-folding collation, a prefix test and other functions to each
 * connection, and bindValue turns a DbValue into a statement parameter. nativeFor maps engine
 * result codes to the native codes the error handlers test. messageFor and integrityText turn the
 * engine's English into Portuguese messages that keep the names it quotes.
 */
#include "platform/db/dbinternal.h"
#include "platform/db/textfold.h"
#include "platform/db/tdatabase.h"
#include <QRegularExpression>
#include <cstring>

namespace dbinternal {

void raiseResult(const TDatabase &db, int rc, const QString &context) { db.raise(rc, context); }

void configureEngine()
{
    // The static local runs its lambda only once, even across threads; sqlite3_config takes effect
    // only when called before the engine is initialized.
    static const bool configured = [] {
        // The engine's count of the memory it holds takes a lock at every allocation and is
        // read by nobody here.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

namespace {
inline unsigned char asciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
}

// Compares ASCII bytes folded to lower case, and at the first non-ASCII byte in either string
// hands the rest to Qt's case-insensitive comparison. Example: "Abc" against "abd" is equal up to
// c and d and gives -1; "ab" against "ABC" matches for two bytes, and the shorter sorts first.
int unocaseCompare(void *, int la, const void *a, int lb, const void *b)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    const int n = la < lb ? la : lb;
    int i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = pa[i], cb = pb[i];
        // Stopping on either string's high bit keeps both rests starting at the same index, before
        // any multibyte character.
        if ((ca | cb) & 0x80)
            break;   // from here on, the Unicode comparison of the rest decides
        if (ca != cb) {
            const unsigned char fa = asciiLower(ca), fb = asciiLower(cb);
            if (fa != fb)
                return fa < fb ? -1 : 1;
        }
    }
    if (i == n)
        return la == lb ? 0 : (la < lb ? -1 : 1);
    // Bytes before i were ASCII, so both rests begin on a character.
    const QString sa = QString::fromUtf8(reinterpret_cast<const char *>(pa + i), la - i);
    const QString sb = QString::fromUtf8(reinterpret_cast<const char *>(pb + i), lb - i);
    const int r = QString::compare(sa, sb, Qt::CaseInsensitive);
    // Qt's result is narrowed to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {
// calv_startswith(text, prefix, caseInsensitive): whether text begins with prefix, by Qt's rules
// (a NUL or an emoji counts as in any QString).
void startsWithFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Returning without setting a result leaves SQL NULL; a NULL third argument reads as 0, which
    // means case-sensitive.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;   // NULL
    const auto text = [](sqlite3_value *v) {
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return QString::fromUtf8(p, sqlite3_value_bytes(v));
    };
    const Qt::CaseSensitivity cs = sqlite3_value_int(argv[2]) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    sqlite3_result_int(ctx, text(argv[0]).startsWith(text(argv[1]), cs) ? 1 : 0);
}
} // namespace

void registerFunctions(sqlite3 *db)
{
    sqlite3_create_collation(db, "UNOCASE", SQLITE_UTF8, nullptr, &unocaseCompare);
    registerMemoryRows(db);
    textfold::registerSqlFunction(db);
    // calv_startswith takes exactly three arguments and is flagged deterministic and innocuous,
    // the flags SQLite checks before allowing a function in indexes and schema code.
    sqlite3_create_function(db, "calv_startswith", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                            &startsWithFunction, nullptr, nullptr);
}

int bindValue(sqlite3_stmt *st, int p, const DbValue &v)
{
    switch (v.kind()) {
    case DbValue::Kind::Integer: return sqlite3_bind_int64(st, p, v.toInt64());
    case DbValue::Kind::Float: return sqlite3_bind_double(st, p, v.toDouble());
    case DbValue::Kind::Text: {
        // Short texts are encoded on the stack: SQLite copies them into a buffer it keeps.
        const QString &t = v.text();
        // At most 80 UTF-16 units encode to at most 240 bytes: a single unit gives at most 3
        // bytes, and a surrogate pair gives 4 bytes from two units, so buf's 256 bytes always
        // suffice.
        if (t.size() <= 80) {
            char buf[256];
            int n = 0;
            const char16_t *u = reinterpret_cast<const char16_t *>(t.utf16());
            const qsizetype len = t.size();
            for (qsizetype i = 0; i < len; ++i) {
                uint32_t c = u[i];
                // A high surrogate followed by a low one combines into one code point; any
                // unpaired surrogate becomes U+FFFD.
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < len && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000)
                    c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
                else if (c >= 0xD800 && c < 0xE000)
                    c = 0xFFFD;
                // UTF-8 by code point range: é (U+00E9) takes the two-byte branch and becomes C3
                // A9.
                if (c < 0x80) {
                    buf[n++] = char(c);
                } else if (c < 0x800) {
                    buf[n++] = char(0xC0 | (c >> 6));
                    buf[n++] = char(0x80 | (c & 0x3F));
                } else if (c < 0x10000) {
                    buf[n++] = char(0xE0 | (c >> 12));
                    buf[n++] = char(0x80 | ((c >> 6) & 0x3F));
                    buf[n++] = char(0x80 | (c & 0x3F));
                } else {
                    buf[n++] = char(0xF0 | (c >> 18));
                    buf[n++] = char(0x80 | ((c >> 12) & 0x3F));
                    buf[n++] = char(0x80 | ((c >> 6) & 0x3F));
                    buf[n++] = char(0x80 | (c & 0x3F));
                }
            }
            return sqlite3_bind_text(st, p, buf, n, SQLITE_TRANSIENT);
        }
        const QByteArray u = t.toUtf8();
        return sqlite3_bind_text(st, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    case DbValue::Kind::Blob:
        return sqlite3_bind_blob(st, p, v.blob().constData(), int(v.blob().size()), SQLITE_TRANSIENT);
    // Any other kind, null included, binds SQL NULL.
    default: return sqlite3_bind_null(st, p);
    }
}

QString quoteId(const QString &name)
{
    // Doubles each double quote and wraps the name, so a"b becomes "a""b".
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

int nativeFor(int rc)
{
    // The extended codes listed here map as whole values. Any other code whose low byte is BUSY or
    // LOCKED still gives -13, and everything else gives 0.
    switch (rc) {
    case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_BUSY_SNAPSHOT: case SQLITE_BUSY_RECOVERY:
    case SQLITE_LOCKED_SHAREDCACHE: case SQLITE_BUSY_TIMEOUT:
        return -13;
    case SQLITE_CONSTRAINT_UNIQUE: case SQLITE_CONSTRAINT_PRIMARYKEY: case SQLITE_CONSTRAINT_ROWID:
        return -8;
    default:
        return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? -13 : 0;
    }
}

namespace {

struct Padrao {
    const char *ingles;
    const char *portugues;
};

// The first pattern's Portuguese whose English matches `motor`, its captures in place of %1, %2.
template <size_t N>
QString traduzir(const Padrao (&padroes)[N], const QString &motor, const QString &senao)
{
    // Patterns are tried in order and the first match wins, so a broader pattern has to follow
    // narrower ones; each pattern is compiled again on every call.
    for (const Padrao &p : padroes) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(p.ingles)).match(motor);
        if (!m.hasMatch())
            continue;
        QString t = QString::fromUtf8(p.portugues);
        // Each arg fills the lowest remaining placeholder, so capture 1 goes to %1 and capture 2
        // to %2: "row 5 missing from index X" gives "Falta a linha 5 no índice X."
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            t = t.arg(m.captured(i));
        return t;
    }
    return senao;
}

// The engine's own words for an error in a statement, in Portuguese: the names it quotes (tables,
// columns, the text near a fault) are kept, its English is not.
QString erroDeSql(const QString &motor)
{
    static const Padrao padroes[] = {
        {"^no such table: (.+)$", "A tabela %1 não existe."},
        {"^no such column: (.+)$", "O campo %1 não existe."},
        {"^no such function: (.+)$", "A função %1 não existe."},
        {"^no such index: (.+)$", "O índice %1 não existe."},
        {"^(?:table|index|view|trigger) (.+) already exists$", "A tabela, índice ou vista %1 já existe."},
        {"^near \"(.*)\": syntax error$", "Erro de sintaxe junto a \"%1\"."},
        {"^ambiguous column name: (.+)$", "O campo %1 é ambíguo: existe em mais de uma tabela."},
        {"^wrong number of arguments to function (\\w+)", "Número errado de argumentos da função %1."},
        {"^table (.+) has \\d+ columns but \\d+ values were supplied$", "O número de valores não coincide com os campos da tabela %1."},
        {"^\\d+ values for \\d+ columns$", "O número de valores não coincide com o de campos."},
        {"^misuse of aggregate", "Função de agregação mal usada."},
        {"^(?:incomplete input|unrecognized token: .*)$", "Comando SQL incompleto ou com um símbolo desconhecido."},
        {"^cannot (?:start|commit|rollback) .*transaction", "Erro no início ou no fim de uma transacção."},
        {"^attempt to write a readonly database$", "Não pode modificar um ficheiro só de leitura."},
    };
    // A message matching no pattern gets the generic text.
    return traduzir(padroes, motor, QStringLiteral("Erro no comando SQL."));
}

// What a constraint's message names ("UNIQUE constraint failed: Firmas.FirNumero"): its columns
// or its rule, as written in the schema.
QString nomesDaRegra(const QString &motor)
{
    // "UNIQUE constraint failed: Firmas.FirNumero" gives " (Firmas.FirNumero)", skipping the 8
    // characters of "failed: "; without that phrase the result is empty.
    const qsizetype i = motor.indexOf(QLatin1String("failed: "));
    return i < 0 ? QString() : QStringLiteral(" (%1)").arg(motor.mid(i + 8).trimmed());
}

} // namespace

QString integrityText(const QString &motor)
{
    // The page pattern is case-insensitive and not anchored, so it sits last and catches any
    // remaining message that names a page.
    static const Padrao padroes[] = {
        {"^CHECK constraint failed in (\\S+)$", "Há valores fora dos limites na tabela %1."},
        {"^NULL value in (\\S+)$", "Falta um valor obrigatório em %1."},
        {"^row (\\d+) missing from index (\\S+)$", "Falta a linha %1 no índice %2."},
        {"^wrong # of entries in index (\\S+)$", "O índice %1 não tem o número certo de entradas."},
        {"^non-unique entry in index (\\S+)$", "O índice único %1 tem entradas repetidas."},
        {"(?i)\\bpage (\\d+)", "A página %1 do ficheiro está danificada."},
    };
    return traduzir(padroes, motor, QStringLiteral("A estrutura do ficheiro está danificada."));
}

QString messageFor(sqlite3 *db, int rc, const QString &context)
{
    // The engine's text says which table or column when it can; it is read, never shown.
    const QString motor = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    // A null db gives an empty engine text, so only the fixed wording is used.
    QString text;
    // Extended constraint codes are tested as whole values first. All other codes are chosen by
    // the primary code in their low byte, so an extended I/O or busy code gets its family's
    // message.
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE: case SQLITE_CONSTRAINT_PRIMARYKEY: case SQLITE_CONSTRAINT_ROWID:
        text = QStringLiteral("Chave duplicada: já existe um registo com essa chave.") + nomesDaRegra(motor);
        break;
    case SQLITE_CONSTRAINT_CHECK:
        text = QStringLiteral("Há um valor fora dos limites permitidos.") + nomesDaRegra(motor);
        break;
    case SQLITE_CONSTRAINT_NOTNULL:
        text = QStringLiteral("Falta um valor obrigatório.") + nomesDaRegra(motor);
        break;
    case SQLITE_CONSTRAINT_TRIGGER:
        // A rule of the schema speaks its own words (RAISE), not the engine's.
        text = motor.isEmpty() ? QStringLiteral("A operação não respeita uma regra da base de dados.") : motor;
        break;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        text = QStringLiteral("O registo está ligado a outro que não existe ou que ainda o usa.");
        break;
    default:
        switch (rc & 0xff) {
        case SQLITE_ERROR: text = erroDeSql(motor); break;
        case SQLITE_INTERNAL: text = QStringLiteral("Erro interno do motor da base de dados."); break;
        case SQLITE_PERM: text = QStringLiteral("Não tem permissão para aceder ao ficheiro da base de dados."); break;
        case SQLITE_ABORT: case SQLITE_INTERRUPT: text = QStringLiteral("A operação foi interrompida."); break;
        case SQLITE_BUSY: case SQLITE_LOCKED: text = QStringLiteral("O ficheiro está bloqueado por outro utilizador."); break;
        case SQLITE_NOMEM: text = QStringLiteral("Não há memória suficiente para a operação."); break;
        case SQLITE_READONLY: text = QStringLiteral("Não pode modificar um ficheiro só de leitura."); break;
        case SQLITE_IOERR: text = QStringLiteral("Erro de leitura ou escrita no ficheiro da base de dados."); break;
        case SQLITE_CORRUPT: case SQLITE_NOTADB:
            text = QStringLiteral("O ficheiro não é uma base de dados válida ou está danificado."); break;
        case SQLITE_FULL: text = QStringLiteral("O disco está cheio."); break;
        case SQLITE_CANTOPEN: text = QStringLiteral("Não foi possível abrir o ficheiro da base de dados."); break;
        case SQLITE_PROTOCOL: text = QStringLiteral("Não foi possível bloquear o ficheiro da base de dados."); break;
        case SQLITE_SCHEMA: text = QStringLiteral("A estrutura da base de dados mudou durante a operação."); break;
        case SQLITE_TOOBIG: text = QStringLiteral("Um valor é grande demais para a base de dados."); break;
        case SQLITE_CONSTRAINT: text = QStringLiteral("A operação não respeita uma regra da base de dados.") + nomesDaRegra(motor); break;
        case SQLITE_MISMATCH: text = QStringLiteral("Um valor não é do tipo do seu campo."); break;
        case SQLITE_NOLFS: text = QStringLiteral("O ficheiro é grande demais para este sistema."); break;
        case SQLITE_AUTH: text = QStringLiteral("Acesso à base de dados negado."); break;
        case SQLITE_MISUSE: case SQLITE_RANGE: case SQLITE_NOTFOUND:
            text = QStringLiteral("Erro interno no uso da base de dados."); break;
        // An unknown code shows its full number.
        default: text = QStringLiteral("Erro da base de dados (código %1).").arg(rc); break;
        }
        break;
    }
    // The caller's context, when given, comes first, as "context: text".
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return text;
}

} // namespace dbinternal
