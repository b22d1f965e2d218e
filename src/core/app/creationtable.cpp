#include "core/app/creationtable.h"

#include <QMainWindow>

namespace {

// Stands in for the main window until its own class exists.
QMainWindow *MainWindowStandIn = nullptr;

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
        MakeCreationEntry<QMainWindow>("Form1", MainWindowStandIn),
    };
}

QList<CreationEntry> DeveloperCreationTable()
{
    // FormDevelop, FormTestGrid.
    return {};
}
