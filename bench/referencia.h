#pragma once
// A figure printed beside the value it had before the work that changed it and beside its limit
// (seconds), as two more counters of the benchmark.
#include <benchmark/benchmark.h>

namespace bench {

inline void referencia(benchmark::State &state, double antesS, double limiteS)
{
    state.counters["antes_s"] = antesS;
    state.counters["limite_s"] = limiteS;
}

} // namespace bench
