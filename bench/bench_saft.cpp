// The SAF-T (PT) accounting export of the posting benchmark's years (100,000 and 1,000,000
// journal lines): chart and journal read, file written and validated against the schema. The
// peak memory growth shows whether writer and validator stream; the ratio of the two sizes'
// times with the check, whether the export grows linearly (limit 11 for ten times the lines).
#include "bench_posting_gerador.h"
#include "residentmemory.h"

#include "core/app/tid.h"
#include "interchange/exportacaosaft.h"
#include <QFileInfo>
#include "platform/db/db.h"
#include "platform/sys/progresso.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

QString programa(const QString &rel) { return QDir(QStringLiteral(CALV_PROGRAM_DIR)).filePath(rel); }

// The year, made and posted once per working folder (build/bench).
TDatabase &ano(qint64 linhas)
{
    static std::map<qint64, std::unique_ptr<TDatabase>> dbs;
    auto &db = dbs[linhas];
    if (!db)
        db = bench::abrirAnoLancado(QDir::current().filePath(QStringLiteral("saft_%1.abs").arg(linhas)),
                                    programa(QStringLiteral("System/Data/firma_schema.sql")), linhas);
    return *db;
}

long picoKb()
{
    long kb = 0;
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &l : f.readAll().split('\n'))
            if (l.startsWith("VmHWM:"))
                kb = l.mid(6).trimmed().split(' ').value(0).toLong();
    return kb;
}

// The times with the check, by size, for the summary line.
std::map<qint64, double> comVerificacaoS;
// The limits with the check: 100,000 lines, 1,000,000 lines, and the second over the first.
constexpr double Limite100kS = 1.5, Limite1MS = 10, LimiteRazao = 11;

// Resident memory at every hundredth of the run.
struct MemoriaAoLongo : Progresso {
    QList<long> kb;
    void iniciar(const QString &, qint64) override {}
    void posicionar(qint64) override { kb << bench::residentKb(); }
    void terminar() override {}
};

void BM_ExportarSaft(benchmark::State &state)
{
    const qint64 linhas = state.range(0);
    TDatabase &db = ano(linhas);
    EmpresaExportacao empresa;
    empresa.nome = QStringLiteral("Empresa de teste, Lda");
    empresa.morada = QStringLiteral("Rua 1");
    empresa.local = QStringLiteral("Lisboa");
    empresa.codPostal = QStringLiteral("1000-001");
    empresa.contribuinte = QStringLiteral("999999990");
    empresa.tipoTaxonomia = QStringLiteral("O");
    OpcoesSaft o;
    o.ano = 2026;
    o.dataCriacao = QDate(2027, 1, 15);
    o.versao = QStringLiteral("8.9.53");
    o.paisesISO = PaisesISOList();
    if (state.range(1))
        o.esquema = programa(QStringLiteral("System/Schemas/SAFTPT1.04_01-xsd10-noassert.xsd"));
    const QString ficheiro = QDir::current().filePath(QStringLiteral("saft_%1.xml").arg(linhas));
    const long antes = picoKb();
    int erros = 0;
    MemoriaAoLongo memoria;
    QElapsedTimer relogio;
    relogio.start();
    for (auto _ : state) {
        ExportacaoSaft e(empresa, dadosexportacao::lerPlano(db), {}, dadosexportacao::fonteDiario(db), o);
        e.Gravar(ficheiro, &memoria, dadosexportacao::contarLinhas(db));
        erros = e.Erros();
    }
    state.counters["s"] = double(relogio.elapsed()) / 1000;
    // The export with its schema check, as measured before the file was written through one
    // buffer and checked while written, and its limit.
    if (state.range(1)) {
        state.counters["antes_s"] = linhas == 100000 ? 3.3 : 27;
        state.counters["limite_s"] = linhas == 100000 ? Limite100kS : Limite1MS;
        comVerificacaoS[linhas] = double(relogio.elapsed()) / 1000;
    }
    state.counters["linhas"] = double(linhas);
    state.counters["MB_ficheiro"] = double(QFileInfo(ficheiro).size()) / 1e6;
    // The schema finds nothing: these are the lines the generated year puts on missing or
    // non-movement accounts on purpose.
    state.counters["erros"] = erros;
    // The journal is read (and kept aside) in the first half of the run, then written in the
    // second: flat means the last quarter of the run (the second half of the writing) costs no
    // more memory.
    if (memoria.kb.size() > 20)
        state.counters["cresce_no_fim_MB"] = double(memoria.kb.last() - memoria.kb[memoria.kb.size() * 3 / 4]) / 1024;
    state.counters["pico_MB"] = double(picoKb()) / 1024;
    state.counters["pico_cresceu_MB"] = double(picoKb() - antes) / 1024;
}

} // namespace

// The second argument: 1 validates the file written, 0 only writes it.
BENCHMARK(BM_ExportarSaft)->Args({100000, 1})->Args({100000, 0})->Args({1000000, 1})->Args({1000000, 0})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (comVerificacaoS.count(100000) && comVerificacaoS.count(1000000)) {
        const double a = comVerificacaoS[100000], b = comVerificacaoS[1000000];
        std::printf("SAF-T accounting export with its check: 100,000 lines %.2f s (limit %.1f s), 1,000,000 lines %.2f s "
                    "(limit %.0f s); ratio %.1f (before 13.3, limit %.0f)\n",
                    a, Limite100kS, b, Limite1MS, b / a, LimiteRazao);
    }
    return 0;
}
