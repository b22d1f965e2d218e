#include "platform/sys/guardedapplication.h"

#include "platform/sys/crashreport.h"

#include <exception>

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        crashreport::reportException(QStringLiteral("Excepção: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        crashreport::reportException(QStringLiteral("Excepção de tipo desconhecido."));
    }
    return false;
}
