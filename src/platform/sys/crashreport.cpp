/*
 * Reports failures that end the program, and exceptions caught at the event loop's edge, by
 * writing a report file and telling the user. install() must run first: it fills the fixed
 * buffers, then sets the std::terminate handler and the handlers for the fatal signals. The signal
 * path writes only through write() and those buffers. It then starts the program again with
 * NoticeArgument, so a new process shows the window through showNotice(). gReported lets only the
 * first fatal path write its report; reportException() neither reads nor sets it.
 */
#include "platform/sys/crashreport.h"

#include "platform/sys/atomicfile.h"
#include "platform/sys/desktopmail.h"
#include "platform/sys/modalseam.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSysInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace crashreport {

namespace {

// Set by install(); when empty, reportException() writes next to the program as applicationName +
// ".bug".
QString gReportFile;
QString gProduct;
// Whether spawnNotice() starts the program again to show a window.
bool gDialogs = false;
// The first fatal path to reach exchange(true) writes the report. Any later one, such as a SIGSEGV
// while onTerminate is writing, goes straight to the default action.
std::atomic<bool> gReported{false};

// Prepared in advance: a signal handler may not allocate.
char gPathBuf[4096];
// The program's path for execv(). It stays empty when install() ran without a QCoreApplication,
// and then spawnNotice() does nothing.
char gExeBuf[4096];
char gHeaderBuf[512];
// Written to standard error whole, as install() built it in the local 8-bit encoding.
char gNoticeBuf[4608];

const int fatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Builds the stack text for reportText(), allocating freely. When backtrace_symbols() returns
// null, each frame is written as "?".
QString backtraceText()
{
    void *frames[64];
    const int n = backtrace(frames, 64);
    char **names = backtrace_symbols(frames, n);
    QString out;
    for (int i = 0; i < n; ++i)
        out += QStringLiteral("  ") + QString::fromLocal8Bit(names ? names[i] : "?") + QChar('\n');
    free(names);
    return out;
}

// Loops over partial writes. It stops at the first error or zero-length write, and the rest of the
// text is lost.
void writeAll(int fd, const char *s, size_t len)
{
    while (len > 0) {
        const ssize_t w = ::write(fd, s, len);
        if (w <= 0)
            return;
        s += w;
        len -= size_t(w);
    }
}

void writeStr(int fd, const char *s)
{
    writeAll(fd, s, strlen(s));
}

// Returns only string literals, so the signal handler can use it without allocating.
const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV (acesso inválido à memória)";
    case SIGABRT:
        return "SIGABRT (programa abortado)";
    case SIGFPE:
        return "SIGFPE (erro aritmético)";
    case SIGILL:
        return "SIGILL (instrução ilegal)";
    case SIGBUS:
        return "SIGBUS (erro de barramento)";
    default:
        return "sinal fatal";
    }
}

