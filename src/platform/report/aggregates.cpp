#include "platform/report/engine_p.h"

namespace report::engine {

void Accumulator::add(const Value &v, bool isCount, QString *error)
{
    ++count;
    if (isCount || v.isNull())
        return;
    sum = report::add(sum, v, error);
    if (min.isNull() || compare(v, min, error) < 0)
        min = v;
    if (max.isNull() || compare(v, max, error) > 0)
        max = v;
}

Value Slot::value(bool withPending, QString *error) const
{
    if (reset == Reset::All && hasFirstPass)
        return fromFirstPass;
    Accumulator a = acc;
    if (withPending && pendingSet && pendingCounts)
        a.add(pendingValue, function == AggregateCall::Function::Count, error);
    switch (function) {
    case AggregateCall::Function::Sum: return a.sum;
    case AggregateCall::Function::Count: return a.count;
    case AggregateCall::Function::Min: return a.min;
    case AggregateCall::Function::Max: return a.max;
    }
    return {};
}

} // namespace report::engine
