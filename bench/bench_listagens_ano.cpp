#include "bench_listagens_ano.h"

#include "bench_posting_gerador.h"

#include "platform/db/db.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/expression.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportmodel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace bench {

namespace {

QString programa(const QString &rel) { return QDir(QStringLiteral(CALV_PROGRAM_DIR)).filePath(rel); }

} // namespace

// The year, made and posted once per working folder (build/bench).
TDatabase &anoListagens()
{
    static const auto db = abrirAnoLancado(QDir::current().filePath(QStringLiteral("listagens_%1.abs").arg(LinhasListagens)),
                                           programa(QStringLiteral("System/Data/firma_schema.sql")), LinhasListagens);
    return *db;
}

Tempos imprimirListagem(const TPedidoListagem &p, bool escrever)
{
    QElapsedTimer t;
    t.start();
    TQuery q(&anoListagens());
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

int correrComPdf(int argc, char **argv)
{
    // The PDF writer lays text out with the desktop's fonts.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
