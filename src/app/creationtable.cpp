#include "app/creationtable.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include "app/mostradores.h"
#include "core/app/modulodados.h"
#include "bookkeeping/comandoscontabilidade.h"
#include "bookkeeping/charts/formmapaplanos.h"
#include "bookkeeping/charts/formplanoanainserir.h"
#include "bookkeeping/charts/formplanocusinserir.h"
#include "bookkeeping/charts/formplanogerinserir.h"
#include "bookkeeping/charts/formplanossaldosevo.h"
#include "bookkeeping/banks/tframebancos.h"
#include "bookkeeping/charts/tframeplanos.h"
#include "bookkeeping/journal/lancamentosapagar.h"
#include "bookkeeping/journal/lancamentosemendar.h"
#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "bookkeeping/journal/lancamentosopcoes.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/lancamentossemcontrib.h"
#include "bookkeeping/journal/tabpaises.h"
#include "bookkeeping/journal/tframelancamentos.h"
#include "bookkeeping/posting/definicoes_lancamento.h"
#include "bookkeeping/tables/tformtabdiainserir.h"
#include "bookkeeping/tables/tformtablanautogrupo.h"
#include "bookkeeping/tables/tformtablanautolinha.h"
#include "bookkeeping/tables/tformtabmovinserir.h"
#include "bookkeeping/tables/tframetabelas.h"
#include "bookkeeping/yearend/tformfimdeanonovo.h"
#include "bookkeeping/yearend/tformfimdeanosaldos.h"
#include "bookkeeping/yearend/tformfimdeanotransferencias.h"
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
#include "core/firmas/seleccaofirma.h"
#include "core/firmas/tframefirmas.h"
#include "core/manutencao/manutencaomovimentos.h"
#include "core/manutencao/tformindexar.h"
#include "core/manutencao/tformmanuapagarmov.h"
#include "core/manutencao/tformmanumoverrenumerar.h"
#include "core/login/tformtabusers.h"
#include "core/login/tframelogin.h"
#include "core/web/acessoremoto.h"
#include "core/web/actualizacao.h"
#include "interchange/comandosinterligacao.h"
#include "interchange/formexportaratd.h"
#include "interchange/formexportardefir.h"
#include "interchange/formexportarsaft.h"
#include "interchange/formimportarsaft.h"
#include "platform/net/dialogodescarga.h"
#include "platform/sys/guardedapplication.h"
#include "interchange/imports/formexportarmov.h"
#include "interchange/imports/formimportardumtaviro.h"
#include "interchange/imports/formimportarefatura.h"
#include "interchange/saftfaturacao/formimportarsaftpt.h"
#include "interchange/imports/formimportarmov.h"
#include "interchange/imports/formimportarmovap.h"
#include "reports/comandosmapas.h"
#include "reports/editores/editormapa.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/formmapasmargenslib.h"
#include "reports/listagens/formmapabalancetes.h"
#include "reports/listagens/formmapadiarios.h"
#include "reports/listagens/formmapaexploracao.h"
#include "reports/listagens/formmapaextractos.h"
#include "reports/listagens/formmapateste.h"
#include "reports/recapitulativo/formmaparecapitulativo.h"
#include "reports/mapas/formmapabala04.h"
#include "reports/mapas/formmapabalcon.h"
#include "reports/mapas/formmapadema03.h"
#include "reports/mapas/formmapademfun.h"
#include "reports/mapas/formmapademi05.h"
#include "reports/mapas/formmapafluxos.h"
#include "reports/mapas/formmapaivaano.h"
#include "reports/mapas/formmapaivames.h"
#include "reports/mapas/formmapademnat.h"

