#pragma once
// The program's run: start-up in its fixed order, the message loop, shut-down.
#include "core/app/creationentry.h"
#include "core/app/tid.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

inline const QString ProgramProductName = QStringLiteral("Calvinor");
inline constexpr int ProgramBuild = 20230215;
inline const QString ProgramVersion = QStringLiteral("8.9.53");
inline const QString MainWindowCaption = QStringLiteral("Contabilidade Calvinor - Sistema de Normalização Contabilística");

// Needs the application object. Creates AppID (freed by ShutDown or the destructor). The tables
// come from the program's composition root (or a test's own).
class ProgramRun {
public:
    ProgramRun(const TIDEnvironment &env, QList<CreationEntry> table, QList<CreationEntry> developerTable);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // Everything up to the message loop. False when a module stopped the start (it has told the
    // user); AppID and whatever was created are already freed then.
    bool Start();
    // Shows the main window and runs the message loop until it closes.
    int Exec();
    // Frees the splash, the instances (in reverse order) and AppID; the current folder is again the
    // one found at start.
    void ShutDown();

    QWidget *MainWindow() const { return mainWindow_; }
    QObject *Instance(const QString &name) const;
    QStringList InstanceNames() const;

private:
    struct Created {
        QString name;
        QPointer<QObject> object;
        std::function<void()> forget;
    };
    bool createAll(const QList<CreationEntry> &table);
    void freeInstances();

    TIDEnvironment env_;
    QList<CreationEntry> table_;
    QList<CreationEntry> developerTable_;
    std::unique_ptr<QWidget> splash_;
    QList<Created> created_;
    QPointer<QWidget> mainWindow_;
    bool started_ = false;
};

// The entry routine behind main(), with the program's creation tables.
int RunProgram(int argc, char **argv, QList<CreationEntry> table, QList<CreationEntry> developerTable);
