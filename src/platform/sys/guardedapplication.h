#pragma once
// The application object: exceptions never cross the event loop. One that escapes an event
// handler is reported (crashreport) and the program goes on.
#include <QApplication>

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
