#pragma once
// Where the windows that show the data module's long operations subscribe; the program's
// composition root subscribes them as it creates them. The data module draws nothing: it only
// calls what is here, and with a place empty the operation runs the same, unseen.
// What it has to tell the user it returns; the windows' side (core/app/modulodados.h) shows it.
#include "platform/sys/progresso.h"

struct TMostradoresDados {
    Progresso *espera = nullptr;       // a wait without steps: a file being upgraded
    Progresso *processo = nullptr;     // a job with its bar: the charts' check inside an upgrade
    Progresso *segundaBarra = nullptr; // the second bar of a job already shown: the company file's compaction
};

inline TMostradoresDados MostradoresDados;
