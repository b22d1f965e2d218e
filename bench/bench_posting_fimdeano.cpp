// Year end on the generated year of 1,000,000 lines, its general chart filled up to 20,000
// accounts: the opening of the next year (copy, emptied journal, zero totals, compaction) and
// the carry-forward with its rebuild. The bars' moves are counted so a run that never moves
// them shows it.
#include "bench_posting_gerador.h"

#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "bookkeeping/yearend/aberturaano.h"
#include "bookkeeping/yearend/saldosano.h"
#include "platform/db/db.h"
#include "platform/sys/progresso.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 Linhas = 1000000;
constexpr int ContasGerais = 20000;

struct Contador : Progresso {
    qint64 movimentos = 0;
    void iniciar(const QString &, qint64) override {}
    void posicionar(qint64) override { ++movimentos; }
    void terminar() override {}
};

QString pasta() { return QDir::current().filePath(QStringLiteral("fimdeano")); }
QString ficheiroAno(int ano) { return pasta() + QStringLiteral("/SNC_Firma001_%1.abs").arg(ano); }

// This year, made once per run: the generated journal, the chart filled up with customers, the
// totals rebuilt. Then a copy of it to work on, with no next year.
void prepararAno()
{
    static bool feito = false;
    const QString modelo = QDir::current().filePath(QStringLiteral("fimdeano_%1.abs").arg(Linhas));
    if (!feito) {
        QFile f(QStringLiteral(CALV_PROGRAM_DIR "/System/Data/firma_schema.sql"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("firma_schema.sql em falta");
        QFile::remove(modelo);
        bench::criarBaseDados(modelo, QString::fromUtf8(f.readAll()), Linhas);
        TDatabase db(modelo);
        db.open();
        const qint64 existentes = db.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toInt64();
        db.execSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO PLA_GER (PlaCon, PlaTip, PlaDes) SELECT '2119' || printf('%06d', i), 'M', 'Cliente' FROM n"),
                   DbValues{qMax<qint64>(0, ContasGerais - existentes)});
        ReconstrucaoAcumulados(db).executar();
        db.close();
        feito = true;
    }
    QDir(pasta()).removeRecursively();
    QDir().mkpath(pasta());
    QFile::copy(modelo, ficheiroAno(2024));
}

void criarComum(TDatabase &comum)
{
    comum.open(true);
    comum.execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS Firmas (FirNumero INTEGER, FirContrib INTEGER);"
                                 "CREATE TABLE IF NOT EXISTS FirmasControl (FNumero INTEGER, FContrib INTEGER, FAno INTEGER, "
                                 "FMes INTEGER, FAnoFiscal INTEGER, FApagada BOOLEAN);"
                                 "DELETE FROM FirmasControl; DELETE FROM Firmas; INSERT INTO Firmas VALUES (1, 500000000);"));
}

void BM_AberturaAno(benchmark::State &state)
{
    Contador copia, planos;
    for (auto _ : state) {
        state.PauseTiming();
        prepararAno();
        TDatabase esteAno(ficheiroAno(2024)), comum(pasta() + QStringLiteral("/comum.abs"));
        esteAno.open();
        criarComum(comum);
        AberturaAno abertura(esteAno, comum);
        abertura.setProgressoCopia(&copia);
        abertura.setProgressoPlanos(&planos);
        state.ResumeTiming();
        if (!abertura.Executar(1, 2024, ficheiroAno(2025)))
            state.SkipWithError("a abertura falhou");
    }
    state.counters["linhas"] = double(Linhas);
    state.counters["barra_copia"] = double(copia.movimentos);
    state.counters["barra_planos"] = double(planos.movimentos);
}

void BM_TransferenciaSaldos(benchmark::State &state)
{
    Contador barra;
    TransferenciaSaldos::Resumo r;
    for (auto _ : state) {
        state.PauseTiming();
        prepararAno();
        TDatabase esteAno(ficheiroAno(2024)), comum(pasta() + QStringLiteral("/comum.abs")), novo;
        esteAno.open();
        criarComum(comum);
        if (!AberturaAno(esteAno, comum).Executar(1, 2024, ficheiroAno(2025)))
            state.SkipWithError("a abertura falhou");
        TransferenciaSaldos saldos(esteAno, novo);
        saldos.setProgresso(&barra);
        TransferenciaSaldos::Pedido p;
        p.ficheiroNovo = ficheiroAno(2025);
        p.anoNovo = 2025;
        p.diario = 30;
        state.ResumeTiming();
        const auto feita = saldos.Executar(p);
        if (!feita)
            state.SkipWithError("a transferência de saldos falhou");
        else
            r = *feita;
    }
    state.counters["linhas_abertura"] = double(r.linhas);
    state.counters["barra"] = double(barra.movimentos);
}

} // namespace

BENCHMARK(BM_AberturaAno)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferenciaSaldos)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
