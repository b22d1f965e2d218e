#include "platform/sys/guardedapplication.h"

#include "platform/sys/crashreport.h"
#include "platform/sys/leiturafontes.h"

#include <exception>

namespace {
GuardedApplication::ExceptionFilter &filtro()
{
    static GuardedApplication::ExceptionFilter f;
    return f;
}

// Starts reading the fonts before the application object is made, which is the longest wait it
// can overlap; hands the argument count on to it.
int &comLeituraDeFontes(int &argc)
{
    leiturafontes::Iniciar();
    return argc;
}
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(comLeituraDeFontes(argc), argv) {}

GuardedApplication::~GuardedApplication()
{
    leiturafontes::Esperar();
}

void GuardedApplication::setExceptionFilter(ExceptionFilter filter)
{
    filtro() = std::move(filter);
}

void GuardedApplication::handleException(const std::exception &e)
{
    if (filtro()) {
        try {
            if (filtro()(e))
                return;
        } catch (...) {
            // A failing filter must not hide the original error: report that one.
        }
    }
    crashreport::reportException(QStringLiteral("Excepção: ") + QString::fromLocal8Bit(e.what()));
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        handleException(e);
    } catch (...) {
        crashreport::reportException(QStringLiteral("Excepção de tipo desconhecido."));
    }
    return false;
}
