// The banks page over the posting benchmark's year of 1,000,000 journal lines: from choosing the
// busiest bank account to its lines painted and its totals shown (limit 300 ms, median of 5).
#include "bench_posting_gerador.h"

#include "bookkeeping/banks/tframebancos.h"
#include "pastaprograma.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The journal size passed to the generator. It is also part of the year file's name, so each size
// gets its own file, and it is printed as the total.
constexpr qint64 kLinhas = 1000000;

QString programa(const QString &rel) { return QDir(QStringLiteral(CALV_PROGRAM_DIR)).filePath(rel); }

// Uses the steady clock, which the wall clock's adjustments do not move, and keeps fractions of a
// millisecond.
double msDesde(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The year is made and posted once per working folder (build/bench), then opened by the data module.
    const QString ano = QDir::current().filePath(QStringLiteral("bancos_%1.abs").arg(kLinhas));
    // The handle is reset at once, so the generator's connection to the file closes before the
    // data module opens the same file below.
    bench::abrirAnoLancado(ano, programa(QStringLiteral("System/Data/firma_schema.sql")), kLinhas).reset();

    PastaPrograma pastaPrograma;
    // Without the data module nothing can be opened, so the run ends with 1.
    if (!DM)
        return 1;
    DM->DatabaseFirma.setFileName(ano);
    if (!OpenFirmaTables(false))
        return 1;
    const QString banco = DM->DatabaseFirma
                              .selectValue(QStringLiteral("SELECT MovCon FROM PLA_MOV WHERE MovCon LIKE '12%' "
                                                          "GROUP BY MovCon ORDER BY COUNT(*) DESC LIMIT 1"))
                              .toString();
    // The row count each round's grid must show. The account is bound as a parameter, not pasted
    // into the SQL.
    const qint64 esperadas =
        DM->DatabaseFirma.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovCon = ?"), {banco}).toInt64();

    TFrameBancos frame;
    frame.resize(1100, 700);
    frame.PaginaMostrada();
    frame.show();
    std::vector<double> ms;
    // Five rounds. After sorting, ms[2] is the median that is printed.
    for (int ronda = 0; ronda < 5; ++ronda) {
        // The tab switch and the locate of the account in the banks list happen before the clock
        // starts, so only the selection and its painting are timed.
        frame.SetTab(1);
        if (!frame.Conciliacao()->Q_BancosLista()->locate(QStringLiteral("PlaCon"), {banco}))
            return 1;
        const auto t0 = std::chrono::steady_clock::now();
        frame.SeleccionarBanco();
        // repaint() paints at once rather than queueing, so the painting of the lines falls inside
        // the measured time.
        frame.repaint();
        frame.grelhaMovimentos->view()->viewport()->repaint();
        ms.push_back(msDesde(t0));
        // A round with too few lines, or with no posted total, fails the run instead of reporting
        // a fast but incomplete page.
        if (frame.grelhaMovimentos->model()->rowCount() != esperadas || frame.LabelValorLancado->text().isEmpty()) {
            std::fprintf(stderr, "the page shows %d of %lld lines\n", frame.grelhaMovimentos->model()->rowCount(), esperadas);
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("banks page, account %s with %lld of %lld lines: lines and totals shown %.0f ms (limit 300 ms)%s\n",
                qPrintable(banco), esperadas, kLinhas, ms[ms.size() / 2], ms[ms.size() / 2] < 300 ? "" : "  OVER THE LIMIT");
    // Pairs with PaginaMostrada called before the frame was shown.
    frame.PaginaEscondida();
    return 0;
}
