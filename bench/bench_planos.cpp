// The charts page over a general chart of 20,000 accounts: from the page made to its first rows
// painted (limit 300 ms, median of 5).
#include "bookkeeping/charts/tframeplanos.h"
#include "pastaprograma.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kContas = 20000;

// A company-year with classes, ledgers, intermediates and movement accounts up to kContas.
void criarFirma(const QString &ficheiro)
{
    QFile f(QStringLiteral(CALV_PROGRAM_DIR "/System/Data/firma_schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("firma_schema.sql em falta");
    TDatabase db(ficheiro);
    db.open(true);
    db.execSQL(QString::fromUtf8(f.readAll()));
    db.startTransaction();
    int n = 0;
    const auto conta = [&](const QString &tipo, const QString &codigo) {
        db.execSQL(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes, PLADEB1, PLACRE2) VALUES (?, ?, ?, ?, ?)"),
                   {tipo, codigo, QStringLiteral("Conta ") + codigo, qint64(n) * 10000, qint64(n % 7) * 10000});
        ++n;
    };
    for (int c = 1; c <= 8 && n < kContas; ++c) {
        conta(QStringLiteral("C"), QString::number(c));
        for (int r = 1; r <= 9 && n < kContas; ++r) {
            const QString razao = QString::number(c * 10 + r);
            conta(QStringLiteral("R"), razao);
            for (int i = 1; i <= 9 && n < kContas; ++i) {
                const QString inter = razao + QString::number(i);
                conta(QStringLiteral("I"), inter);
                for (int m = 1; m <= 30 && n < kContas; ++m)
                    conta(QStringLiteral("M"), inter + QStringLiteral("%1").arg(m, 3, 10, QLatin1Char('0')));
            }
        }
    }
    db.commit();
}

double msDesde(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PastaPrograma programa;
    if (!DM)
        return 1;
    QDir().mkpath(programa.pasta.filePath(QStringLiteral("UserDB/001")));
    const QString ficheiro = DM->Caminho(TDM::NomeFicheiroFirma(1, 2024));
    criarFirma(ficheiro);
    DM->DatabaseFirma.setFileName(ficheiro);
    if (!OpenFirmaTables(false))
        return 1;
    std::vector<double> ms;
    for (int ronda = 0; ronda < 5; ++ronda) {
        DM->tbPlaGer->close();
        const auto t0 = std::chrono::steady_clock::now();
        DM->tbPlaGer->open();
        TFramePlanos frame;
        frame.resize(1100, 700);
        frame.PaginaMostrada();
        frame.show();
        frame.repaint();
        frame.grelhaGeral->view()->viewport()->repaint();
        ms.push_back(msDesde(t0));
        if (frame.grelhaGeral->model()->rowCount() != kContas) {
            std::fprintf(stderr, "the page shows %d accounts\n", frame.grelhaGeral->model()->rowCount());
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("charts page over %d general accounts: first rows painted %.0f ms (limit 300 ms)%s\n", kContas, ms[ms.size() / 2],
                ms[ms.size() / 2] < 300 ? "" : "  OVER THE LIMIT");
    return 0;
}
