// The listings on the posting benchmark's year of a million lines: the general trial balance of
// every account to period 14 from the query to the written PDF, one customer's statement for the
// year, and one month's journal (two passes) made and written.
#include "bench_listagens_ano.h"

#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "platform/db/db.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/expression.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportmodel.h"
#include "reports/listagens/mapabalancetes.h"
#include "reports/listagens/mapadiarios.h"
#include "reports/listagens/mapaextractos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using bench::Tempos;

void medir(benchmark::State &state, const TPedidoListagem &p, bool escrever)
{
    bench::anoListagens();
    Tempos t;
    for (auto _ : state)
        t = bench::imprimirListagem(p, escrever);
    state.counters["gerar_s"] = t.gerar;
    state.counters["pdf_s"] = t.pdf;
    state.counters["paginas"] = t.paginas;
}

void BM_BalanceteGeral(benchmark::State &state)
{
    TOpcoesBalancete o;
    o.nivel = 3;
    o.mesItem = 14;
    o.ano = 2026;
    medir(state, PedidoBalancete(o), true);
}

void BM_ExtractoCliente(benchmark::State &state)
{
    TOpcoesExtracto o;
    o.contaIni = o.contaFim = QStringLiteral("21110001");
    o.ano = 2026;
    medir(state, PedidoExtracto(o), true);
}

void BM_DiarioMes(benchmark::State &state)
{
    TOpcoesDiario o;
    o.ordem = 2;
    o.diaIni = 1;
    o.mesIni = o.mesFim = 6;
    o.diaFim = 30;
    o.ano = 2026;
    medir(state, PedidoDiario(o), true);
}

} // namespace

BENCHMARK(BM_BalanceteGeral)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractoCliente)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiarioMes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::correrComPdf(argc, argv); }
