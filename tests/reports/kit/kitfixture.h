#pragma once
// A program folder with the data module, the sample company's year open, and the report kit's
// hooks and switches back at rest after every test.
#include "core/data/abertura.h"
#include "core/data/dmfixture.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/mapaskit.h"

#include <QDir>

inline QString modeloTeste(const QString &nome)
{
    return QDir(testsupport::fixturesDir()).filePath(QStringLiteral("reports/") + nome);
}

class AmbienteKit : public AmbienteDM {
public:
    AmbienteKit()
    {
        pastaInicial = QDir::currentPath();
        DM->FirmaNumeroActual = [] { return 999; };
        DM->AnoActual = [] { return 2019; };
        DM->DatabaseFirma.setFileName(ficheiro(TDM::NomeFicheiroFirma(999, 2019)));
        abriu = OpenFirmaTables(false);
        modalseam::reset();
    }
    ~AmbienteKit()
    {
        InterruptoresMapas = {};
        VisorMapas = {};
        GrelhaTesteMapas = {};
        frxReport1().clear();
        frxReport1().datasets.clear();
        frxReport1Preparado().clear();
        QDir::setCurrent(pastaInicial);
    }
    bool abriu = false;
    QString pastaInicial;
};
