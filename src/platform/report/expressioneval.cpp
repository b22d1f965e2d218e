/*
 * Binds parsed expression trees to a NameResolver and evaluates them against an EvalContext.
 * Resolution rewrites Name nodes in place into Variable, Field or System nodes, so only a resolved
 * tree yields values. eval walks the tree recursively, forwarding operators to the value functions
 * and calls to callBuiltin, and reports failures through ctx.fail, which keeps only the first
 * message. MontanteForaDoIntervalo thrown by the whole-number and rounding helpers is caught once,
 * in Expression::evaluate.
 */
#include "platform/report/exprnode.h"
#include "platform/report/formatting.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace report {

namespace {

// Depth-first, stopping at the first failure; nodes rewritten before that stay rewritten.
// Expression copies share the tree through shared_ptr, so all of them see the rewrite. An
// aggregate's argument and condition are not walked here: resolveAggregate gets the whole call and
// stores its slot in n.index.
bool resolveNode(ExprNode &n, NameResolver &r, QString *error)
{
    if (n.kind == ExprNode::Kind::Name) {
        ResolvedName rn;
        if (!r.resolveName(n.qualifier, n.name, &rn, error))
            return false;
        switch (rn.kind) {
        case ResolvedName::Kind::Variable: n.kind = ExprNode::Kind::Variable; break;
        case ResolvedName::Kind::Field: n.kind = ExprNode::Kind::Field; break;
        case ResolvedName::Kind::System: n.kind = ExprNode::Kind::System; break;
        }
        n.index = rn.index;
        n.field = rn.field;
        return true;
    }
    if (n.kind == ExprNode::Kind::Aggregate)
        return r.resolveAggregate(n.aggregate, &n.index, error);
    for (auto &a : n.args)
        if (a && !resolveNode(*a, r, error))
            return false;
    return true;
}

// Preorder search that, unlike resolveNode, also enters an aggregate's argument and condition, so
// a name used only inside SUM(...) still counts.
bool anyNode(const ExprNode *n, const std::function<bool(const ExprNode &)> &pred)
{
    if (!n)
        return false;
    if (pred(*n))
        return true;
    for (const auto &a : n->args)
        if (anyNode(a.get(), pred))
            return true;
    if (n->kind == ExprNode::Kind::Aggregate)
        return anyNode(n->aggregate.argument.get(), pred) || anyNode(n->aggregate.condition.get(), pred);
    return false;
}

Value eval(const ExprNode &n, EvalContext &ctx);

// A float as a whole number, truncated or rounded half away from zero; past the 64-bit range
// (or NaN) is an error, not a wrong figure.
qint64 wholeOf(double d, bool rounded)
{
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too;
    // 2^63 itself is outside, -2^63 inside.
    if (!(d >= -0x1p63 && d < 0x1p63))
        throw MontanteForaDoIntervalo();
    // llround takes halves away from zero (2.5 to 3, -2.5 to -3); the plain cast truncates toward
    // zero (-2.7 to -2).
    return rounded ? qint64(std::llround(d)) : qint64(d);
}

qint64 wholeArgument(const Value &v)
{
    // Non-Int values are converted to double and truncated, so Copy(s, 2.9) starts at 2.
    return v.kind() == Value::Kind::Int ? v.asInt() : wholeOf(v.toDouble(), false);
}

double roundFloat(double x, qint64 decimals)
{
    if (!std::isfinite(x))
        throw MontanteForaDoIntervalo();
    // Decimals are clamped to -1..5 for Montante::fromDecimal; when it gives a value, the
    // power-of-ten path below is skipped.
    if (const auto exact = Montante::fromDecimal(x, int(std::clamp<qint64>(decimals, -1, 5))))
        return exact->toDouble();
    const double f = std::pow(10.0, double(decimals));
    if (f == 0)
        return 0; // every double is closer to zero than half of 10^-decimals
    // From 2^53 up every double is whole: nothing left to round.
    const double scaled = x * f;
    // On this path x = 1234 with decimals = -2 gives f = 0.01, scaled 12.34, rounded 12, result
    // 1200.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p53)
        return x;
    return std::round(scaled) / f;
}

Value roundValue(const Value &v, qint64 decimals, EvalContext &ctx)
{
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    // Int values are already whole, so they come back unchanged whatever decimals are asked for.
    case Value::Kind::Int: return v;
    case Value::Kind::Money:
        // Money accepts only 0 to 4 decimals; Round(m, 5) fails instead of being clamped.
        if (decimals < 0 || decimals > 4) {
            ctx.fail(QStringLiteral("Round: casas decimais fora de 0 a 4"));
            return {};
        }
        return v.asMoney().arredondado(int(decimals));
    case Value::Kind::Float: return roundFloat(v.asFloat(), decimals);
    default:
        ctx.fail(QStringLiteral("Round: o argumento não é um número"));
        return {};
    }
}

