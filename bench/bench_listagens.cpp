// The listings on the posting benchmark's year of a million lines: the general trial balance of
// every account to period 14 from the query to the written PDF, one customer's statement for the
// year, and one month's journal (two passes) made and written.
#include "bench_posting_gerador.h"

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
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 Linhas = 1000000;

QString programa(const QString &rel) { return QDir(QStringLiteral(CALV_PROGRAM_DIR)).filePath(rel); }

// The year, made and posted once per working folder (build/bench).
TDatabase &ano()
{
    static std::unique_ptr<TDatabase> db;
    if (!db) {
        const QString ficheiro = bench::anoPostado(QStringLiteral("listagens"), Linhas);
        db = std::make_unique<TDatabase>(ficheiro);
        db->open(true);
    }
    return *db;
}

struct Tempos {
    double gerar = 0, pdf = 0;
    int paginas = 0;
};

// What the print sequence does, without a window: the SQL file's rows, the template prepared
// with the request's variables, the PDF written.
Tempos imprimir(const TPedidoListagem &p, bool escrever)
{
    QElapsedTimer t;
    t.start();
    TQuery q(&ano());
    CarregarSQLListagem(q, programa(p.ficheiroSQL));
    for (const auto &[n, v] : p.parametros)
        q.setParam(n, v);
    q.open();
    report::Report r;
    QString erro;
    if (!r.load(programa(p.modelo), &erro) || !r.loadStyleSheet(programa(QStringLiteral("System/Reports/Styles/Estilo Azul.fs3")), &erro))
        qFatal("%s", qPrintable(erro));
    r.twoPasses = p.duasPassagens;
    r.datasets.add(QStringLiteral("frxMapas"), std::make_shared<report::DataSetRowSource>(&q));
    r.variables.set(QStringLiteral("FirmaNome"), report::quotedLiteral(QStringLiteral("Empresa do ensaio")));
    r.variables.set(QStringLiteral("FirmaContrib"), report::quotedLiteral(QString()));
    r.variables.addCategory(p.categoria);
    for (const auto &[n, v] : p.variaveis)
        r.variables.set(n, v);
    report::PreparedReport out;
    if (!report::prepareReport(r, out, &erro))
        qFatal("%s", qPrintable(erro));
    Tempos tempos;
    tempos.gerar = t.nsecsElapsed() / 1e9;
    tempos.paginas = out.pageCount();
    if (escrever) {
        t.restart();
        if (!report::exportReport(out, report::ExportFormat::Pdf, QDir::current().filePath(QStringLiteral("listagem.pdf")), {}, &erro))
            qFatal("%s", qPrintable(erro));
        tempos.pdf = t.nsecsElapsed() / 1e9;
    }
    return tempos;
}

void medir(benchmark::State &state, const TPedidoListagem &p, bool escrever)
{
    ano();
    Tempos t;
    for (auto _ : state)
        t = imprimir(p, escrever);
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

int main(int argc, char **argv)
{
    // The PDF writer lays text out with the desktop's fonts.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
