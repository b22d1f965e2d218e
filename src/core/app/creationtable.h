#pragma once
// The modules and windows that live for the whole run: each created once at start-up, in the
// order of CreationTable(), and freed at shut-down in the reverse order. Nothing else creates them.
#include <QList>
#include <QObject>

#include <functional>

struct CreationEntry {
    const char *name;                 // the global instance's name ("DM", "Form1", ...)
    std::function<QObject *()> create; // creates it and sets its global; null stops the start
    std::function<void()> forget;      // clears the global once the instance is freed
};

// An entry for `T *Global`, created with T's default constructor.
template <class T>
CreationEntry MakeCreationEntry(const char *name, T *&global)
{
    return {name, [&global]() -> QObject * { global = new T(); return global; }, [&global] { global = nullptr; }};
}

// Modules first, then the main window (the first widget created), then the other windows.
QList<CreationEntry> CreationTable();
// Created last, and only in developer mode.
QList<CreationEntry> DeveloperCreationTable();