// Starts the program again to show the notice; waits for it.
void spawnNotice()
{
    if (!gDialogs || !gExeBuf[0])
        return;
    const pid_t pid = fork();
    // In the child, execv() replaces the process image. _exit(127) runs only when execv fails, and
    // it skips the crashed program's atexit handlers and stdio buffers.
    if (pid == 0) {
        char *const argv[] = {gExeBuf, const_cast<char *>(NoticeArgument), gPathBuf, nullptr};
        execv(gExeBuf, argv);
        _exit(127);
    }
    // The parent waits until the notice window is closed, and only then re-raises the signal. When
    // fork() fails (pid < 0), nothing is shown.
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

// Uses only the buffers prepared by install(). backtrace_symbols_fd() writes the frames straight
// to the file, with no text built in memory.
void onFatalSignal(int sig)
{
    if (!gReported.exchange(true) && gPathBuf[0]) {
        // O_TRUNC makes this report replace one left by an earlier run.
        const int fd = ::open(gPathBuf, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            writeStr(fd, gHeaderBuf);
            writeStr(fd, "O programa terminou com o sinal ");
            writeStr(fd, signalName(sig));
            writeStr(fd, ".\n\nPilha de chamadas:\n");
            void *frames[64];
            const int n = backtrace(frames, 64);
            backtrace_symbols_fd(frames, n, fd);
            ::close(fd);
        }
        writeStr(2, gNoticeBuf);
        spawnNotice();
    }
    // With the default action restored, the process ends by the same signal, so its exit status
    // still names the real cause.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Meant to run inside the terminate handler. It rethrows the active exception only to learn its
// type.
QString currentExceptionText()
{
    std::exception_ptr p = std::current_exception();
    if (!p)
        return QStringLiteral("Terminação sem excepção activa.");
    try {
        std::rethrow_exception(p);
    } catch (const std::exception &e) {
        return QStringLiteral("Excepção não tratada: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Excepção não tratada de tipo desconhecido.");
    }
}

// Outside signal context this path can allocate, so it writes the full report through reportText()
// and atomicfile. SIGABRT is set back to its default before abort(), so onFatalSignal does not run
// again.
void onTerminate()
{
    if (!gReported.exchange(true)) {
        const QString text = reportText(currentExceptionText());
        atomicfile::write(gReportFile, text.toUtf8());
        writeStr(2, gNoticeBuf);
        spawnNotice();
    }
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Copies at most size - 1 bytes and always ends the buffer with NUL. A 5000-byte path in gPathBuf
// keeps its first 4095 bytes.
void copyInto(char *buf, size_t size, const QByteArray &bytes)
{
    const size_t n = std::min(size - 1, size_t(bytes.size()));
    memcpy(buf, bytes.constData(), n);
    buf[n] = '\0';
}

// The report box: OK, or "Enviar por e-mail", which hands the report to the desktop's mail client.
void showReportBox(const QString &kind, const QString &caption, const QString &text, const QString &file)
{
    modalseam::Question q;
    q.kind = kind;
    q.caption = caption;
    q.text = text;
    q.details.insert(QStringLiteral("buttons"), QStringList{QStringLiteral("OK"), QStringLiteral("Enviar por e-mail")});
    int answer = mrOk;
    // A scripted answer from the modal seam replaces the box entirely and is read as an int.
    if (const auto scripted = modalseam::ask(q, mrOk)) {
        answer = scripted->toInt();
    } else {
        QMessageBox box(QMessageBox::Critical, caption, text);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        // The mail button is offered only when the file exists. When reportException() could not
        // write the report, `file` holds a message instead of a path, so the box shows OK alone.
        QPushButton *mail = QFileInfo::exists(file)
            ? box.addButton(QStringLiteral("Enviar por e-mail"), QMessageBox::ActionRole)
            : nullptr;
        box.exec();
        // Closing the box, or pressing OK, counts as mrOk.
        answer = (mail && box.clickedButton() == mail) ? mrYes : mrOk;
        modalseam::answered(q, answer);
    }
    // Existence is checked again because a scripted mrYes never passed through the button test.
    if (answer == mrYes && QFileInfo::exists(file)) {
        const QString product = gProduct.isEmpty() ? QCoreApplication::applicationName() : gProduct;
        if (!desktopmail::send(QStringLiteral("Relatório de erro de %1").arg(product), file))
            fprintf(stderr, "%s\n",
                    QStringLiteral("Não foi possível abrir o programa de correio. Envie o ficheiro %1 ao suporte técnico.")
                        .arg(file)
                        .toLocal8Bit()
                        .constData());
    }
}

void tellUser(const QString &file, const QString &what)
{
    const QString text = QStringLiteral("Ocorreu um erro inesperado:\n\n") + what + QStringLiteral("\n\n") + noticeText(file);
    fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Without an application object no window can open, so the text goes to standard error only.
    if (!QCoreApplication::instance())
        return;
    showReportBox(QStringLiteral("CrashReport"), QStringLiteral(" Erro"), text, file);
}

} // namespace

QString reportText(const QString &what)
{
    QString t;
    t += QStringLiteral("Relatório de erro de %1\n").arg(gProduct.isEmpty() ? QCoreApplication::applicationName() : gProduct);
    t += QStringLiteral("Data: %1\n").arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    t += QStringLiteral("Computador: %1 (%2)\n\n").arg(QSysInfo::machineHostName(), QSysInfo::prettyProductName());
    t += what + QStringLiteral("\n\nPilha de chamadas:\n");
    t += backtraceText();
    return t;
}

QString noticeText(const QString &reportFile)
{
    return QStringLiteral("O relatório do erro foi gravado no ficheiro:\n%1\n\n"
                          "Envie-o ao suporte técnico, por favor.").arg(reportFile);
}

void install(const QString &reportFile, const QString &productName)
{
    install(reportFile, productName, !modalseam::unattended());
}

// Can be called again: each call refills the buffers and clears gReported, so the next fatal
// failure is reported.
void install(const QString &reportFile, const QString &productName, bool dialogs)
{
    gReportFile = reportFile;
    gProduct = productName;
    gDialogs = dialogs;
    gReported = false;
    copyInto(gPathBuf, sizeof gPathBuf, QFile::encodeName(reportFile));
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    copyInto(gExeBuf, sizeof gExeBuf, QFile::encodeName(exe));
    copyInto(gHeaderBuf, sizeof gHeaderBuf,
             QStringLiteral("Relatório de erro de %1\nComputador: %2\n\n").arg(productName, QSysInfo::machineHostName()).toUtf8());
    copyInto(gNoticeBuf, sizeof gNoticeBuf,
             (QStringLiteral("\n%1: o programa terminou com um erro grave.\n").arg(productName) + noticeText(reportFile)
              + QChar('\n'))
                 .toLocal8Bit());

    // SA_RESETHAND runs the handler once, then restores the default. SA_NODEFER leaves the signal
    // unblocked, so raise() inside the handler takes effect at once.
    std::set_terminate(onTerminate);
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : fatalSignals)
        sigaction(sig, &sa, nullptr);
}

QString reportFile()
{
    return gReportFile;
}

// The program carries on afterwards, so this may run many times, each time overwriting the same
// file.
void reportException(const QString &what)
{
    QString file = gReportFile;
    if (file.isEmpty())
        file = QCoreApplication::applicationDirPath() + QChar('/') + QCoreApplication::applicationName() + QStringLiteral(".bug");
    if (!atomicfile::write(file, reportText(what).toUtf8()))
        file = QStringLiteral("(não foi possível gravar o relatório em %1)").arg(file);
    tellUser(file, what);
}

bool isNoticeInvocation(int argc, char **argv)
{
    // argc >= 3 guarantees that argv[2], the report path, exists for showNotice().
    return argc >= 3 && strcmp(argv[1], NoticeArgument) == 0;
}

int showNotice(int argc, char **argv)
{
    if (!isNoticeInvocation(argc, argv))
        return 1;
    const QString file = QFile::decodeName(argv[2]);
    showReportBox(QStringLiteral("CrashNotice"), QStringLiteral(" Erro grave"),
                  QStringLiteral("O programa terminou com um erro grave.\n\n") + noticeText(file), file);
    return 0;
}

} // namespace crashreport
