#pragma once
// The modules and the main window, which live for the whole run: each created once at start-up,
// in the order of CreationTable(), and freed at shut-down in the reverse order. Every other
// window is registered here by name and made by the main window (or the page that shows it) the
// first time it is opened (core/app/janelas.h). This is the one place that knows every
// subsystem; the layers below it only see CreationEntry and the registry.
#include "core/app/creationentry.h"

#include <QList>

// Modules first, then the main window (the first widget created).
QList<CreationEntry> CreationTable();
// Created last, and only in developer mode.
QList<CreationEntry> DeveloperCreationTable();
