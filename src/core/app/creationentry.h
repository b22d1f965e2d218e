#pragma once
// One module or window that lives for the whole run, as ProgramRun creates and frees it.
#include <QObject>

#include <functional>

struct CreationEntry {
    const char *name;                 // the instance's name ("DM", "Form1", ...)
    std::function<QObject *()> create; // creates it and sets its global; null stops the start
    std::function<void()> forget;      // clears the global once the instance is freed
};
