#pragma once
// Expressions of report templates.
//
//   literals      12  3.5  'text with '' doubled'  true  false  null
//   names         Page  FirmaNome  "Titulo do Mapa"  frxMapas.Conta  frxMapas."Descrição"
//   operators     + - * / div mod   = <> < > <= >=   and or not   (text + text concatenates)
//   functions     IIF FormatFloat FormatDateTime Abs Round Copy Length Trim UpperCase
//   aggregates    SUM(expr [, band [, condition [, mode]]])   MIN, MAX alike
//                 COUNT([band [, condition [, mode]]])
//                 mode: '' (by where the object sits), 'running', 'page', 'carried', 'all'
//
// Names are case-insensitive. An expression is parsed once, then bound to a report's variables,
// fields and aggregates by a NameResolver, then evaluated as often as needed.
#include "platform/report/value.h"

#include <QString>

#include <memory>
#include <vector>

namespace report {

struct ExprNode;

enum class SystemField { Page, TotalPages, Date, Time, Line };

struct ResolvedName {
    enum class Kind { Variable, Field, System } kind = Kind::Variable;
    int index = -1; // variable index, dataset index or SystemField
    int field = -1; // field index within the dataset
};

class Expression;

struct AggregateCall {
    enum class Function { Sum, Count, Min, Max } function = Function::Sum;
    std::shared_ptr<ExprNode> argument;  // null for COUNT
    std::shared_ptr<ExprNode> condition; // null when every row counts
    QString band;                        // empty: the band the placement implies
    QString mode;
};

class NameResolver {
public:
    virtual ~NameResolver() = default;
    // `qualifier` is the dataset name of "ds.field", empty for a bare name.
    virtual bool resolveName(const QString &qualifier, const QString &name, ResolvedName *out, QString *error) = 0;
    // Registers an aggregate and gives its slot; resolves the call's own expressions itself.
    virtual bool resolveAggregate(const AggregateCall &call, int *slot, QString *error) = 0;
};

class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value variable(int index) = 0;
    virtual Value field(int dataset, int field) = 0;
    virtual Value system(SystemField which) = 0;
    virtual Value aggregate(int slot) = 0;

    void fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
    }
    QString error; // first evaluation error, empty when all went well
};

class Expression {
public:
    Expression() = default;
    // An empty or blank text gives an empty expression (isEmpty). On a syntax error returns an
    // empty expression and sets `error` with the position.
    static Expression parse(const QString &text, QString *error);
    static Expression fromNode(std::shared_ptr<ExprNode> node);

    bool isEmpty() const { return !root_; }
    bool resolve(NameResolver &resolver, QString *error);
    // An empty expression evaluates to Null.
    Value evaluate(EvalContext &ctx) const;

    // True when the expression names one of these (case-insensitive), at any depth.
    bool usesSystem(SystemField which) const;
    bool usesAggregate() const;
    bool usesAggregateMode(const QString &mode) const;
    // The variables (by index) a resolved expression reads when evaluated; those read only by
    // the rows an aggregate adds up are not among them.
    std::vector<int> variablesRead() const;

private:
    std::shared_ptr<ExprNode> root_;
};

// Text with [expression] parts: "Página [Page] de [TotalPages]". "[[" gives a literal "[".
class TextTemplate {
public:
    static TextTemplate parse(const QString &text, QString *error);

    bool resolve(NameResolver &resolver, QString *error);
    bool isConstant() const { return expressions_.empty(); }
    // The whole text is one expression and nothing else (its value may be exported as a number).
    bool isSingleExpression() const { return parts_.size() == 1 && parts_[0].expression >= 0; }
    const std::vector<Expression> &expressions() const { return expressions_; }

    // Each expression's value goes through `format` (a function taking a Value, giving a QString).
    template <typename Format>
    QString render(EvalContext &ctx, Format &&format, Value *single = nullptr) const
    {
        QString out;
        for (const Part &p : parts_) {
            if (p.expression < 0) {
                out += p.literal;
                continue;
            }
            const Value v = expressions_[p.expression].evaluate(ctx);
            if (single)
                *single = v;
            out += format(v);
        }
        return out;
    }

private:
    struct Part {
        QString literal;
        int expression = -1;
    };
    std::vector<Part> parts_;
    std::vector<Expression> expressions_;
};

// 'text' with every inner quote doubled: how text values are handed to the engine as expressions.
QString quotedLiteral(const QString &text);

} // namespace report
