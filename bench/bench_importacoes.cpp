// The movement file at the posting benchmark's year of 100,000 lines: exported (aim: under 1 s),
// imported into an empty copy (under 10 s) and imported again with every line already there
// (under 5 s).
#include "bench_posting_gerador.h"

#include "interchange/imports/ficheiro_movimentos.h"
#include "interchange/imports/nucleo_importacao.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 Linhas = 100000;
constexpr int Ano = 2026;

QString esquema()
{
    QFile f(QStringLiteral(CALV_PROGRAM_DIR "/System/Data/firma_schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("firma_schema.sql em falta");
    return QString::fromUtf8(f.readAll());
}

const QString &origem()
{
    static const QString f = [] {
        const QString ficheiro = QDir::current().filePath(QStringLiteral("importacoes_origem.abs"));
        QFile::remove(ficheiro);
        bench::criarBaseDados(ficheiro, esquema(), Linhas);
        return ficheiro;
    }();
    return f;
}

QByteArray exportar()
{
    TDatabase db(origem());
    db.open();
    return importacao::ExportarMovimentos(db, 0, 1, 15, 31).bytes;
}

// A copy of the year with an empty journal and zero totals.
QString copiaVazia()
{
    return bench::copiaVazia(origem(), QStringLiteral("importacoes_destino.abs"));
}

void BM_ExportarMovimentos(benchmark::State &state)
{
    origem();
    QByteArray bytes;
    for (auto _ : state)
        bytes = exportar();
    state.counters["bytes"] = double(bytes.size());
}

void BM_ImportarMovimentos(benchmark::State &state)
{
    const QByteArray bytes = exportar();
    importacao::ResultadoImportacao primeira, repetida;
    double segundosRepetida = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TDatabase db(copiaVazia());
        db.open();
        state.ResumeTiming();
        primeira = importacao::Executar(db, importacao::LerFicheiroMov(bytes, Ano, false), {});
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        repetida = importacao::Executar(db, importacao::LerFicheiroMov(bytes, Ano, false), {});
        segundosRepetida = t.elapsed() / 1000.0;
        db.close();
        state.ResumeTiming();
    }
    state.counters["linhas"] = double(primeira.linhas);
    state.counters["repetidas_ignoradas"] = double(repetida.ignoradas);
    state.counters["repeticao_s"] = segundosRepetida;
}

} // namespace

BENCHMARK(BM_ExportarMovimentos)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportarMovimentos)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
