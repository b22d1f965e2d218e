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
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/app/janelas.h"
#include "core/app/janelasregisto.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/mainwindow/tform1.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"
#include "core/develop/tformdevelop.h"
#include "core/develop/tformtestgrid.h"
#include "core/firmas/seleccaofirma.h"
#include "core/firmas/tframefirmas.h"
#include "core/manutencao/manutencaomovimentos.h"
#include "core/manutencao/tformmanuapagarmov.h"
#include "core/manutencao/tformmanumoverrenumerar.h"
#include "core/login/tframelogin.h"
#include "core/web/acessoremoto.h"
#include "core/web/actualizacao.h"
#include "interchange/comandosinterligacao.h"
#include "platform/net/dialogodescarga.h"
#include "platform/sys/guardedapplication.h"
#include "reports/comandosmapas.h"
#include "reports/editores/editormapa.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/formmapasmargenslib.h"

namespace {

// The windows no command opens, reached by name: a command's window is registered with it.
template <class T>
void modal(const QString &nome)
{
    RegistarJanela(JanelaModal<T>(nome));
}
template <class T>
void propria(const QString &nome)
{
    RegistarJanela(JanelaPropria<T>(nome));
}

// What the core reaches by name: the commands with their windows, and the other windows, frames,
// switches and settings of the other subsystems.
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
    modal<TFormMapasMargensLIB>(QStringLiteral("FormMapasMargensLIB"));
    modal<TFormManuApagarMov>(QStringLiteral("FormManuApagarMov"));
    modal<TFormManuMoverRenumerar>(QStringLiteral("FormManuMoverRenumerar"));
    modal<TFormMapaPlanos>(QStringLiteral("FormMapaPlanos"));
    r.RegistarFrame(QStringLiteral("FramePlanos"), [](QWidget *pai, TForm1 &janela) { return new TFramePlanos(pai, &janela); });
    propria<TFormPlanoGerInserir>(QStringLiteral("FormPlanoGerInserir"));
    propria<TFormPlanoAnaInserir>(QStringLiteral("FormPlanoAnaInserir"));
    propria<TFormPlanoCusInserir>(QStringLiteral("FormPlanoCusInserir"));
    propria<TFormPlanosSaldosEvo>(QStringLiteral("FormPlanosSaldosEvo"));
    r.RegistarInterruptor(QStringLiteral("EditarMapa"),
                          {[] { return InterruptoresMapas.EditarMapa(); }, [](bool v) { InterruptoresMapas.SetEditarMapa(v); }});
    r.RegistarInterruptor(QStringLiteral("MostrarResultados"),
                          {[] { return InterruptoresMapas.MostrarResultados(); },
                           [](bool v) { InterruptoresMapas.SetMostrarResultados(v); }});
    r.RegistarFrame(QStringLiteral("FrameTabelas"), [](QWidget *pai, TForm1 &janela) { return new TFrameTabelas(pai, &janela); });
    r.RegistarFrame(QStringLiteral("FrameBancos"), [](QWidget *pai, TForm1 &) { return new TFrameBancos(pai); });
    r.RegistarFrame(QStringLiteral("FrameLogin"), [](QWidget *pai, TForm1 &janela) { return new TFrameLogin(pai, &janela); });
    propria<TFormLancamentosEmendar>(QStringLiteral("FormLancamentosEmendar"));
    propria<TFormLancamentosApagar>(QStringLiteral("FormLancamentosApagar"));
    propria<TFormTabPaises>(QStringLiteral("FormTabPaises"));
    EscolherContaParaMapa = EscolherContaParaAdicionar;
    ReconstrucaoDaManutencao = [](TDatabase &db, int maxIntermedias, Progresso *limpeza, Progresso *integracao,
                                  const ErroDeLinha &erro) {
        return ReconstruirNotando(db, maxIntermedias, limpeza, integracao, erro).linhasComErro;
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
