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
#include "bookkeeping/tables/tformtabdiainserir.h"
#include "bookkeeping/tables/tformtablanautogrupo.h"
#include "bookkeeping/tables/tformtablanautolinha.h"
#include "bookkeeping/tables/tformtabmovinserir.h"
#include "bookkeeping/tables/tframetabelas.h"
#include "bookkeeping/yearend/tformfimdeanonovo.h"
#include "bookkeeping/yearend/tformfimdeanosaldos.h"
#include "bookkeeping/yearend/tformfimdeanotransferencias.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/backups/janelacopias.h"
#include "core/mainwindow/tform1.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"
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

// A window shown modally through the seam under its registered name, made by the owner of whoever
// asks the first time.
template <class T>
void modal(TRegisto &r, const QString &nome)
{
    r.RegistarJanela(nome, [nome](QWidget *quem) {
        modalseam::Question q;
        q.kind = nome;
        return dialogos::executarModal(&Janelas::De(quem).Obter<T>(), q, mrCancel, {});
    });
}

// A window that asks the seam itself.
template <class T>
void propria(TRegisto &r, const QString &nome)
{
    r.RegistarJanela(nome, [](QWidget *quem) { return Janelas::De(quem).Obter<T>().exec(); });
}

// What the core reaches by name: windows, frames, switches and settings of the other subsystems.
void RegistarInstancias()
{
    // The main window builds its menus and side panel from the commands, so they come first.
    RegistarComandosContabilidade();
    RegistarComandosMapas();
    RegistarComandosInterligacao();
    TRegisto &r = Registo();
    // The journal page follows the selection made on the companies page; each page is made when
    // first shown, so whichever comes second joins them, and a journal made after a selection
    // starts from it.
    static QPointer<TFrameFirmas> firmas;
    static QPointer<TFrameLancamentos> diario;
    static const auto ligar = [] {
        if (!firmas || !diario)
            return;
        QObject::connect(firmas->Seleccao(), &TSeleccaoFirma::seleccaoAplicada, diario.data(), &TFrameLancamentos::Repor,
                         Qt::UniqueConnection);
        if (const std::optional<TEfeitosSeleccao> &ef = firmas->Seleccao()->UltimaAplicada())
            diario->Repor(*ef);
    };
    r.RegistarFrame(QStringLiteral("FrameFirmas"), [](QWidget *pai, TForm1 &janela) {
        auto *frame = new TFrameFirmas(pai, &janela);
        firmas = frame;
        if (auto *develop = Janelas::De(pai).Feita<TFormDevelop>())
            develop->setQueryStatus(frame->Seleccao()->QueryStatus());
        ligar();
        return frame;
    });
    r.RegistarFrame(QStringLiteral("FrameLancamentos"), [](QWidget *pai, TForm1 &janela) {
        auto *frame = new TFrameLancamentos(pai, &janela);
        diario = frame;
        ligar();
        return frame;
    });
    modal<TFormMapasMargensLIB>(r, QStringLiteral("FormMapasMargensLIB"));
    modal<TFormMapaBalancetes>(r, QStringLiteral("FormMapaBalancetes"));
    modal<TFormManuApagarMov>(r, QStringLiteral("FormManuApagarMov"));
    modal<TFormIndexar>(r, QStringLiteral("FormIndexar"));
    modal<TFormManuMoverRenumerar>(r, QStringLiteral("FormManuMoverRenumerar"));
    modal<TFormMapaDiarios>(r, QStringLiteral("FormMapaDiarios"));
    modal<TFormMapaExtractos>(r, QStringLiteral("FormMapaExtractos"));
    modal<TFormMapaExploracao>(r, QStringLiteral("FormMapaExploracao"));
    modal<TFormMapaTeste>(r, QStringLiteral("FormMapaTeste"));
    modal<TFormMapaRecapitulativo>(r, QStringLiteral("FormMapaRecapitulativo"));
    modal<TFormExportarSaft>(r, QStringLiteral("FormExportarSaft"));
    modal<TFormExportarDefir>(r, QStringLiteral("FormExportarDefir"));
    modal<TFormExportarATD>(r, QStringLiteral("FormExportarATD"));
    propria<TFormFimDeAnoNovo>(r, QStringLiteral("FormFimDeAnoNovo"));
    propria<TFormFimDeAnoSaldos>(r, QStringLiteral("FormFimDeAnoSaldos"));
    propria<TFormFimDeAnoTransferencias811>(r, QStringLiteral("FormFimDeAnoTransferencias811"));
    propria<TFormFimDeAnoTransferencias818>(r, QStringLiteral("FormFimDeAnoTransferencias818"));
    modal<TFormMapaPlanos>(r, QStringLiteral("FormMapaPlanos"));
    r.RegistarFrame(QStringLiteral("FramePlanos"), [](QWidget *pai, TForm1 &janela) { return new TFramePlanos(pai, &janela); });
    propria<TFormPlanoGerInserir>(r, QStringLiteral("FormPlanoGerInserir"));
    propria<TFormPlanoAnaInserir>(r, QStringLiteral("FormPlanoAnaInserir"));
    propria<TFormPlanoCusInserir>(r, QStringLiteral("FormPlanoCusInserir"));
    propria<TFormPlanosSaldosEvo>(r, QStringLiteral("FormPlanosSaldosEvo"));
    modal<TFormMapaBalCon>(r, QStringLiteral("FormMapaBalCon"));
    modal<TFormMapaBalA04>(r, QStringLiteral("FormMapaBalA04"));
    modal<TFormMapaDemNat>(r, QStringLiteral("FormMapaDemNat"));
    modal<TFormMapaDemFun>(r, QStringLiteral("FormMapaDemFun"));
    modal<TFormMapaDemA03>(r, QStringLiteral("FormMapaDemA03"));
    modal<TFormMapaDemI05>(r, QStringLiteral("FormMapaDemI05"));
    modal<TFormMapaFluxos>(r, QStringLiteral("FormMapaFluxos"));
    modal<TFormMapaIvaMes>(r, QStringLiteral("FormMapaIvaMes"));
    modal<TFormMapaIvaAno>(r, QStringLiteral("FormMapaIvaAno"));
    r.RegistarInterruptor(QStringLiteral("EditarMapa"),
                          {[] { return InterruptoresMapas.EditarMapa(); }, [](bool v) { InterruptoresMapas.SetEditarMapa(v); }});
    r.RegistarInterruptor(QStringLiteral("MostrarResultados"),
                          {[] { return InterruptoresMapas.MostrarResultados(); },
                           [](bool v) { InterruptoresMapas.SetMostrarResultados(v); }});
    r.RegistarFrame(QStringLiteral("FrameTabelas"), [](QWidget *pai, TForm1 &janela) { return new TFrameTabelas(pai, &janela); });
    r.RegistarJanela(QStringLiteral("fmBackupsTBX"), [](QWidget *quem) {
        JanelaCopias &janela = Janelas::De(quem).Obter<JanelaCopias>();
        modalseam::Question q;
        q.kind = QStringLiteral("fmBackupsTBX");
        return dialogos::executarModal(&janela, q, mrCancel, [&janela] {
            janela.CopiarVisivel = true;
            janela.ReporVisivel = true;
        });
    });
    r.RegistarFrame(QStringLiteral("FrameBancos"), [](QWidget *pai, TForm1 &) { return new TFrameBancos(pai); });
    r.RegistarFrame(QStringLiteral("FrameLogin"), [](QWidget *pai, TForm1 &janela) { return new TFrameLogin(pai, &janela); });
    propria<TFormTabUsers>(r, QStringLiteral("FormTabUsers"));
    propria<TFormExportarMov>(r, QStringLiteral("FormExportarMov"));
    propria<TFormImportarMov>(r, QStringLiteral("FormImportarMov"));
    propria<TFormImportarMovAP>(r, QStringLiteral("FormImportarMovAP"));
    propria<TFormImportarEFatura>(r, QStringLiteral("FormImportarEFatura"));
    propria<TFormImportarSaftPT>(r, QStringLiteral("FormImportarSaftPT"));
    propria<TFormLancamentosEmendar>(r, QStringLiteral("FormLancamentosEmendar"));
    propria<TFormLancamentosApagar>(r, QStringLiteral("FormLancamentosApagar"));
    propria<TFormImportarDumtaviro>(r, QStringLiteral("FormImportarDumtaviro"));
    propria<TFormTabPaises>(r, QStringLiteral("FormTabPaises"));
    EscolherContaParaMapa = EscolherContaParaAdicionar;
    ReconstrucaoDaManutencao = [](TDatabase &db, Progresso *limpeza, Progresso *integracao, const ErroDeLinha &erro) {
        return ReconstruirNotando(db, OpcoesLancamentos::LerMaxIntermedias(*AppID->Ini), limpeza, integracao, erro).linhasComErro;
    };
    r.RegistarJanela(QStringLiteral("ProcurarActualizacao"), [](QWidget *quem) {
        DialogoDescarga dialogo(QStringLiteral("iCalvinor"), quem ? quem->window() : dialogos::janelaPrincipal());
        descarga::Opcoes opcoes;
        if (!modalseam::unattended())
            opcoes.progresso = dialogo.progresso();
        return ProcurarActualizacao(AppID->Ini->ReadString(IniSecPrograma, KeyEnderecoActualizacoes, QString()), AppID->Build,
                                    AppID->Version, AppID->BuildDateText, QStringLiteral("iCalvinor"),
                                    QDir(AppID->ProgramDir).filePath(QStringLiteral("System/Update")), true, opcoes);
    });
    r.RegistarJanela(QStringLiteral("AcessoRemoto"), [](QWidget *quem) {
        TAcessoRemoto janela(quem ? quem->window() : dialogos::janelaPrincipal());
        modalseam::Question q;
        q.kind = QStringLiteral("AcessoRemoto");
        return dialogos::executarModal(&janela, q, mrCancel, {});
    });
    // Made at start in developer mode only: otherwise the command does nothing.
    r.RegistarJanela(QStringLiteral("FormDevelop"), [](QWidget *quem) {
        if (auto *develop = Janelas::De(quem).Feita<TFormDevelop>()) {
            develop->show();
            develop->raise();
        }
        return 0;
    });
}

} // namespace