Value callBuiltin(const ExprNode &n, EvalContext &ctx)
{
    // Iif evaluates only the branch its condition picks, so errors in the other branch are never
    // reported; every other builtin evaluates all its arguments first.
    if (n.builtin == Builtin::Iif)
        return eval(*n.args[0], ctx).toBool() ? eval(*n.args[1], ctx) : eval(*n.args[2], ctx);
    std::vector<Value> a;
    a.reserve(n.args.size());
    for (const auto &arg : n.args)
        a.push_back(eval(*arg, ctx));
    switch (n.builtin) {
    case Builtin::Iif: break;
    case Builtin::FormatFloat: return formatNumber(a[0].toText(), a[1]);
    case Builtin::FormatDateTime: return formatDateTime(a[0].toText(), a[1].toDateTime());
    case Builtin::Abs:
        switch (a[0].kind()) {
        case Value::Kind::Int:
        case Value::Kind::Money: {
            QString err;
            // Only negative values are negated; a failure reported by negate goes to the context,
            // and its result is still returned.
            const Value v = a[0].isNegative() ? negate(a[0], &err) : a[0];
            if (!err.isEmpty())
                ctx.fail(err);
            return v;
        }
        case Value::Kind::Float: return std::fabs(a[0].asFloat());
        case Value::Kind::Null: return {};
        default: ctx.fail(QStringLiteral("Abs: o argumento não é um número")); return {};
        }
    case Builtin::Round: {
        if (a.size() == 1) {
            // Whole number, half away from zero.
            if (a[0].kind() == Value::Kind::Money)
                return qint64(a[0].asMoney().arredondado(0).unidades() / Montante::Escala);
            // A Float tries the exact Montante route first and falls back to llround through
            // wholeOf, which throws past the 64-bit range.
            if (a[0].kind() == Value::Kind::Float) {
                if (const auto exact = Montante::fromDecimal(a[0].asFloat(), 0))
                    return qint64(exact->unidades() / Montante::Escala);
                return wholeOf(a[0].asFloat(), true);
            }
            return roundValue(a[0], 0, ctx);
        }
        return roundValue(a[0], wholeArgument(a[1]), ctx);
    }
    case Builtin::Copy: {
        const QString s = a[0].toText();
        const qint64 start = wholeArgument(a[1]);
        const qint64 count = a.size() > 2 ? wholeArgument(a[2]) : qint64(s.size());
        // Start is 1-based: Copy('abcdef', 2, 3) gives mid(1, 3) = 'bcd'. A start below 1 or past
        // the end, or a count of zero or less, gives an empty text.
        if (start < 1 || start > s.size() || count <= 0)
            return QString();
        return s.mid(int(start - 1), int(std::min<qint64>(count, s.size())));
    }
    case Builtin::Length: return qint64(a[0].toText().size());
    case Builtin::Trim: return a[0].toText().trimmed();
    case Builtin::UpperCase: return a[0].toText().toUpper();
    }
    return {};
}

