// SAF-T invoicing import: 20,000 invoices integrated into an empty copy of the posting
// benchmark's year; the summary line after the benchmarks.
#include "bench_saftimport_integrar.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("SAF-T invoicing, 20,000 invoices: integrated %.0f ms\n", bench::saftIntegradoMs);
    return 0;
}
