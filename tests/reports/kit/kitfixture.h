#pragma once
// A program folder with the data module, the sample company's year open, and the report kit's
// hooks and switches back at rest after every test.
#include "core/app/abrirbasesdados.h"
#include "core/data/dmfixture.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/mapaskit.h"

#include <QDir>
#include <QProcess>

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
        QDir::setCurrent(pastaInicial);
    }
    bool abriu = false;
    ImpressaoMapa mapa; // the report of the window the test plays
    QString pastaInicial;
};

// The text of a PDF as pdftotext lays it out; empty when it cannot be read.
inline QString textoDoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The sample company named as the report titles show it, and a preview that keeps every
// prepared report it is given (and, when asked, the report's variables as "name=value").
inline void VisorQueGuarda(QList<report::PreparedReport> *mostrados, QStringList *variaveis = nullptr)
{
    DM->FirmaNomeActual = [] { return QStringLiteral("Empresa de Exemplo, Lda."); };
    DM->FirmaContribActual = [] { return QStringLiteral("999.999.990"); };
    mostrados->clear();
    VisorMapas.preview = [mostrados, variaveis](report::Report &r, const report::PreparedReport &p, const TOpcoesVisor &) {
        *mostrados << p;
        if (!variaveis)
            return;
        variaveis->clear();
        for (const auto &e : r.variables.entries())
            *variaveis << e.name + QLatin1Char('=') + e.value.toString();
    };
}
