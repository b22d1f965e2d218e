// Start-up: the time from starting a process to the login window shown, beside the start of a
// separate minimal Qt Widgets program (janela_nua_qt, linked to QtCore, QtGui and QtWidgets
// alone) on the same machine. Each start is a new process (this program run again with
// "--programa"), timed by the parent from its start to the child's word that its window is up;
// the child then closes. The two alternate, so that a change in the machine's load falls on both;
// after one start of each that is not counted (the program's first start writes its settings, and
// the disk cache warms), the median of 21 starts of each is printed, and their ratio. The same
// minimal program showing one label runs in turn too, and its ratio is printed beside for
// comparison: the empty window never starts the font machinery, which the login window must.
#include "app/creationtable.h"
#include "core/app/startup.h"
#include "core/mainwindow/tform1.h"
#include "platform/sys/guardedapplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const char *const Mostrada = "mostrada";
// Each start varies by a few milliseconds with the machine: enough runs for a steady median.
constexpr int Corridas = 21;
// The figures measured before windows were made on first use; the ratio against the same
// baseline before the main window built only the login page; the limit.
constexpr double ProgramaAntesMs = 300.0;
constexpr double RazaoAntes = 2.77;
constexpr double RazaoLimite = 2.5;

void avisar(bool mostrada)
{
    std::puts(mostrada ? Mostrada : "outra");
    std::fflush(stdout);
}

// The program as main() starts it, over the folders given; says so once the login page is up.
int correrPrograma(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    TIDEnvironment env;
    env.programDir = QString::fromLocal8Bit(argv[2]);
    env.localRoot = env.tempPath = env.documentsDir = QString::fromLocal8Bit(argv[3]);
    env.driveTypeProbe = [](const QString &) { return 3; };
    ProgramRun run(env, CreationTable(), DeveloperCreationTable());
    if (!run.Start())
        return 1;
    QTimer::singleShot(0, [&run] {
        QWidget *w = run.MainWindow();
        auto *janela = qobject_cast<TForm1 *>(w);
        avisar(janela && janela->isVisible() && janela->PaginaActual() == TForm1::PagLogin);
        if (w)
            w->close();
    });
    const int rc = run.Exec();
    run.ShutDown();
    return rc;
}

// Milliseconds from the child's start to its word; nothing when it failed.
std::optional<double> medir(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    QByteArray lido;
    std::optional<double> ms;
    while (p.waitForReadyRead(60000)) {
        lido += p.readAllStandardOutput();
        if (lido.contains(Mostrada)) {
            ms = t.nsecsElapsed() / 1e6;
            break;
        }
        if (lido.contains('\n'))
            break;
    }
    if (!p.waitForFinished(60000))
        p.kill();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? ms : std::nullopt;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--programa") == 0)
        return correrPrograma(argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta, local;
    if (!pasta.isValid() || !local.isValid()
        || !QFile::link(QStringLiteral(CALV_PROGRAM_DIR "/System"), pasta.filePath(QStringLiteral("System")))) {
        std::fprintf(stderr, "no program folder\n");
        return 1;
    }
    const QString nua = QCoreApplication::applicationDirPath() + QStringLiteral("/janela_nua_qt");
    const QStringList programa{QStringLiteral("--programa"), pasta.path(), local.path()};
    std::vector<double> tPrograma, tNua, tTexto;
    for (int i = 0; i <= Corridas; ++i) {
        const std::optional<double> a = medir(QCoreApplication::applicationFilePath(), programa);
        const std::optional<double> b = medir(nua, {});
        const std::optional<double> c = medir(nua, {QStringLiteral("texto")});
        if (!a || !b || !c) {
            std::fprintf(stderr, "the %s did not show its window\n", !a ? "program" : "minimal Qt program");
            return 1;
        }
        if (i == 0)
            continue;
        tPrograma.push_back(*a);
        tNua.push_back(*b);
        tTexto.push_back(*c);
    }
    const double p = mediana(tPrograma), n = mediana(tNua), t = mediana(tTexto);
    std::printf("start to the login window (median of %d): %.1f ms (earlier %.0f ms)\n", Corridas, p, ProgramaAntesMs);
    std::printf("start of a minimal Qt Widgets program (median of %d): %.1f ms\n", Corridas, n);
    std::printf("ratio: %.2f (earlier %.2f, limit %.1f)\n", p / n, RazaoAntes, RazaoLimite);
    std::printf("for comparison, the minimal program with one label (median of %d): %.1f ms, ratio %.2f\n",
                Corridas, t, p / t);
    return 0;
}
