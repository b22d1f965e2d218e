// The movement file at the posting benchmark's year of 100,000 lines: exported (aim: under 1 s),
// imported into an empty copy, its lines posted together (limit 1 s; 6.5 s when each line was
// posted as it was written, which argument 1 still measures), and imported again with every line
// already there (under 5 s).
#include "bench_posting_gerador.h"
#include "referencia.h"

#include "interchange/imports/ficheiro_movimentos.h"
#include "interchange/imports/nucleo_importacao.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The journal size of the generated origin year.
constexpr qint64 Linhas = 100000;
// The year passed to the movement-file reader.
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
    // Built once per process. The old file is deleted first, so each run exports from a freshly
    // generated year.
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
    // Opens the origin on each call, so each export iteration includes opening the file.
    TDatabase db(origem());
    db.open();
    return importacao::ExportarMovimentos(db, 0, 1, 15, 31)->bytes;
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

// state.range(0) picks the posting mode: 0 posts each line as written, 1 posts the lines together.
void BM_ImportarMovimentos(benchmark::State &state)
{
    const QByteArray bytes = exportar();
    importacao::ContextoImportacao ctx;
    ctx.lancamento = importacao::ContextoImportacao::Lancamento(state.range(0));
    importacao::ResumoImportacao primeira, repetida;
    double segundosLeitura = 0, segundosRepetida = 0;
    for (auto _ : state) {
        // Copying the empty year is left out of the timing. The timed part is reading the file and
        // the first import.
        state.PauseTiming();
        TDatabase db(copiaVazia());
        db.open();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const importacao::PlanoImportacao plano = importacao::LerFicheiroMov(bytes, Ano, false).valor();
        segundosLeitura = t.elapsed() / 1000.0;
        primeira = importacao::Executar(db, plano, ctx).valor();
        state.PauseTiming();
        t.restart();
        // The repeat import runs with the benchmark's timing paused and is measured only by
        // QElapsedTimer. Every line is already there, so the ignored count should match the lines
        // read.
        repetida = importacao::Executar(db, importacao::LerFicheiroMov(bytes, Ano, false).valor(), ctx).valor();
        segundosRepetida = t.elapsed() / 1000.0;
        // Closed before the next iteration copies a fresh empty year over the same file name.
        db.close();
        state.ResumeTiming();
    }
    state.counters["linhas"] = double(primeira.linhas);
    state.counters["leitura_s"] = segundosLeitura;
    state.counters["repetidas_ignoradas"] = double(repetida.ignoradas);
    state.counters["repeticao_s"] = segundosRepetida;
    // Only the together mode is set against its reference: 6.5 s before, 1 s limit.
    if (ctx.lancamento == importacao::ContextoImportacao::Lancamento::PorConjuntos) {
        bench::referencia(state, 6.5, 1.0);
        state.SetLabel("por conjuntos");
    } else {
        state.SetLabel("linha a linha");
    }
}

} // namespace

BENCHMARK(BM_ExportarMovimentos)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
// One iteration for each posting mode.
BENCHMARK(BM_ImportarMovimentos)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The application object exists for all benchmark runs, since the database and import code run
    // under Qt.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
