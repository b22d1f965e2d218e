#pragma once
// The modules and windows that live for the whole run: each created once at start-up, in the
// order of CreationTable(), and freed at shut-down in the reverse order. Nothing else creates them.
// This is the one place that knows every subsystem; the layers below it only see CreationEntry.
#include "core/app/creationentry.h"

#include <QList>

// Modules first, then the main window (the first widget created), then the other windows.
QList<CreationEntry> CreationTable();
// Created last, and only in developer mode.
QList<CreationEntry> DeveloperCreationTable();
