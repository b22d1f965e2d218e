// The taxonomy assignment over a general chart of 20,000 accounts (the template's chart and
// generated customers, suppliers and expense accounts), in each framework. Limit: median under 2 s.
#include "bookkeeping/tables/taxonomias.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int Contas = 20000;

// A copy of the company template with its chart filled up to `Contas` accounts.
bool prepararFicheiro(const QString &destino)
{
    if (!QFile::copy(QStringLiteral(CALV_PROGRAM_DIR "/System/Data/Std_SNC_Firma000.abs"), destino))
        return false;
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    TDatabase db(destino);
    db.open();
    const int existentes = int(db.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER")).toInt64());
    TTransaction tr(db);
    TStatement ins(db, QByteArrayLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes, PlaTaxoType, PlaTaxoCode) VALUES ('M', ?, ?, 'S', ?)"),
                   TStatement::Prepare::Own);
    static const char *const raizes[] = {"2111", "2211", "6221", "6222", "2781", "2782", "1211", "9"};
    for (int i = 0; existentes + i < Contas; ++i) {
        const QString raiz = QLatin1String(raizes[i % 8]);
        ins.bind(1, raiz + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        ins.bind(2, QStringLiteral("Conta gerada %1").arg(i));
        ins.bind(3, i % 3 == 0 ? DbValue() : DbValue(i % 700));
        ins.execute();
    }
    tr.commit();
    return int(db.selectValue(QStringLiteral("SELECT count(*) FROM PLA_GER")).toInt64()) == Contas;
}

void BM_AtribuirTaxonomias_20k(benchmark::State &state)
{
    QTemporaryDir pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("taxonomias.abs"));
    if (!prepararFicheiro(ficheiro)) {
        state.SkipWithError("chart not ready");
        return;
    }
    TDatabase db(ficheiro);
    db.open();
    std::vector<double> ms;
    int volta = 0;
    for (auto _ : state) {
        const QString tipo = volta++ % 2 ? QStringLiteral("S") : QStringLiteral("M");
        const auto t0 = std::chrono::steady_clock::now();
        const taxonomias::TResultado r = taxonomias::Atribuir(db, tipo);
        const auto t1 = std::chrono::steady_clock::now();
        if (r.contas != Contas)
            state.SkipWithError("not every account was assigned");
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const double mediana = ms[ms.size() / 2];
    state.counters["median_ms"] = mediana;
    std::fprintf(stderr, "taxonomy assignment of a chart of %d accounts (median of %d): %.1f ms, best %.1f ms "
                 "(limit 2000 ms)%s\n",
                 Contas, int(ms.size()), mediana, ms.front(), mediana < 2000 ? "" : "  OVER THE LIMIT");
}
BENCHMARK(BM_AtribuirTaxonomias_20k)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
