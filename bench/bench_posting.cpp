// The posting engine's figures: a whole-year rebuild per journal size and path, beside a plain
// sequential read of the columns it reads; the clearing alone, one interactive posting, and the
// same journal balanced by a command-line ledger program when one is installed.
#include "bench_posting_gerador.h"
#include "referencia.h"

#include "bookkeeping/posting/motor_lancamentos.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace {

using Metodo = ReconstrucaoAcumulados::Metodo;

QString esquema()
{
    QFile f(QStringLiteral(CALV_PROGRAM_DIR "/System/Data/firma_schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("firma_schema.sql em falta");
    return QString::fromUtf8(f.readAll());
}

// The generated year of n lines, made once per run in the working folder (build/bench).
QString baseGerada(qint64 n)
{
    static QMap<qint64, QString> feitas;
    if (!feitas.contains(n)) {
        const QString ficheiro = QDir::current().filePath(QStringLiteral("posting_%1.abs").arg(n));
        bench::criarBaseDados(ficheiro, esquema(), n);
        bench::escreverLedger(QDir::current().filePath(QStringLiteral("posting_%1.ledger").arg(n)), n);
        feitas.insert(n, ficheiro);
    }
    return feitas.value(n);
}

QString copiaDeTrabalho(qint64 n)
{
    const QString origem = baseGerada(n);
    const QString copia = QDir::current().filePath(QStringLiteral("posting_trabalho.abs"));
    QFile::remove(copia);
    QFile::copy(origem, copia);
    return copia;
}

void porLinha(benchmark::State &state, qint64 linhas)
{
    state.counters["por_linha"] =
        benchmark::Counter(double(linhas), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The set-based rebuild's floor: the same seven columns of every line read in row order with
// plain SQLite, each value taken as the rebuild takes it (codes as bytes), and nothing done with them.
// The connection is opened as the database layer opens its own, without a mutex: with one, each
// column call takes and releases it, and the read took twice what the sqlite3 shell takes.
double leituraSequencialS(const QString &ficheiro)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(ficheiro.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        qFatal("não abriu %s", qPrintable(ficheiro));
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "SELECT MovId, MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV", -1, &q, nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    qint64 soma = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        soma += sqlite3_column_int64(q, 0);
        for (int c = 1; c <= 3; ++c) {
            const unsigned char *t = sqlite3_column_text(q, c);
            soma += sqlite3_column_bytes(q, c) + (t ? t[0] : 0);
        }
        soma += sqlite3_column_int64(q, 4) + sqlite3_column_int64(q, 5) + sqlite3_column_int64(q, 6);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    benchmark::DoNotOptimize(soma);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return s;
}

// The set-based rebuild of 1,000,000 lines: at most 0.5 s, and at most 2.5 times the plain read
// of the same columns timed just before it on the same file.
constexpr double RepostLimiteS = 0.5;
constexpr double RepostLimiteRazao = 2.5;

void BM_Reconstrucao(benchmark::State &state)
{
    const qint64 n = state.range(0);
    const Metodo metodo = Metodo(state.range(1));
    const bool comLeitura = metodo == Metodo::PorConjuntos && n == 1000000;
    ResultadoReconstrucao res;
    double leituraS = 0, reconstrucaoS = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString ficheiro = copiaDeTrabalho(n);
        if (comLeitura)
            leituraS = leituraSequencialS(ficheiro);
        TDatabase db(ficheiro);
        db.setExclusive(true);
        db.open();
        state.ResumeTiming();
        const auto inicio = std::chrono::steady_clock::now();
        res = ReconstrucaoAcumulados(db).executar(metodo);
        reconstrucaoS = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
    porLinha(state, res.linhas);
    state.counters["linhas"] = double(res.linhas);
    state.counters["com_erro"] = double(res.linhasComErro);
    state.counters["abertas"] = double(res.contasAbertas);
    if (metodo == Metodo::PorConjuntos)
        state.counters["leitores"] = double(res.leitores);
    state.SetLabel(metodo == Metodo::PorConjuntos ? "por conjuntos" : "linha a linha");
    // The set-based rebuild of 1,000,000 lines took 0.92 to 1.03 s before it read the codes as
    // bytes and sized its bar by the highest line id, 0.84 to 0.88 s before its table of codes
    // dropped Qt's seeded hash, 0.93 to 0.98 s on a loaded machine before it read the journal
    // with several connections at once.
    if (comLeitura) {
        bench::referencia(state, 0.95, RepostLimiteS);
        state.counters["leitura_s"] = leituraS;
        std::printf("set-based rebuild of %lld lines: %.3f s (limit %.1f s) reading with %d connections "
                    "(%d cores); plain read of its columns %.3f s; ratio %.2f (limit %.1f)\n",
                    static_cast<long long>(n), reconstrucaoS, RepostLimiteS, res.leitores, QThread::idealThreadCount(),
                    leituraS, reconstrucaoS / leituraS, RepostLimiteRazao);
        std::fflush(stdout);
    }
}

void BM_LimparAcumulados(benchmark::State &state)
{
    TDatabase db(copiaDeTrabalho(100000));
    db.setExclusive(true);
    db.open();
    MotorLancamentos motor(db);
    const qint64 contas = db.selectValue(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM PLA_GER) + (SELECT COUNT(*) FROM PLA_ANA) + (SELECT COUNT(*) FROM PLA_CUS)")).toInt64();
    for (auto _ : state)
        motor.LimparAcumulados().valor();
    state.counters["contas"] = double(contas);
}

// Insert one journal line through the table cursor, post it, commit: what the journal does.
void BM_LancamentoInterativo(benchmark::State &state)
{
    TDatabase db(copiaDeTrabalho(100000));
    db.open();
    TTable mov(&db, QStringLiteral("PLA_MOV"));
    mov.setIndexName(QStringLiteral("ixMovMesNint"));
    mov.open();
    MotorLancamentos motor(db);
    qint64 nint = 900000;
    qint64 i = 0;
    for (auto _ : state) {
        db.startTransaction();
        mov.insert();
        mov.fieldByName(QStringLiteral("MovCon")).setAsString(i % 2 ? QStringLiteral("71110") : QStringLiteral("21110042"));
        if (i % 2) {
            mov.fieldByName(QStringLiteral("MovAna")).setAsString(QStringLiteral("9115"));
            mov.fieldByName(QStringLiteral("MovCus")).setAsString(QStringLiteral("012"));
        }
        mov.fieldByName(QStringLiteral("MovMes")).setAsInteger(5);
        mov.fieldByName(QStringLiteral("MovDia")).setAsInteger(12);
        mov.fieldByName(QStringLiteral("MovDiario")).setAsInteger(1);
        mov.fieldByName(QStringLiteral("MovNint")).setAsLargeInt(nint + i / 2);
        mov.fieldByName(QStringLiteral("MovDeb")).setAsBoolean(i % 2 == 0);
        mov.fieldByName(QStringLiteral("MovValor")).setAsCurrency(Montante::fromInteiro(123));
        mov.post();
        if (motor.IntegrarMovimento(linhaMovimentoDe(mov), {}, QStringLiteral("* ABERTO AUTOMATICAMENTE *")))
            db.commit();
        else
            db.rollback();
        ++i;
    }
}

// The ledger file of the same journal, balanced by `ledger` when it is installed.
void BM_LedgerBalanco(benchmark::State &state)
{
    const qint64 n = state.range(0);
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (programa.isEmpty()) {
        state.SkipWithError("ledger não instalado");
        return;
    }
    baseGerada(n);
    const QString ficheiro = QDir::current().filePath(QStringLiteral("posting_%1.ledger").arg(n));
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(programa, {QStringLiteral("-f"), ficheiro, QStringLiteral("balance")});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("ledger falhou");
            return;
        }
    }
    porLinha(state, n);
}

} // namespace

BENCHMARK(BM_Reconstrucao)
    ->Args({10000, int(Metodo::PorConjuntos)})
    ->Args({100000, int(Metodo::PorConjuntos)})
    ->Args({1000000, int(Metodo::PorConjuntos)})
    ->Args({10000, int(Metodo::LinhaALinha)})
    ->Args({100000, int(Metodo::LinhaALinha)})
    ->Args({1000000, int(Metodo::LinhaALinha)})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimparAcumulados)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LancamentoInterativo)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LedgerBalanco)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
