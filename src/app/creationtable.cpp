#include "app/creationtable.h"

#include <QApplication>
#include <QDir>

#include "app/mostradores.h"
#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "bookkeeping/journal/lancamentosopcoes.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/lancamentossemcontrib.h"
#include "bookkeeping/journal/tabpaises.h"
#include "bookkeeping/posting/definicoes_lancamento.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/backups/tfmbackupstbx.h"
#include "core/mainwindow/tform1.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"
#include "core/dialogs/formacalcular.h"
#include "core/dialogs/formapagaritem.h"
#include "core/dialogs/formapagaritemseguro.h"
#include "core/dialogs/formaprocessar.h"
#include "core/dialogs/formavisored.h"
#include "core/develop/tformdevelop.h"
#include "core/develop/tformtestgrid.h"
#include "core/firmas/tframefirmas.h"
#include "core/manutencao/manutencaomovimentos.h"
#include "core/manutencao/tformindexar.h"
#include "core/manutencao/tformmanuapagarmov.h"
#include "core/manutencao/tformmanumoverrenumerar.h"
#include "core/login/tformtabusers.h"
#include "core/login/tframelogin.h"
#include "core/web/acessoremoto.h"
#include "core/web/actualizacao.h"
#include "platform/net/dialogodescarga.h"
#include "platform/sys/guardedapplication.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/formmapasmargenslib.h"
#include "reports/listagens/formmapabalancetes.h"
#include "reports/listagens/formmapadiarios.h"
#include "reports/listagens/formmapaexploracao.h"
#include "reports/listagens/formmapaextractos.h"
#include "reports/listagens/formmapateste.h"

