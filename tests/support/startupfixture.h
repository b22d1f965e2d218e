#pragma once
// The folders of one start-up test: a fresh program folder, a local folder, and the environment
// that points AppID at them (a fixed local drive).
#include "core/app/tid.h"
#include "support/testsupport.h"

#include <QTemporaryDir>

struct StartupFolders {
    testsupport::TempProgramFolder prog;
    QTemporaryDir local;

    TIDEnvironment env() const
    {
        TIDEnvironment e;
        e.programDir = prog.path();
        e.localRoot = local.path();
        e.tempPath = local.path();
        e.driveTypeProbe = [](const QString &) { return 3; };
        return e;
    }
};
