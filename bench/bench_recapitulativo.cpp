// The recapitulative map of customers and suppliers on the listing benchmarks' year of a million
// journal lines: the default map from the work table's walk to the written PDF.
#include "bench_listagens_ano.h"

#include "platform/db/tdatabase.h"
#include "reports/recapitulativo/maparecapitulativo.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

void BM_MapaRecapitulativo(benchmark::State &state)
{
    TDatabase &db = bench::anoListagens();
    // The generated lines are all described "Documento"; any journal, as the shipped settings.
    TListasRecapitulativo listas;
    listas.cliDescritivos = listas.forDescritivos = {QStringLiteral("DOCUMENTO")};
    listas.cliDiariosTodos = listas.forDiariosTodos = true;
    const TOpcoesRecapitulativo o;
    TPedidoListagem p;
    p.ficheiroSQL = QStringLiteral("System/SQL/MapaRecapitulativo.sql");
    p.modelo = QStringLiteral("System/Reports/MapaRecapitulativo.fr3");
    p.variaveis = {{QStringLiteral("ExtractosDeContas"), false},
                   {QStringLiteral("ValorLimite"), QVariant::fromValue(o.valorLimite)},
                   {QStringLiteral("AnoDoMapa"), 2026}};
    qint64 ms = 0, tabelaMs = 0;
    bench::Tempos t;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        if (!ConstruirTabelaRecapitulativo(db, o, listas, &erro))
            qFatal("%s", qPrintable(erro));
        tabelaMs = relogio.elapsed();
        t = bench::imprimirListagem(p, true);
        ms = relogio.elapsed();
    }
    state.counters["paginas"] = t.paginas;
    std::printf("recapitulative map over %lld journal lines: %lld ms (before 3700 ms, limit 1000 ms); its work table %lld ms\n",
                static_cast<long long>(bench::LinhasListagens), static_cast<long long>(ms), static_cast<long long>(tabelaMs));
}

} // namespace

BENCHMARK(BM_MapaRecapitulativo)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::correrComPdf(argc, argv); }
