#pragma once
// Shared by the maintenance windows' tests: 999/2019 open with the real rebuild, and a window
// shown modally, filled and run from inside.
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/manutencao/janelamanutencao.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/notesmemo.h"

#include "core/data/dmfixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

struct AmbienteManutencao {
    AmbienteDM amb;
    bool ok = false;
    QStringList sons;   // the program's sounds, by name, as played

    AmbienteManutencao()
    {
        ok = DM && AbrirFirmaExemplo(amb);
        ReconstrucaoDaManutencao = [](TDatabase &db, int maxIntermedias, Progresso *limpeza, Progresso *integracao,
                                      const ErroDeLinha &erro) {
            return ReconstruirNotando(db, maxIntermedias, limpeza, integracao, erro).linhasComErro;
        };
        modalseam::setShowUnattended(true);
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            if (r.kind == desktopseam::Request::Sound)
                sons << QFileInfo(r.target).completeBaseName();
            return true;
        });
    }
    ~AmbienteManutencao()
    {
        desktopseam::setHandler({});
        modalseam::setShowUnattended(false);
        ReconstrucaoDaManutencao = {};
    }

    static qint64 contar(const QString &onde)
    {
        return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE ") + onde).toInt64();
    }

    // Shows `w`, sets the range, lets `preencher` set the rest, confirms when asked and runs it.
    static void correr(TJanelaManutencao *w, int mes, int de, int ate, bool confirmar = true,
                       const std::function<void()> &preencher = {})
    {
        QTimer::singleShot(0, w, [=] {
            w->SpinEditMes->setValue(mes);
            w->SpinEditNumIni->setValue(de);
            w->SpinEditNumFim->setValue(ate);
            if (preencher)
                preencher();
            if (confirmar)
                w->CheckBoxConfirmar->click();
            if (w->btnGravar->isEnabled())
                w->btnGravar->click();
            // What the user sees after the run, for whoever looks.
            testsupport::TestOutputFolder saida;
            w->grab().save(saida.filePath(w->objectName() + QStringLiteral(".png")));
            w->hide();
        });
        w->exec();
    }
};
