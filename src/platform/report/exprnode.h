#pragma once
// The parsed form of an expression; private to the expression code.
#include "platform/report/expression.h"

namespace report {

enum class Builtin { Iif, FormatFloat, FormatDateTime, Abs, Round, Copy, Length, Trim, UpperCase };

struct ExprNode {
    enum class Kind { Literal, Name, Variable, Field, System, Negate, Not, And, Or, Binary, Call, Aggregate };
    enum class BinOp { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge };

    Kind kind = Kind::Literal;
    Value literal;
    QString qualifier, name; // for Name
    int index = -1, field = -1;
    BinOp op = BinOp::Add;
    Builtin builtin = Builtin::Iif;
    AggregateCall aggregate;
    std::vector<std::shared_ptr<ExprNode>> args;
};

} // namespace report
