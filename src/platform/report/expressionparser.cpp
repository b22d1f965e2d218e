/*
 * Turns expression text into an ExprNode tree with a recursive-descent parser that looks one token
 * ahead, and splits template text into literal and bracketed expression parts. advance() scans the
 * next token from s_ into tok_; the parse methods, one per precedence level from or down to
 * primaries, consume it and build nodes. Errors are sticky: the first message, with the 1-based
 * position of the current token, is kept in error_, later steps return early, and parseAll then
 * gives null. Depth and node counters bound the work, so a damaged template ends in a message.
 */
#include "platform/report/exprnode.h"

#include <QHash>

namespace report {

namespace {

// number holds an Int or Float Value for Number tokens; pos is the 0-based offset where the token
// starts, or the text length at the end.
struct Token {
    enum class Type { End, Number, String, Name, QuotedName, Punct } type = Type::End;
    QString text;
    Value number;
    int pos = 0;
};

bool isNameStart(QChar c) { return c.isLetter() || c == '_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

class Parser {
public:
    // The first token is read at once; s_ is a reference, so the text must outlive the parser.
    explicit Parser(const QString &text) : s_(text) { advance(); }

    std::shared_ptr<ExprNode> parseAll()
    {
        auto n = parseOr();
        // Anything left after a full expression is an error: '1 2' stops at the '2'.
        if (ok() && tok_.type != Token::Type::End)
            fail(QStringLiteral("símbolo inesperado \"%1\"").arg(tok_.text));
        return ok() ? n : nullptr;
    }
    QString error() const { return error_; }

private:
    // A damaged template must not nest or chain deep enough to exhaust the stack, here or when
    // the tree is evaluated and freed.
    static constexpr int kMaxDepth = 300; // about a hundred parentheses
    // Counted in node(); going past it sets the error but the node is still built, and the whole
    // tree is then discarded.
    static constexpr int kMaxNodes = 5000;
    // Entered by parseOr, parseNot and parseUnary; a parenthesised operand passes through all
    // three, so each parenthesis costs three levels. The destructor undoes the count on every
    // return path, early ones included.
    struct Nesting {
        Parser &p;
        explicit Nesting(Parser &parser) : p(parser)
        {
            if (++p.depth_ > kMaxDepth)
                p.fail(QStringLiteral("expressão demasiado complexa"));
        }
        ~Nesting() { --p.depth_; }
    };

    bool ok() const { return error_.isEmpty(); }
    // The position is that of the current token, so a caller that wants to point elsewhere sets
    // tok_.pos first.
    void fail(const QString &m)
    {
        if (error_.isEmpty())
            error_ = QStringLiteral("%1 (posição %2)").arg(m).arg(tok_.pos + 1);
    }

    void advance()
    {
        const int n = s_.size();
        while (p_ < n && s_.at(p_).isSpace())
            ++p_;
        tok_ = Token();
        tok_.pos = p_;
        if (p_ >= n)
            return;
        const QChar c = s_.at(p_);
        // Digits with an optional fraction: '12.5' is one Float, but '12.' and '.5' split around a
        // '.' punctuation token, and there is no exponent form.
        if (c.isDigit()) {
            int e = p_;
            while (e < n && s_.at(e).isDigit())
                ++e;
            bool isFloat = false;
            if (e + 1 < n && s_.at(e) == '.' && s_.at(e + 1).isDigit()) {
                isFloat = true;
                ++e;
                while (e < n && s_.at(e).isDigit())
                    ++e;
            }
            tok_.type = Token::Type::Number;
            tok_.text = s_.mid(p_, e - p_);
            bool good = false;
            if (isFloat) {
                tok_.number = tok_.text.toDouble(&good);
            } else {
                // An integer too large for 64 bits falls back to a Float instead of failing.
                tok_.number = tok_.text.toLongLong(&good);
                if (!good)
                    tok_.number = tok_.text.toDouble(&good);
            }
            p_ = e;
            return;
        }
        if (c == '\'' || c == '"') {
            QString text;
            int i = p_ + 1;
            bool closed = false;
            // A doubled quote of the same kind stands for one: 'it''s' reads as it's. Single
            // quotes give text, double quotes a quoted name.
            while (i < n) {
                if (s_.at(i) == c) {
                    if (i + 1 < n && s_.at(i + 1) == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text += s_.at(i++);
            }
            if (!closed) {
                fail(c == '\'' ? QStringLiteral("texto sem aspa final") : QStringLiteral("nome sem aspas finais"));
                // An unclosed quote fails and jumps to the end, so no later token is read.
                p_ = n;
                return;
            }
            tok_.type = c == '\'' ? Token::Type::String : Token::Type::QuotedName;
            tok_.text = text;
            p_ = i;
            return;
        }
        if (isNameStart(c)) {
            int e = p_;
            while (e < n && isNameChar(s_.at(e)))
                ++e;
            tok_.type = Token::Type::Name;
            tok_.text = s_.mid(p_, e - p_);
            p_ = e;
            return;
        }
        static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        // Two-character operators are tried first, so '<=' is not read as '<' then '='.
        for (const QString &t : twoChar) {
            if (s_.mid(p_, 2) == t) {
                tok_.type = Token::Type::Punct;
                tok_.text = t;
                p_ += 2;
                return;
            }
        }
        if (QStringLiteral("()+-*/=<>,.").contains(c)) {
            tok_.type = Token::Type::Punct;
            tok_.text = c;
            ++p_;
            return;
        }
        fail(QStringLiteral("carácter inválido \"%1\"").arg(c));
        p_ = n;
    }

    bool isPunct(const char *t) const { return tok_.type == Token::Type::Punct && tok_.text == QLatin1String(t); }
    bool isKeyword(const char *k) const
    {
        return tok_.type == Token::Type::Name && tok_.text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }
    bool expect(const char *t)
    {
        if (!isPunct(t)) {
            fail(QStringLiteral("falta \"%1\"").arg(QLatin1String(t)));
            return false;
        }
        advance();
        return true;
    }

    std::shared_ptr<ExprNode> node(ExprNode::Kind k)
    {
        if (++nodes_ > kMaxNodes)
            fail(QStringLiteral("expressão demasiado complexa"));
        auto n = std::make_shared<ExprNode>();
        n->kind = k;
        return n;
    }
    std::shared_ptr<ExprNode> binary(ExprNode::Kind k, std::shared_ptr<ExprNode> a, std::shared_ptr<ExprNode> b)
    {
        auto n = node(k);
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // Left-associative, with or binding looser than and: 'a or b and c' parses as a or (b and c).
    std::shared_ptr<ExprNode> parseOr()
    {
        const Nesting nesting(*this);
        if (!ok())
            return nullptr;
        auto left = parseAnd();
        while (ok() && isKeyword("or")) {
            advance();
            left = binary(ExprNode::Kind::Or, left, parseAnd());
        }
        return left;
    }
    std::shared_ptr<ExprNode> parseAnd()
    {
        auto left = parseNot();
        while (ok() && isKeyword("and")) {
            advance();
            left = binary(ExprNode::Kind::And, left, parseNot());
        }
        return left;
    }
    std::shared_ptr<ExprNode> parseNot()
    {
        const Nesting nesting(*this);
        if (!ok())
            return nullptr;
        // not binds looser than comparisons, so 'not a = b' is not (a = b); it may repeat, as in
        // 'not not x'.
        if (isKeyword("not")) {
            advance();
            auto n = node(ExprNode::Kind::Not);
            n->args = {parseNot()};
            return n;
        }
        return parseComparison();
    }
    std::shared_ptr<ExprNode> parseComparison()
    {
        auto left = parseAdditive();
        static const QHash<QString, ExprNode::BinOp> ops = {
            {QStringLiteral("="), ExprNode::BinOp::Eq},  {QStringLiteral("<>"), ExprNode::BinOp::Ne},
            {QStringLiteral("<"), ExprNode::BinOp::Lt},  {QStringLiteral(">"), ExprNode::BinOp::Gt},
            {QStringLiteral("<="), ExprNode::BinOp::Le}, {QStringLiteral(">="), ExprNode::BinOp::Ge}};
        // Only one comparison per level: in 'a < b < c' the second '<' is left over and reported
        // as an unexpected symbol or a missing ')'.
        if (ok() && tok_.type == Token::Type::Punct && ops.contains(tok_.text)) {
            // The node is built with an empty right side so that op is read from the operator
            // token before advance() moves past it.
            auto n = binary(ExprNode::Kind::Binary, left, nullptr);
            n->op = ops.value(tok_.text);
            advance();
            n->args[1] = parseAdditive();
            return n;
        }
        return left;
    }
    std::shared_ptr<ExprNode> parseAdditive()
    {
        auto left = parseMultiplicative();
        // Left-associative: '10 - 3 - 2' builds (10 - 3) - 2 = 5.
        while (ok() && (isPunct("+") || isPunct("-"))) {
            auto n = binary(ExprNode::Kind::Binary, left, nullptr);
            n->op = isPunct("+") ? ExprNode::BinOp::Add : ExprNode::BinOp::Sub;
            advance();
            n->args[1] = parseMultiplicative();
            left = n;
        }
        return left;
    }
    std::shared_ptr<ExprNode> parseMultiplicative()
    {
        auto left = parseUnary();
        while (ok()) {
            ExprNode::BinOp op;
            // div and mod are keywords, matched in any case, at the same level as * and /.
            if (isPunct("*")) op = ExprNode::BinOp::Mul;
            else if (isPunct("/")) op = ExprNode::BinOp::Div;
            else if (isKeyword("div")) op = ExprNode::BinOp::IntDiv;
            else if (isKeyword("mod")) op = ExprNode::BinOp::Mod;
            else break;
            advance();
            auto n = binary(ExprNode::Kind::Binary, left, parseUnary());
            n->op = op;
            left = n;
        }
        return left;
    }
    std::shared_ptr<ExprNode> parseUnary()
    {
        const Nesting nesting(*this);
        if (!ok())
            return nullptr;
        // Unary minus binds tighter than *: '-2 * 3' is (-2) * 3. A leading '+' is dropped without
        // a node.
        if (isPunct("-")) {
            advance();
            auto n = node(ExprNode::Kind::Negate);
            n->args = {parseUnary()};
            return n;
        }
        if (isPunct("+")) {
            advance();
            return parseUnary();
        }
        return parsePrimary();
    }

    std::shared_ptr<ExprNode> literal(const Value &v)
    {
        auto n = node(ExprNode::Kind::Literal);
        // The value is copied before advance(), because v may refer to tok_.number or tok_.text,
        // which advance() replaces.
        n->literal = v;
        advance();
        return n;
    }

    std::shared_ptr<ExprNode> parsePrimary()
    {
        if (!ok())
            return nullptr;
        switch (tok_.type) {
        case Token::Type::Number: return literal(tok_.number);
        case Token::Type::String: return literal(tok_.text);
        case Token::Type::End:
            fail(QStringLiteral("expressão incompleta"));
            return nullptr;
        case Token::Type::Punct:
            // Parentheses restart at the lowest precedence; '()' with nothing inside fails at the
            // ')'.
            if (isPunct("(")) {
                advance();
                auto n = parseOr();
                expect(")");
                return n;
            }
            fail(QStringLiteral("símbolo inesperado \"%1\"").arg(tok_.text));
            return nullptr;
        case Token::Type::Name:
            // true, false and null are recognised in any case; other Name tokens fall through to
            // become a name or a call.
            if (isKeyword("true")) return literal(true);
            if (isKeyword("false")) return literal(false);
            if (isKeyword("null")) return literal(Value());
            [[fallthrough]];
        case Token::Type::QuotedName:
            break;
        }
        const bool quoted = tok_.type == Token::Type::QuotedName;
        const QString first = tok_.text;
        advance();
        // Only a bare name followed by '(' is a call; a quoted name never is.
        if (!quoted && isPunct("("))
            return parseCall(first);
        auto n = node(ExprNode::Kind::Name);
        n->name = first;
        // In 'ds.field' the first part becomes the qualifier; either part may be quoted.
        if (isPunct(".")) {
            advance();
            if (tok_.type != Token::Type::Name && tok_.type != Token::Type::QuotedName) {
                fail(QStringLiteral("falta o nome do campo"));
                return nullptr;
            }
            n->qualifier = first;
            n->name = tok_.text;
            advance();
        }
        return n;
    }

    std::vector<std::shared_ptr<ExprNode>> parseArgs()
    {
        std::vector<std::shared_ptr<ExprNode>> args;
        // Called with '(' as the current token; an empty list is accepted here and the arity is
        // checked by the caller.
        advance(); // "("
        if (isPunct(")")) {
            advance();
            return args;
        }
        // After an error the loop ends and the partial list is returned for the caller to discard.
        while (ok()) {
            args.push_back(parseOr());
            if (isPunct(",")) {
                advance();
                continue;
            }
            expect(")");
            break;
        }
        return args;
    }

    std::shared_ptr<ExprNode> parseCall(const QString &name)
    {
        static const QHash<QString, std::pair<Builtin, std::pair<int, int>>> builtins = {
            {QStringLiteral("iif"), {Builtin::Iif, {3, 3}}},
            {QStringLiteral("formatfloat"), {Builtin::FormatFloat, {2, 2}}},
            {QStringLiteral("formatdatetime"), {Builtin::FormatDateTime, {2, 2}}},
            {QStringLiteral("abs"), {Builtin::Abs, {1, 1}}},
            {QStringLiteral("round"), {Builtin::Round, {1, 2}}},
            {QStringLiteral("copy"), {Builtin::Copy, {2, 3}}},
            {QStringLiteral("length"), {Builtin::Length, {1, 1}}},
            {QStringLiteral("trim"), {Builtin::Trim, {1, 1}}},
            {QStringLiteral("uppercase"), {Builtin::UpperCase, {1, 1}}},
        };
        static const QHash<QString, AggregateCall::Function> aggregates = {
            {QStringLiteral("sum"), AggregateCall::Function::Sum},
            {QStringLiteral("count"), AggregateCall::Function::Count},
            {QStringLiteral("min"), AggregateCall::Function::Min},
            {QStringLiteral("max"), AggregateCall::Function::Max},
        };
        const QString key = name.toLower();
        // at is the position of the '(' token, so argument errors point at the call rather than
        // where parsing stopped.
        const int at = tok_.pos;
        // Aggregates are looked up before builtins, both by the lowercased name, so SUM, Sum and
        // sum are the same.
        if (aggregates.contains(key))
            return parseAggregate(aggregates.value(key), name);
        if (!builtins.contains(key)) {
            fail(QStringLiteral("função desconhecida \"%1\"").arg(name));
            return nullptr;
        }
        const auto [builtin, arity] = builtins.value(key);
        auto n = node(ExprNode::Kind::Call);
        n->builtin = builtin;
        n->name = name;
        n->args = parseArgs();
        // Arity is checked only after all arguments parse: Round(1, 2, 3) fails at the position of
        // its '('.
        if (ok() && (int(n->args.size()) < arity.first || int(n->args.size()) > arity.second)) {
            tok_.pos = at;
            fail(QStringLiteral("número errado de argumentos em %1").arg(name));
        }
        return n;
    }

    // The band argument is a plain band name (or a text with it); the mode a text literal.
    std::shared_ptr<ExprNode> parseAggregate(AggregateCall::Function f, const QString &name)
    {
        auto n = node(ExprNode::Kind::Aggregate);
        n->name = name;
        n->aggregate.function = f;
        const int at = tok_.pos;
        auto args = parseArgs();
        if (!ok())
            return nullptr;
        // Arguments are taken in order: the expression (not for COUNT), then band, condition and
        // mode, each optional from the band on, so COUNT() uses every default.
        size_t i = 0;
        const bool count = f == AggregateCall::Function::Count;
        if (!count) {
            if (args.empty()) {
                tok_.pos = at;
                fail(QStringLiteral("%1 precisa de uma expressão").arg(name));
                return nullptr;
            }
            n->aggregate.argument = args[i++];
        }
        if (i < args.size()) {
            const auto &b = args[i++];
            // The band is kept only as text, from a bare name or a text literal: SUM(x,
            // MasterData) and SUM(x, 'MasterData') give the same band, and the name node is never
            // resolved.
            if (b->kind == ExprNode::Kind::Name && b->qualifier.isEmpty())
                n->aggregate.band = b->name;
            else if (b->kind == ExprNode::Kind::Literal && b->literal.isText())
                n->aggregate.band = b->literal.asText();
            else {
                tok_.pos = at;
                fail(QStringLiteral("o segundo argumento de %1 é o nome de uma banda").arg(name));
                return nullptr;
            }
        }
        if (i < args.size())
            n->aggregate.condition = args[i++];
        if (i < args.size()) {
            const auto &m = args[i++];
            static const QStringList modes = {QString(), QStringLiteral("running"), QStringLiteral("page"),
                                              QStringLiteral("carried"), QStringLiteral("all")};
            // Modes are stored lowercased, and empty text is accepted. COUNT(Detail, Valor > 0,
            // 'Page') stores band Detail, the condition and mode page.
            if (m->kind != ExprNode::Kind::Literal || !m->literal.isText()
                || !modes.contains(m->literal.asText().toLower())) {
                tok_.pos = at;
                fail(QStringLiteral("modo de %1 inválido (running, page, carried ou all)").arg(name));
                return nullptr;
            }
            n->aggregate.mode = m->literal.asText().toLower();
        }
        // A fifth argument, or a fourth for COUNT, is rejected.
        if (i < args.size()) {
            tok_.pos = at;
            fail(QStringLiteral("número errado de argumentos em %1").arg(name));
            return nullptr;
        }
        return n;
    }

    const QString &s_;
    int depth_ = 0;
    int nodes_ = 0;
    int p_ = 0;
    Token tok_;
    QString error_;
};

} // namespace

Expression Expression::parse(const QString &text, QString *error)
{
    // Blank text gives an empty expression and leaves error untouched; TextTemplate::parse passes
    // a fresh string and treats a non-empty one as failure.
    if (text.trimmed().isEmpty())
        return {};
    Parser p(text);
    auto root = p.parseAll();
    if (!root) {
        if (error)
            *error = p.error();
        return {};
    }
    return fromNode(std::move(root));
}

Expression Expression::fromNode(std::shared_ptr<ExprNode> node)
{
    // The node is wrapped without copying the tree, so expressions made from the same node share
    // it, along with the rewrites of resolve.
    Expression e;
    e.root_ = std::move(node);
    return e;
}

TextTemplate TextTemplate::parse(const QString &text, QString *error)
{
    TextTemplate t;
    QString literal;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != '[') {
            literal += c;
            ++i;
            continue;
        }
        // '[[' is the only escape; a lone ']' outside brackets stays plain text.
        if (i + 1 < n && text.at(i + 1) == '[') {
            literal += '[';
            i += 2;
            continue;
        }
        // Find the matching "]", skipping quoted texts and names and nested brackets.
        int depth = 0, j = i;
        QChar quote;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == '\'' || d == '"') {
                quote = d;
            } else if (d == '[') {
                ++depth;
            } else if (d == ']' && --depth == 0) {
                break;
            }
        }
        // An unclosed bracket fails the whole template with the 1-based position of its '['.
        if (j >= n) {
            if (error)
                *error = QStringLiteral("falta \"]\" depois da posição %1").arg(i + 1);
            return {};
        }
        QString err;
        Expression e = Expression::parse(text.mid(i + 1, j - i - 1), &err);
        // A parse error in any part empties the whole template, and its message is prefixed with
        // the bracketed text.
        if (!err.isEmpty()) {
            if (error)
                *error = QStringLiteral("[%1]: %2").arg(text.mid(i + 1, j - i - 1), err);
            return {};
        }
        // The pending literal is flushed even for empty brackets, so 'a[]b' yields two literal
        // parts and no expression.
        if (!literal.isEmpty())
            t.parts_.push_back({literal, -1});
        literal.clear();
        if (!e.isEmpty()) {
            t.parts_.push_back({QString(), int(t.expressions_.size())});
            t.expressions_.push_back(std::move(e));
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.parts_.push_back({literal, -1});
    return t;
}

bool TextTemplate::resolve(NameResolver &resolver, QString *error)
{
    // Stops at the first expression that fails; earlier ones stay resolved.
    for (Expression &e : expressions_)
        if (!e.resolve(resolver, error))
            return false;
    return true;
}

QString quotedLiteral(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    // Matches the tokenizer's rule: it's becomes 'it''s', which parses back to the same text.
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace report