Value eval(const ExprNode &n, EvalContext &ctx)
{
    QString err;
    switch (n.kind) {
    case ExprNode::Kind::Literal: return n.literal;
    // A Name node here means resolve was never called or failed; evaluation records that and
    // yields Null.
    case ExprNode::Kind::Name:
        ctx.fail(QStringLiteral("Nome por resolver: %1").arg(n.name));
        return {};
    case ExprNode::Kind::Variable: return ctx.variable(n.index);
    case ExprNode::Kind::Field: return ctx.field(n.index, n.field);
    case ExprNode::Kind::System: return ctx.system(SystemField(n.index));
    case ExprNode::Kind::Aggregate: return ctx.aggregate(n.index);
    case ExprNode::Kind::Not: return !eval(*n.args[0], ctx).toBool();
    // && and || short-circuit, so the right operand is skipped once the left decides the result.
    case ExprNode::Kind::And: return eval(*n.args[0], ctx).toBool() && eval(*n.args[1], ctx).toBool();
    case ExprNode::Kind::Or: return eval(*n.args[0], ctx).toBool() || eval(*n.args[1], ctx).toBool();
    case ExprNode::Kind::Call: return callBuiltin(n, ctx);
    case ExprNode::Kind::Negate: {
        const Value v = negate(eval(*n.args[0], ctx), &err);
        if (!err.isEmpty())
            ctx.fail(err);
        return v;
    }
    // Both operands are always evaluated, left first; an error from the value operation is
    // recorded and turns the result into Null.
    case ExprNode::Kind::Binary: {
        const Value a = eval(*n.args[0], ctx);
        const Value b = eval(*n.args[1], ctx);
        Value r;
        switch (n.op) {
        case ExprNode::BinOp::Add: r = add(a, b, &err); break;
        case ExprNode::BinOp::Sub: r = subtract(a, b, &err); break;
        case ExprNode::BinOp::Mul: r = multiply(a, b, &err); break;
        case ExprNode::BinOp::Div: r = divide(a, b, &err); break;
        case ExprNode::BinOp::IntDiv: r = intDivide(a, b, &err); break;
        case ExprNode::BinOp::Mod: r = modulo(a, b, &err); break;
        case ExprNode::BinOp::Eq: r = compare(a, b, &err) == 0; break;
        case ExprNode::BinOp::Ne: r = compare(a, b, &err) != 0; break;
        case ExprNode::BinOp::Lt: r = compare(a, b, &err) < 0; break;
        case ExprNode::BinOp::Gt: r = compare(a, b, &err) > 0; break;
        case ExprNode::BinOp::Le: r = compare(a, b, &err) <= 0; break;
        case ExprNode::BinOp::Ge: r = compare(a, b, &err) >= 0; break;
        }
        if (!err.isEmpty()) {
            ctx.fail(err);
            return {};
        }
        return r;
    }
    }
    return {};
}

} // namespace

bool Expression::resolve(NameResolver &resolver, QString *error)
{
    return !root_ || resolveNode(*root_, resolver, error);
}

Value Expression::evaluate(EvalContext &ctx) const
{
    if (!root_)
        return {};
    // Exceptions thrown deep in the recursion end here and become the context's error and a Null
    // result.
    try {
        return eval(*root_, ctx);
    } catch (const MontanteForaDoIntervalo &e) {
        ctx.fail(QString::fromUtf8(e.what()));
        return {};
    }
}

bool Expression::usesSystem(SystemField which) const
{
    // Unresolved bare names are also matched against the SystemField spelling, so this works
    // before resolve; the names table follows the enum order.
    return anyNode(root_.get(), [which](const ExprNode &n) {
        if (n.kind == ExprNode::Kind::System)
            return n.index == int(which);
        if (n.kind == ExprNode::Kind::Name && n.qualifier.isEmpty()) {
            static const char *names[] = {"Page", "TotalPages", "Date", "Time", "Line"};
            return n.name.compare(QLatin1String(names[int(which)]), Qt::CaseInsensitive) == 0;
        }
        return false;
    });
}

bool Expression::usesAggregate() const
{
    return anyNode(root_.get(), [](const ExprNode &n) { return n.kind == ExprNode::Kind::Aggregate; });
}

bool Expression::usesAggregateMode(const QString &mode) const
{
    return anyNode(root_.get(), [&mode](const ExprNode &n) {
        // The mode is compared exactly; the parser stores it lowercased, with empty meaning the
        // default.
        return n.kind == ExprNode::Kind::Aggregate && n.aggregate.mode == mode;
    });
}

std::vector<int> Expression::variablesRead() const
{
    std::vector<int> out;
    // Iterative walk over args only, so an aggregate's argument and condition are skipped; an
    // index repeats when a variable is read more than once, and an unresolved tree gives none.
    std::vector<const ExprNode *> todo{root_.get()};
    while (!todo.empty()) {
        const ExprNode *n = todo.back();
        todo.pop_back();
        if (!n)
            continue;
        if (n->kind == ExprNode::Kind::Variable)
            out.push_back(n->index);
        for (const auto &a : n->args)
            todo.push_back(a.get());
    }
    return out;
}

} // namespace report