namespace {

// What the core reaches by name: windows, frames, switches and settings of the other subsystems.
void RegistarInstancias()
{
    TRegisto &r = Registo();
    r.RegistarFrame(QStringLiteral("FrameFirmas"), [](QWidget *pai) {
        auto *frame = new TFrameFirmas(pai);
        if (FormDevelop)
            FormDevelop->setQueryStatus(frame->Seleccao()->QueryStatus());
        return frame;
    });
    r.RegistarJanela(QStringLiteral("FormMapasMargensLIB"), [] {
        modalseam::Question q;
        q.kind = QStringLiteral("FormMapasMargensLIB");
        return dialogos::executarModal(FormMapasMargensLIB, q, mrCancel, {});
    });
    const auto modal = [&r](const QString &nome, auto *&janela) {
        r.RegistarJanela(nome, [nome, &janela] {
            modalseam::Question q;
            q.kind = nome;
            return dialogos::executarModal(janela, q, mrCancel, {});
        });
    };
    modal(QStringLiteral("FormMapaBalancetes"), FormMapaBalancetes);
    modal(QStringLiteral("FormManuApagarMov"), FormManuApagarMov);
    modal(QStringLiteral("FormIndexar"), FormIndexar);
    modal(QStringLiteral("FormManuMoverRenumerar"), FormManuMoverRenumerar);
    modal(QStringLiteral("FormMapaDiarios"), FormMapaDiarios);
    modal(QStringLiteral("FormMapaExtractos"), FormMapaExtractos);
    modal(QStringLiteral("FormMapaExploracao"), FormMapaExploracao);
    modal(QStringLiteral("FormMapaTeste"), FormMapaTeste);
    r.RegistarInterruptor(QStringLiteral("EditarMapa"),
                          {[] { return InterruptoresMapas.EditarMapa(); }, [](bool v) { InterruptoresMapas.SetEditarMapa(v); }});
    r.RegistarInterruptor(QStringLiteral("MostrarResultados"),
                          {[] { return InterruptoresMapas.MostrarResultados(); },
                           [](bool v) { InterruptoresMapas.SetMostrarResultados(v); }});
    r.RegistarJanela(QStringLiteral("fmBackupsTBX"), [] {
        modalseam::Question q;
        q.kind = QStringLiteral("fmBackupsTBX");
        return dialogos::executarModal(fmBackupsTBX, q, mrCancel, [] {
            fmBackupsTBX->CopiarVisivel = true;
            fmBackupsTBX->ReporVisivel = true;
        });
    });
    // The companies page offers the copy page only after a selection that worked.
    r.RegistarInterruptor(QStringLiteral("CopiasFirmaSeleccionada"),
                          {[] { return fmBackupsTBX && fmBackupsTBX->CopiarVisivel; },
                           [](bool v) {
                               if (fmBackupsTBX)
                                   fmBackupsTBX->CopiarVisivel = v;
                           }});
    r.RegistarFrame(QStringLiteral("FrameLogin"), [](QWidget *pai) { return new TFrameLogin(pai); });
    r.RegistarJanela(QStringLiteral("FormTabUsers"), [] { return FormTabUsers->exec(); });
    r.RegistarValor(QStringLiteral("MaxIntermedias"), [] { return lerMaxIntermedias(*AppID->Ini); });
    ReconstrucaoDaManutencao = [](TDatabase &db, Progresso *limpeza, Progresso *integracao, const ErroDeLinha &erro) {
        return ReconstruirNotando(db, lerMaxIntermedias(*AppID->Ini), limpeza, integracao, erro).linhasComErro;
    };
    r.RegistarJanela(QStringLiteral("ProcurarActualizacao"), [] {
        DialogoDescarga dialogo(QStringLiteral("iCalvinor"), QApplication::activeWindow());
        descarga::Opcoes opcoes;
        if (!modalseam::unattended())
            opcoes.progresso = dialogo.progresso();
        return ProcurarActualizacao(AppID->Ini->ReadString(IniSecPrograma, KeyEnderecoActualizacoes, QString()), AppID->Build,
                                    AppID->Version, AppID->BuildDateText, QStringLiteral("iCalvinor"),
                                    QDir(AppID->ProgramDir).filePath(QStringLiteral("System/Update")), true, opcoes);
    });
    r.RegistarJanela(QStringLiteral("AcessoRemoto"), [] {
        TAcessoRemoto janela(QApplication::activeWindow());
        AcessoRemoto = &janela;
        modalseam::Question q;
        q.kind = QStringLiteral("AcessoRemoto");
        const int r = dialogos::executarModal(&janela, q, mrCancel, {});
        AcessoRemoto = nullptr;
        return r;
    });
    // Absent outside developer mode: the command then does nothing.
    r.RegistarJanela(QStringLiteral("FormDevelop"), [] {
        if (FormDevelop) {
            FormDevelop->show();
            FormDevelop->raise();
        }
        return 0;
    });
}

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
        {"APP",
         [] {
             RegistarInstancias();
             return APP = new TAPP();
         },
         [] { APP = nullptr; }},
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
        MakeCreationEntry("Form1", Form1),
        MakeCreationEntry("FormMapasMargensLIB", FormMapasMargensLIB),
        MakeCreationEntry("FormLancamentosSemContrib", FormLancamentosSemContrib),
        MakeCreationEntry("FormLancamentosSelConta", FormLancamentosSelConta),
        MakeCreationEntry("FormTabPaises", FormTabPaises),
        MakeCreationEntry("FormLancamentosOpcoes", FormLancamentosOpcoes),
        MakeCreationEntry("FormLancamentosFiltrar", FormLancamentosFiltrar),
        MostradorEntry("FormACalcular", FormACalcular),
        MostradorEntry("FormAProcessar", FormAProcessar),
        MakeCreationEntry("FormAvisoRed", FormAvisoRed),
        MakeCreationEntry("FormApagarItem", FormApagarItem),
        MakeCreationEntry("FormApagarItemSeguro", FormApagarItemSeguro),
        MakeCreationEntry("fmBackupsTBX", fmBackupsTBX),
        MakeCreationEntry("FormIndexar", FormIndexar),
        MakeCreationEntry("FormManuApagarMov", FormManuApagarMov),
        MakeCreationEntry("FormManuMoverRenumerar", FormManuMoverRenumerar),
        MakeCreationEntry("FormTabUsers", FormTabUsers),
        MakeCreationEntry("FormMapaTeste", FormMapaTeste),
        MakeCreationEntry("FormMapaBalancetes", FormMapaBalancetes),
        MakeCreationEntry("FormMapaExtractos", FormMapaExtractos),
        MakeCreationEntry("FormMapaDiarios", FormMapaDiarios),
        MakeCreationEntry("FormMapaExploracao", FormMapaExploracao),
    };
}

QList<CreationEntry> DeveloperCreationTable()
{
    return {
        {"FormDevelop",
         [] { return FormDevelop = new TFormDevelop(Form1); },
         [] { FormDevelop = nullptr; }},
        {"FormTestGrid",
         [] {
             FormTestGrid = new TFormTestGrid(Form1);
             GrelhaTesteMapas.janela = FormTestGrid;
             GrelhaTesteMapas.ligarGrelha = [](TDataSet *ds) {
                 if (FormTestGrid)
                     FormTestGrid->LigarGrelha(ds);
             };
             GrelhaTesteMapas.mostrarSQL = [](const QString &sql) {
                 if (FormTestGrid)
                     FormTestGrid->MostrarSQL(sql);
             };
             return FormTestGrid;
         },
         [] {
             GrelhaTesteMapas = {};
             FormTestGrid = nullptr;
         }},
    };
}
