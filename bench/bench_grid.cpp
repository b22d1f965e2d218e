// The data grid over a year's journal of 1,000,000 lines: the first screen painted after the
// cursor opens, the jump to the last row (Ctrl+End) painted, and the memory the cursor and the
// grid take (limits 100 ms, 200 ms, 100 MB).
#include "bench_posting_gerador.h"
#include "residentmemory.h"

#include "platform/db/db.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

// The journal size given to the generator, and the row count the grid must show.
constexpr qint64 kLines = 1000000;

// This file's own million-line year in the working folder, built once through the generator. The
// .tmp name is renamed only when complete. A missing schema ends the program.
QString journalFile()
{
    const QString file = QDir::current().filePath(QStringLiteral("grid_journal_1m.abs"));
    if (QFileInfo::exists(file))
        return file;
    QFile f(QStringLiteral(CALV_PROGRAM_DIR "/System/Data/firma_schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("firma_schema.sql em falta");
    const QString tmp = file + QStringLiteral(".tmp");
    bench::criarBaseDados(tmp, QString::fromUtf8(f.readAll()), kLines);
    // The .lck beside the temporary name is removed, since after the rename it no longer matches
    // the file.
    QFile::remove(tmp + QStringLiteral(".lck"));
    QFile::rename(tmp, file);
    return file;
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

QList<TGridColumn> journalColumns()
{
    // The nine journal columns the grid shows, some with a display format as the third argument.
    return {TGridColumn::of(QStringLiteral("MovMes"), QStringLiteral("Mês"), QStringLiteral("00")),
            TGridColumn::of(QStringLiteral("MovDia"), QStringLiteral("Dia"), QStringLiteral("00")),
            TGridColumn::of(QStringLiteral("MovDiario"), QStringLiteral("Diário")),
            TGridColumn::of(QStringLiteral("MovNint"), QStringLiteral("Documento|Nº")),
            TGridColumn::of(QStringLiteral("MovDes"), QStringLiteral("Documento|Descrição")),
            TGridColumn::of(QStringLiteral("MovCon"), QStringLiteral("Conta")),
            TGridColumn::of(QStringLiteral("MovDeb"), QStringLiteral("Débito"), QStringLiteral("D;C")),
            TGridColumn::of(QStringLiteral("MovValor"), QStringLiteral("Valor"), QStringLiteral("### ### ##0.00")),
            TGridColumn::of(QStringLiteral("MovDataLan"), QStringLiteral("Data"))};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString file = journalFile();
    TDatabase db(file);
    db.open();
    // Read once, so each round can check the grid against it.
    const int lines = int(db.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64());
    std::vector<double> firstMs, endMs;
    long worstKb = 0;
    // Five rounds. Each opens a new cursor and builds a new grid inside the timing, so the first
    // screen includes the open.
    for (int round = 0; round < 5; ++round) {
        // Freed heap is returned before the baseline, so each round measures only the cursor and
        // grid it builds.
        malloc_trim(0);
        const long before = bench::residentKb();
        const auto t0 = std::chrono::steady_clock::now();
        TTable mov(&db, QStringLiteral("PLA_MOV"));
        mov.setIndexName(QStringLiteral("ixMovMesNint"));
        mov.open();
        DataGrid grid;
        grid.resize(1200, 800);
        grid.setDataSet(&mov, journalColumns());
        grid.setFooterCount(4, QStringLiteral("#####0 Linhas"));
        grid.show();
        // The frame and the viewport both paint at once, so the first screen is on screen when the
        // clock stops.
        grid.repaint();
        grid.view()->viewport()->repaint();
        firstMs.push_back(msSince(t0));
        if (grid.model()->rowCount() != lines) {
            std::fprintf(stderr, "the grid shows %d rows\n", grid.model()->rowCount());
            return 1;
        }
        const auto t1 = std::chrono::steady_clock::now();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        // sendEvent delivers Ctrl+End synchronously. The viewport repaint then paints the last
        // screen inside the timing.
        QApplication::sendEvent(grid.view(), &end);
        grid.view()->viewport()->repaint();
        endMs.push_back(msSince(t1));
        const QModelIndex last = grid.model()->index(grid.model()->rowCount() - 1, 0);
        // The cursor's recNo must equal the row count, and the last row must lie inside the
        // visible viewport. Otherwise the jump only moved the grid.
        if (mov.recNo() != grid.model()->rowCount() || !grid.view()->viewport()->rect().intersects(grid.view()->visualRect(last))) {
            std::fprintf(stderr, "the cursor did not follow the grid to the end\n");
            return 1;
        }
        // Measured while the cursor and grid are still alive, and the worst round is kept.
        worstKb = std::max(worstKb, bench::residentKb() - before);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("grid over 1,000,000 journal lines: first screen %.0f ms, scroll to end %.0f ms, memory %.0f MB "
                "(limits 100 ms, 200 ms, 100 MB)\n",
                median(firstMs), median(endMs), double(worstKb) / 1024.0);
    return 0;
}
