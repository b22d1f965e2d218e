// Every command of the program's own table, run as the user runs it once logged in with a
// company-year chosen: each reaches its window, its page or its action. A window registered under
// another name than its command's shows only here, as "Opção não disponível".
#include "app/creationtable.h"
#include "core/app/registo.h"
#include "core/app/startup.h"
#include "core/data/tdm.h"
#include "core/firmas/tframefirmas.h"
#include "core/login/tframelogin.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/radiomenu.h"
#include "support/janelaprincipal.h"
#include "support/startupfixture.h"

#include <QStackedWidget>
#include <QtTest>

#include <algorithm>

namespace {

const QString NaoDisponivel = QStringLiteral("Opção não disponível");
const QString SemFirma = QStringLiteral("Seleccione primeiro a firma e o ano de trabalho.");

// Every question answered "Cancelar": a window asks once and closes, a question declines.
void recusarTudo()
{
    modalseam::reset();
    modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrCancel); });
}

QStringList perguntas()
{
    QStringList r;
    for (const modalseam::Asked &a : modalseam::asked())
        r << a.question.kind + QLatin1Char('|') + a.question.text;
    return r;
}

bool perguntou(const QString &kind)
{
    const QList<modalseam::Asked> a = modalseam::asked();
    return std::any_of(a.begin(), a.end(), [&kind](const modalseam::Asked &x) { return x.question.kind == kind; });
}

bool disse(const QString &texto)
{
    const QList<modalseam::Asked> a = modalseam::asked();
    return std::any_of(a.begin(), a.end(), [&texto](const modalseam::Asked &x) { return x.question.text == texto; });
}

// The page each command that leads to a page shows; the others stay where they were or open a
// window.
int paginaDe(int id)
{
    using namespace Ids;
    if (id == GestaoFirmas)
        return TForm1::PagFirmas;
    if (id == PlanoGeral || id == PlanoAnalitico || id == PlanoCentrosCusto)
        return TForm1::PagPlanos;
    if (id == LancamentosNormais || id == LancamentosAutomatizados)
        return TForm1::PagLancamentos;
    if (id == ConciliacaoBancaria)
        return TForm1::PagBancos;
    if (id >= TabelaTiposMovimentos && id <= TabelasIESSemEscolha)
        return TForm1::PagTabelas;
    if (id == PaginaModelos)
        return TForm1::PagModelos;
    if (id == MudarUtilizador || id == DataTrabalho)
        return TForm1::PagLogin;
    return -1;
}

} // namespace

class TstComandos : public QObject {
    Q_OBJECT

    std::unique_ptr<StartupFolders> folders_;
    QList<desktopseam::Request> pedidos_;

