#pragma once
// A program folder for the benchmarks that run the program's own code: System/ of the build
// linked in, AppID over it and the data module made as start-up makes it; undone at the end.
#include "core/app/modulodados.h"
#include "core/app/tid.h"
#include "core/data/abertura.h"
#include "core/data/tdm.h"

#include <QFile>
#include <QTemporaryDir>

struct PastaPrograma {
    QTemporaryDir pasta;
    QTemporaryDir local;

    PastaPrograma()
    {
        QFile::link(QStringLiteral(CALV_PROGRAM_DIR "/System"), pasta.filePath(QStringLiteral("System")));
        TIDEnvironment env;
        env.programDir = pasta.path();
        env.localRoot = local.path();
        env.tempPath = local.path();
        env.documentsDir = local.path();
        env.driveTypeProbe = [](const QString &) { return 3; };
        AppID = new TID(QStringLiteral("Calvinor"), 20230215, QStringLiteral("8.9.53"), env);
        DM = CriarModuloDados();
    }
    ~PastaPrograma()
    {
        if (DM)
            CloseAllTables();
        delete DM;
        DM = nullptr;
        delete AppID;
        AppID = nullptr;
    }
    PastaPrograma(const PastaPrograma &) = delete;
    PastaPrograma &operator=(const PastaPrograma &) = delete;
};