QList<CreationEntry> CreationTable()
{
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
        // The main window; every other window is made by it, or by the page that shows it, the
        // first time it is asked for.
        {"Form1",
         [] {
             auto *janela = new TForm1();
             SubscreverMostradores(janela);
             return janela;
         },
         [] {
             SubscreverMostradores(nullptr);
         }},
    };
}

QList<CreationEntry> DeveloperCreationTable()
{
    // Made at start so that they see the developer log from the beginning; the main window owns them.
    return {
        {"FormDevelop", [] { return &Janelas::De(nullptr).Obter<TFormDevelop>(); }, {}},
        {"FormTestGrid",
         [] {
             TFormTestGrid &grelha = Janelas::De(nullptr).Obter<TFormTestGrid>();
             GrelhaTesteMapas.janela = &grelha;
             GrelhaTesteMapas.ligarGrelha = [](TDataSet *ds) {
                 if (auto *g = qobject_cast<TFormTestGrid *>(GrelhaTesteMapas.janela.data()))
                     g->LigarGrelha(ds);
             };
             GrelhaTesteMapas.mostrarSQL = [](const QString &sql) {
                 if (auto *g = qobject_cast<TFormTestGrid *>(GrelhaTesteMapas.janela.data()))
                     g->MostrarSQL(sql);
             };
             return &grelha;
         },
         [] { GrelhaTesteMapas = {}; }},
    };
}