    // The page shown holds its real frame, not the stand-in of a frame not registered.
    static bool paginaComFrame()
    {
        const int p = JanelaPrincipal()->PaginaActual();
        if (p == TForm1::PagMapas || p == TForm1::PagUtil || p == TForm1::PagClean || p == TForm1::PagModelos)
            return true;
        TFramePagina *f = JanelaPrincipal()->FrameFeito(p);
        return f && f->Widget()->objectName() != QLatin1String("FramePendente");
    }

private slots:
    void init()
    {
        folders_ = std::make_unique<StartupFolders>();
        pedidos_.clear();
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            pedidos_ << r;
            return true;
        });
    }
    void cleanup()
    {
        desktopseam::setHandler({});
        modalseam::reset();
        folders_.reset();
    }

    void everyCommandReachesItsWindowPageOrAction()
    {
        ProgramRun run(folders_->env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        modalseam::reset();
        auto *login = dynamic_cast<TFrameLogin *>(JanelaPrincipal()->FrameLogin());
        QVERIFY(login);
        QCOMPARE(login->Entrar(QStringLiteral("SUPERVISOR"), QStringLiteral("SUPERVISOR")), TResultadoLogin::Entrou);
        auto *firmas = dynamic_cast<TFrameFirmas *>(JanelaPrincipal()->FrameFirmas());
        QVERIFY(firmas);
        QVERIFY(DM->tbFirmas->findKey(DbValue(999)) && DM->tbFirCtr->locate(QStringLiteral("FAno"), DbValues{2019}));
        QVERIFY(firmas->SeleccionarFirma(false));
        QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
        QCOMPARE(JanelaPrincipal()->Sessao().FirmaNumero(), 999);

        // Those that leave the company-year or the window last.
        const QList<int> ultimos{Ids::GrupoAcessos, Ids::GestaoFirmas, Ids::MudarUtilizador, Ids::DataTrabalho, Ids::Sair};
        const QList<int> ids = Comandos().Ids();
        QVERIFY(ids.size() > 90);
        const QList<RadioMenu *> grupos = JanelaPrincipal()->MAIN_Notebook->findChildren<RadioMenu *>();
        QCOMPARE(grupos.size(), 14);
        int janelas = 0, paginas = 0;

        const auto verificar = [&](int id, const Comando &c, const QString &quem) {
            const QString onde = quem + QStringLiteral(": ") + perguntas().join(QStringLiteral("; "));
            // The one command the program leaves for a later version.
            if (id == Ids::ConfigurarPrograma) {
                QVERIFY2(disse(NaoDisponivel), qPrintable(onde));
                return;
            }
            QVERIFY2(!disse(NaoDisponivel), qPrintable(onde));
            QVERIFY2(!disse(SemFirma), qPrintable(onde));
            if (!c.janela.isEmpty()) {
                QVERIFY2(Registo().TemJanela(c.janela), qPrintable(quem + QStringLiteral(" ") + c.janela));
                // A year-end command looks at the next year first: its window, or the reason it
                // does not open.
                QVERIFY2(perguntou(c.janela) || (c.executar && !modalseam::asked().isEmpty()), qPrintable(onde));
                janelas += perguntou(c.janela);
            }
            if (const int p = paginaDe(id); p >= 0) {
                QVERIFY2(JanelaPrincipal()->PaginaActual() == p, qPrintable(quem));
                ++paginas;
            }
            QVERIFY2(paginaComFrame(), qPrintable(quem));
        };

        // Each command by its id, as its menu item or toolbar button runs it.
        const auto comando = [&](int id) {
            const Comando *c = Comandos().Procurar(id);
            QVERIFY(c);
            recusarTudo();
            JanelaPrincipal()->MostrarMenus();
            JanelaPrincipal()->ExecutarOpcao(id);
            verificar(id, *c, QString::number(id));
        };
        // Each item of a side-panel group, chosen as the user does: the group's own items lead to
        // pages, its items that are other commands to their windows.
        const auto itens = [&](RadioMenu *g) {
            const int grupo = g->property("tag").toInt();
            const QList<ItemPainel> lista = Comandos().Itens(grupo);
            for (int i = 0; i < lista.size(); ++i) {
                const Comando *item = Comandos().Procurar(lista[i].id);
                QVERIFY(item);
                recusarTudo();
                JanelaPrincipal()->MostrarMenus();
                g->setItemIndex(i);
                verificar(lista[i].id == grupo ? 0 : lista[i].id, *item, g->title() + QLatin1Char(' ') + g->itemText(i));
            }
        };
        for (int id : ids)
            if (!ultimos.contains(id) && (id < Ids::GrupoLancamentos || id > Ids::GrupoImportacao))
                comando(id);
        for (RadioMenu *g : grupos)
            if (!ultimos.contains(g->property("tag").toInt()))
                itens(g);
        for (int id : ultimos) {
            if (RadioMenu *g = JanelaPrincipal()->GrupoDoTag(id))
                itens(g);
            comando(id);
        }
        QVERIFY(janelas >= 40);
        QVERIFY(paginas >= 20);
        QVERIFY(!JanelaPrincipal()->isVisible());
        run.ShutDown();
    }
};

QTEST_MAIN(TstComandos)
#include "tst_comandos.moc"
