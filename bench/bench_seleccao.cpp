// A full company selection (the company-year file opened, its cursors, the choice written, the
// journal placed on the chosen period's last line) of a year whose journal holds 1,000,000 lines.
// Limit: median under 1 s.
#include "bench_db_diario.h"
#include "pastaprograma.h"

#include "core/app/tid.h"
#include "core/data/abertura.h"
#include "core/data/sessaofirma.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/tdm.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// A program folder whose company 1, year 2024, is the benchmark journal, the common tables open.
struct Programa : PastaPrograma {
    bool ok = false;

    Programa()
    {
        const QString journal = journalFile();
        if (!DM)
            return;
        QDir().mkpath(pasta.filePath(QStringLiteral("UserDB/001")));
        QFile::link(journal, DM->Caminho(TDM::NomeFicheiroFirma(1, 2024)));
        if (!OpenComunTables(SessaoFirma::Actual()))
            return;
        DM->DatabaseComum.execSQL(QStringLiteral("INSERT INTO Firmas (FirNumero, FirAnoCorr, FirMesCorr, FirNome, FirContrib) "
                                                 "VALUES (1, 2024, 0, 'Firma do ensaio', 500000000)"), DbValues{});
        DM->DatabaseComum.execSQL(QStringLiteral("INSERT INTO FirmasControl (FNumero, FAno, FMes, FApagada) VALUES (1, 2024, 0, 0)"),
                                  DbValues{});
        DM->tbFirmas->refresh();
        DM->tbFirCtr->refresh();
        ok = DM->tbFirmas->findKey(DbValue(1));
    }
};

void BM_SeleccionarFirma_1M(benchmark::State &state)
{
    Programa p;
    if (!p.ok) {
        state.SkipWithError("program folder not ready");
        return;
    }
    TSeleccaoFirma sel(SessaoFirma::Actual());
    std::vector<double> ms;
    int periodo = 0;
    for (auto _ : state) {
        // Each round opens the file afresh, as choosing another company-year does.
        DM->DatabaseFirma.close();
        periodo = periodo % 12 + 1;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = sel.SeleccionarFirma(periodo, false);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok || DM->tbPlaMov->fieldByName(QStringLiteral("MovMes")).asInteger() != periodo)
            state.SkipWithError("selection failed or journal misplaced");
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const double mediana = ms[ms.size() / 2];
    state.counters["median_ms"] = mediana;
    std::fprintf(stderr, "company selection of a year of 1,000,000 journal lines (median of %d): %.1f ms, best %.1f ms "
                 "(limit 1000 ms)%s\n",
                 int(ms.size()), mediana, ms.front(), mediana < 1000 ? "" : "  OVER THE LIMIT");
}
BENCHMARK(BM_SeleccionarFirma_1M)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