namespace {

// What the core reaches by name: windows, frames, switches and settings of the other subsystems.
void RegistarInstancias()
{
    // The main window builds its menus and side panel from the commands, so they come first.
    RegistarComandosContabilidade();
    RegistarComandosMapas();
    RegistarComandosInterligacao();
    TRegisto &r = Registo();
    // The journal page follows the selection made on the companies page, created before it.
    static QPointer<TFrameFirmas> firmas;
    r.RegistarFrame(QStringLiteral("FrameFirmas"), [](QWidget *pai) {
        auto *frame = new TFrameFirmas(pai);
        firmas = frame;
        if (FormDevelop)
            FormDevelop->setQueryStatus(frame->Seleccao()->QueryStatus());
        return frame;
    });
    r.RegistarFrame(QStringLiteral("FrameLancamentos"), [](QWidget *pai) {
        auto *frame = new TFrameLancamentos(pai);
        if (firmas)
            QObject::connect(firmas->Seleccao(), &TSeleccaoFirma::seleccaoAplicada, frame, &TFrameLancamentos::Repor);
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
    modal(QStringLiteral("FormMapaRecapitulativo"), FormMapaRecapitulativo);
    modal(QStringLiteral("FormExportarSaft"), FormExportarSaft);
    modal(QStringLiteral("FormExportarDefir"), FormExportarDefir);
    modal(QStringLiteral("FormExportarATD"), FormExportarATD);
    // The year-end windows ask the seam themselves.
    r.RegistarJanela(QStringLiteral("FormFimDeAnoNovo"), [] { return FormFimDeAnoNovo->exec(); });
    r.RegistarJanela(QStringLiteral("FormFimDeAnoSaldos"), [] { return FormFimDeAnoSaldos->exec(); });
    r.RegistarJanela(QStringLiteral("FormFimDeAnoTransferencias811"), [] { return FormFimDeAnoTransferencias811->exec(); });
    r.RegistarJanela(QStringLiteral("FormFimDeAnoTransferencias818"), [] { return FormFimDeAnoTransferencias818->exec(); });
    modal(QStringLiteral("FormMapaPlanos"), FormMapaPlanos);
    r.RegistarFrame(QStringLiteral("FramePlanos"), [](QWidget *pai) { return new TFramePlanos(pai); });
    r.RegistarJanela(QStringLiteral("FormPlanoGerInserir"), [] { return FormPlanoGerInserir->exec(); });
    r.RegistarJanela(QStringLiteral("FormPlanoAnaInserir"), [] { return FormPlanoAnaInserir->exec(); });
    r.RegistarJanela(QStringLiteral("FormPlanoCusInserir"), [] { return FormPlanoCusInserir->exec(); });
    r.RegistarJanela(QStringLiteral("FormPlanosSaldosEvo"), [] { return FormPlanosSaldosEvo->exec(); });
    modal(QStringLiteral("FormMapaBalCon"), FormMapaBalCon);
    modal(QStringLiteral("FormMapaBalA04"), FormMapaBalA04);
    modal(QStringLiteral("FormMapaDemNat"), FormMapaDemNat);
    modal(QStringLiteral("FormMapaDemFun"), FormMapaDemFun);
    modal(QStringLiteral("FormMapaDemA03"), FormMapaDemA03);
    modal(QStringLiteral("FormMapaDemI05"), FormMapaDemI05);
    modal(QStringLiteral("FormMapaFluxos"), FormMapaFluxos);
    modal(QStringLiteral("FormMapaIvaMes"), FormMapaIvaMes);
    modal(QStringLiteral("FormMapaIvaAno"), FormMapaIvaAno);
    r.RegistarInterruptor(QStringLiteral("EditarMapa"),
                          {[] { return InterruptoresMapas.EditarMapa(); }, [](bool v) { InterruptoresMapas.SetEditarMapa(v); }});
    r.RegistarInterruptor(QStringLiteral("MostrarResultados"),
                          {[] { return InterruptoresMapas.MostrarResultados(); },
                           [](bool v) { InterruptoresMapas.SetMostrarResultados(v); }});
    r.RegistarFrame(QStringLiteral("FrameTabelas"), [](QWidget *pai) { return new TFrameTabelas(pai); });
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
    r.RegistarFrame(QStringLiteral("FrameBancos"), [](QWidget *pai) { return new TFrameBancos(pai); });
    r.RegistarFrame(QStringLiteral("FrameLogin"), [](QWidget *pai) { return new TFrameLogin(pai); });
    r.RegistarJanela(QStringLiteral("FormTabUsers"), [] { return FormTabUsers->exec(); });
    r.RegistarJanela(QStringLiteral("FormExportarMov"), [] { return FormExportarMov->exec(); });
    r.RegistarJanela(QStringLiteral("FormImportarMov"), [] { return FormImportarMov->exec(); });
    r.RegistarJanela(QStringLiteral("FormImportarMovAP"), [] { return FormImportarMovAP->exec(); });
    r.RegistarJanela(QStringLiteral("FormImportarEFatura"), [] { return FormImportarEFatura->exec(); });
    r.RegistarJanela(QStringLiteral("FormImportarSaftPT"), [] { return FormImportarSaftPT->exec(); });
    r.RegistarJanela(QStringLiteral("FormLancamentosEmendar"), [] { return FormLancamentosEmendar->exec(); });
    r.RegistarJanela(QStringLiteral("FormLancamentosApagar"), [] { return FormLancamentosApagar->exec(); });
    r.RegistarJanela(QStringLiteral("FormImportarDumtaviro"), [] { return FormImportarDumtaviro->exec(); });
    EscolherContaParaMapa = EscolherContaParaAdicionar;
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
             DM = CriarModuloDados();
             if (DM)
                 GuardedApplication::setExceptionFilter([](const std::exception &e) { return AvisarErroDeFicheiro(e); });
             return DM;
         },
         [] {
             GuardedApplication::setExceptionFilter({});
             DM = nullptr;
         }},
        MakeCreationEntry("Form1", Form1),
        MakeCreationEntry("FormMapasMargensLIB", FormMapasMargensLIB),
        MakeCreationEntry("FormLancamentosSemContrib", FormLancamentosSemContrib),
        MakeCreationEntry("FormPlanoAnaInserir", FormPlanoAnaInserir),
        MakeCreationEntry("FormPlanoCusInserir", FormPlanoCusInserir),
        MakeCreationEntry("FormPlanoGerInserir", FormPlanoGerInserir),
        MakeCreationEntry("FormPlanosSaldosEvo", FormPlanosSaldosEvo),
        MakeCreationEntry("FormLancamentosEmendar", FormLancamentosEmendar),
        MakeCreationEntry("FormLancamentosApagar", FormLancamentosApagar),
        MakeCreationEntry("FormLancamentosSelConta", FormLancamentosSelConta),
        MakeCreationEntry("FormTabDiaInserir", FormTabDiaInserir),
        MakeCreationEntry("FormTabMovInserir", FormTabMovInserir),
        MakeCreationEntry("FormTabPaises", FormTabPaises),
        MakeCreationEntry("FormTabLanAutoGrupo", FormTabLanAutoGrupo),
        MakeCreationEntry("FormTabLanAutoLinha", FormTabLanAutoLinha),
        MakeCreationEntry("FormLancamentosOpcoes", FormLancamentosOpcoes),
        MakeCreationEntry("FormLancamentosFiltrar", FormLancamentosFiltrar),
        MakeCreationEntry("FormExportarATD", FormExportarATD),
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
        MakeCreationEntry("FormMapaPlanos", FormMapaPlanos),
        MakeCreationEntry("FormMapaBalancetes", FormMapaBalancetes),
        MakeCreationEntry("FormMapaExtractos", FormMapaExtractos),
        MakeCreationEntry("FormMapaDiarios", FormMapaDiarios),
        MakeCreationEntry("FormMapaBalCon", FormMapaBalCon),
        MakeCreationEntry("FormMapaBalA04", FormMapaBalA04),
        MakeCreationEntry("FormMapaDemNat", FormMapaDemNat),
        MakeCreationEntry("FormMapaDemFun", FormMapaDemFun),
        MakeCreationEntry("FormMapaDemA03", FormMapaDemA03),
        MakeCreationEntry("FormMapaDemI05", FormMapaDemI05),
        MakeCreationEntry("FormMapaFluxos", FormMapaFluxos),
        MakeCreationEntry("FormMapaIvaMes", FormMapaIvaMes),
        MakeCreationEntry("FormMapaIvaAno", FormMapaIvaAno),
        MakeCreationEntry("FormMapaExploracao", FormMapaExploracao),
        MakeCreationEntry("FormMapaRecapitulativo", FormMapaRecapitulativo),
        MakeCreationEntry("FormImportarEFatura", FormImportarEFatura),
        MakeCreationEntry("FormImportarSaftPT", FormImportarSaftPT),
        MakeCreationEntry("FormImportarMov", FormImportarMov),
        MakeCreationEntry("FormImportarMovAP", FormImportarMovAP),
        MakeCreationEntry("FormExportarSaft", FormExportarSaft),
        MakeCreationEntry("FormExportarDefir", FormExportarDefir),
        MakeCreationEntry("FormFimDeAnoNovo", FormFimDeAnoNovo),
        MakeCreationEntry("FormFimDeAnoSaldos", FormFimDeAnoSaldos),
        MakeCreationEntry("FormFimDeAnoTransferencias811", FormFimDeAnoTransferencias811),
        MakeCreationEntry("FormFimDeAnoTransferencias818", FormFimDeAnoTransferencias818),
        MakeCreationEntry("FormExportarMov", FormExportarMov),
        MakeCreationEntry("FormImportarDumtaviro", FormImportarDumtaviro),
        MakeCreationEntry("FormImportarSaft", FormImportarSaft),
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
