#include "app/creationtable.h"

#include "app/mostradores.h"
#include "core/data/tdm.h"
#include "core/dialogs/formacalcular.h"
#include "core/dialogs/formapagaritem.h"
#include "core/dialogs/formapagaritemseguro.h"
#include "core/dialogs/formaprocessar.h"
#include "core/dialogs/formavisored.h"
#include "platform/sys/guardedapplication.h"
#include "reports/kit/formmapasmargenslib.h"

#include <QMainWindow>

namespace {

// Stands in for the main window until its own class exists.
QMainWindow *MainWindowStandIn = nullptr;

// A window that shows the data module's long operations: subscribed as it is made, forgotten as
// it is freed.
template <class T>
CreationEntry MostradorEntry(const char *name, T *&global)
{
    const CreationEntry e = MakeCreationEntry(name, global);
    return {e.name,
            [create = e.create] {
                QObject *o = create();
                SubscreverMostradores();
                return o;
            },
            [forget = e.forget] {
                forget();
                SubscreverMostradores();
            }};
}

} // namespace

QList<CreationEntry> CreationTable()
{
    // Order, for those who add theirs: APP, DM, Form1, FormMapasMargensLIB, FormLancamentosSemContrib,
    // FormImportarSaft, AcessoRemoto, FormPlanoAnaInserir, FormPlanoCusInserir, FormPlanoGerInserir,
    // FormPlanosSaldosEvo, FormFirmaNova, FormLancamentosEmendar, FormLancamentosApagar,
    // FormLancamentosSelConta, FormTabDiaInserir, FormTabMovInserir, FormTabPaises, FormTabLanAutoGrupo,
    // FormTabLanAutoLinha, FormLancamentosOpcoes, FormLancamentosFiltrar, FormExportarATD, FormACalcular,
    // FormAProcessar, FormAvisoRed, FormApagarItem, FormApagarItemSeguro, FormMapaTeste, FormMapaPlanos,
    // FormMapaBalancetes, FormMapaExtractos, FormMapaDiarios, FormMapaIvaMes, FormMapaIvaAno, FormMapaBalCon,
    // FormMapaDemNat, FormMapaDemFun, FormMapaFluxos, FormMapaBalA04, FormMapaDemA03, FormMapaDemI05,
    // FormMapaExploracao, FormMapaRecapitulativo, FormImportarSaftPT, FormImportarEFatura,
    // FormImportarDumtaviro, FormImportarMov, FormImportarMovAP, FormExportarSaft, FormExportarDefir,
    // FormExportarMov, fmBackupsTBX, FormIndexar, FormManuApagarMov, FormManuMoverRenumerar, FormTabUsers,
    // FormFimDeAnoNovo, FormFimDeAnoSaldos, FormFimDeAnoTransferencias811, FormFimDeAnoTransferencias818.
    return {
        // A missing template stops the start here (DM has told the user).
        {"DM",
         [] {
             DM = TDM::Criar();
             if (DM)
                 GuardedApplication::setExceptionFilter(
                     [](const std::exception &e) { return DM && DM->MadExceptionHandler1Exception(e); });
             return DM;
         },
         [] {
             GuardedApplication::setExceptionFilter({});
             DM = nullptr;
         }},
        {"Form1",
         [] {
             MainWindowStandIn = new QMainWindow();
             MainWindowStandIn->resize(1024, 700);
             return MainWindowStandIn;
         },
         [] { MainWindowStandIn = nullptr; }},
        MakeCreationEntry("FormMapasMargensLIB", FormMapasMargensLIB),
        MostradorEntry("FormACalcular", FormACalcular),
        MostradorEntry("FormAProcessar", FormAProcessar),
        MakeCreationEntry("FormAvisoRed", FormAvisoRed),
        MakeCreationEntry("FormApagarItem", FormApagarItem),
        MakeCreationEntry("FormApagarItemSeguro", FormApagarItemSeguro),
    };
}

QList<CreationEntry> DeveloperCreationTable()
{
    // FormDevelop, FormTestGrid.
    return {};
}
