// A journal-like listing of 100,000 lines grouped by account, laid out in two passes, written to
// PDF, and page 1 painted as the preview would show it.
#include "platform/report/expression.h"
#include "platform/report/pagepainter.h"
#include "platform/report/reportengine.h"
#include "platform/report/pageview.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportpreview.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace report;

namespace {

const QByteArray kListing = R"~(<report title="Diário de Movimentos" twoPasses="true">
 <page name="Page1" paper="A4">
  <band type="PageHeader" name="Cab" height="12">
   <text name="T" width="130" fontSize="11" bold="true">[FirmaNome]</text>
   <text name="P" left="130" width="60" align="right">Página [Page] de [TotalPages]</text>
   <text name="Tr" top="6" width="190" align="right" format="#,##0.00">Transporte [SUM(Debito, Linhas, true, 'running')]  [SUM(Credito, Linhas, true, 'running')]</text>
  </band>
  <band type="ColumnHeader" name="Col" height="5">
   <text name="c1" width="20" bold="true" frame="bottom">Data</text>
   <text name="c2" left="20" width="15" bold="true" frame="bottom">Diário</text>
   <text name="c3" left="35" width="20" bold="true" frame="bottom">Nº</text>
   <text name="c4" left="55" width="75" bold="true" frame="bottom">Descrição</text>
   <text name="c5" left="130" width="30" bold="true" frame="bottom" align="right">Débito</text>
   <text name="c6" left="160" width="30" bold="true" frame="bottom" align="right">Crédito</text>
  </band>
  <band type="GroupHeader" name="PorConta" height="6" condition="Conta" outline="Conta + ' ' + Nome">
   <text name="g" width="190" bold="true" fill="#DCE6F2">[Conta]  [Nome]</text>
  </band>
  <band type="MasterData" name="Linhas" height="4.2" dataset="frxMapas">
   <text name="d1" width="20" fontSize="8" format="dd/mm/yyyy">[Data]</text>
   <text name="d2" left="20" width="15" fontSize="8">[Diario]</text>
   <text name="d3" left="35" width="20" fontSize="8">[NInt]</text>
   <text name="d4" left="55" width="75" fontSize="8">[Descrição]</text>
   <text name="d5" left="130" width="30" fontSize="8" align="right" format="#,##0.00" blankZero="true">[Debito]</text>
   <text name="d6" left="160" width="30" fontSize="8" align="right" format="#,##0.00" blankZero="true">[Credito]</text>
  </band>
  <band type="GroupFooter" name="TotConta" height="6">
   <text name="t1" left="55" width="75" bold="true">Total da conta</text>
   <text name="t2" left="130" width="30" bold="true" align="right" format="#,##0.00" frame="top">[SUM(Debito)]</text>
   <text name="t3" left="160" width="30" bold="true" align="right" format="#,##0.00" frame="top">[SUM(Credito)]</text>
  </band>
  <band type="PageFooter" name="Rod" height="6">
   <text name="r1" left="55" width="75">A transportar</text>
   <text name="r2" left="130" width="30" align="right" format="#,##0.00">[SUM(Debito, Linhas, true, 'running')]</text>
   <text name="r3" left="160" width="30" align="right" format="#,##0.00">[SUM(Credito, Linhas, true, 'running')]</text>
  </band>
  <band type="Summary" name="Fim" height="6">
   <text name="s2" left="130" width="30" bold="true" align="right" format="#,##0.00">[SUM(Debito, Linhas)]</text>
   <text name="s3" left="160" width="30" bold="true" align="right" format="#,##0.00">[SUM(Credito, Linhas)]</text>
  </band>
 </page>
</report>)~";

std::shared_ptr<MemoryRowSource> journal(int rows)
{
    auto ds = std::make_shared<MemoryRowSource>(
        QStringList{"Conta", "Nome", "Data", "Diario", "NInt", "Descrição", "Debito", "Credito"});
    const int accounts = 500;
    for (int i = 0; i < rows; ++i) {
        const int a = i * accounts / rows;
        const bool debit = i % 2 == 0;
        const Montante v = Montante::fromUnidades(qint64(i % 9973 + 1) * 1237);
        ds->addRow({QStringLiteral("62%1").arg(a, 4, 10, QLatin1Char('0')), QStringLiteral("Conta de gastos %1").arg(a),
                    QDate(2024, 1, 1).addDays(i % 366), 1 + i % 9, qint64(1000000 + i),
                    QStringLiteral("Movimento número %1 da contabilidade").arg(i),
                    QVariant::fromValue(debit ? v : Montante()), QVariant::fromValue(debit ? Montante() : v)});
    }
    return ds;
}

Report listing(int rows)
{
    Report r;
    QString e;
    if (!r.loadFromData(kListing, &e))
        qFatal("%s", qPrintable(e));
    r.variables.set(QStringLiteral("FirmaNome"), quotedLiteral(QStringLiteral("Empresa de Demonstração, Lda")));
    r.datasets.add(QStringLiteral("frxMapas"), journal(rows));
    return r;
}

PreparedReport preparedListing(int rows)
{
    const Report r = listing(rows);
    PreparedReport out;
    QString e;
    if (!prepareReport(r, out, &e))
        qFatal("%s", qPrintable(e));
    return out;
}

void BM_Prepare100k(benchmark::State &state)
{
    const Report r = listing(100000);
    for (auto _ : state) {
        PreparedReport out;
        QString e;
        if (!prepareReport(r, out, &e))
            state.SkipWithError(qPrintable(e));
        state.counters["pages"] = out.pageCount();
    }
}
BENCHMARK(BM_Prepare100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pdf100k(benchmark::State &state)
{
    const PreparedReport out = preparedListing(100000);
    QString e;
    QTemporaryDir dir;
    ExportOptions o;
    for (auto _ : state) {
        if (!exportReport(out, ExportFormat::Pdf, dir.filePath(QStringLiteral("diario.pdf")), o, &e))
            state.SkipWithError(qPrintable(e));
    }
    state.counters["MB"] = QFileInfo(dir.filePath(QStringLiteral("diario.pdf"))).size() / 1e6;
}
BENCHMARK(BM_Pdf100k)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the preview does before it shows anything: paint page 1 of the prepared report.
void BM_FirstPagePaint(benchmark::State &state)
{
    const PreparedReport out = preparedListing(100000);
    for (auto _ : state) {
        QImage img(794, 1123, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        paintPage(p, out, 0, 96);
    }
}
BENCHMARK(BM_FirstPagePaint)->Unit(benchmark::kMillisecond);

// Opening the preview on the prepared 100,000-line report until page 1 is on screen.
void BM_PreviewOpen(benchmark::State &state)
{
    const PreparedReport out = preparedListing(100000);
    for (auto _ : state) {
        ReportPreview pv(out);
        pv.show();
        QCoreApplication::processEvents();
        pv.pageView()->viewport()->repaint();
        state.counters["painted"] = pv.pageView()->pagesPainted();
    }
}
BENCHMARK(BM_PreviewOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
