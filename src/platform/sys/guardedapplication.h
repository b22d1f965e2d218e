#pragma once
// The application object: exceptions never cross the event loop. One that escapes an event
// handler is reported (crashreport) and the program goes on. Made, it has started reading the
// system's fonts on a thread of its own (platform/sys/leiturafontes).
#include <QApplication>

#include <exception>
#include <functional>

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    // Sees an escaped exception before the crash report; true when it dealt with it itself.
    using ExceptionFilter = std::function<bool(const std::exception &)>;

    GuardedApplication(int &argc, char **argv);
    ~GuardedApplication() override;
    bool notify(QObject *receiver, QEvent *event) override;

    static void setExceptionFilter(ExceptionFilter filter);
    // The filter, then the crash report when the filter did not deal with it.
    static void handleException(const std::exception &e);
};
