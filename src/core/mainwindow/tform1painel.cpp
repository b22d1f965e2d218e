// The main window's side panel: the outlook bar's groups of command items, their pages and the
// splitter that sizes it.
#include "core/mainwindow/tform1.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1interno.h"

#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "platform/ui/outlookbar.h"
#include "platform/ui/radiomenu.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Items come from Comandos().Itens(tag), in the same order that ComandoDoItem later uses to map an
// index back to a command. Choosing any item dispatches the group's own tag to ExecutarOpcao. The
// group is registered in grupos_, which GrupoDoTag reads.
RadioMenu *TForm1::grupo(QWidget *pagina, int tag, const QString &caption)
{
    auto *g = new RadioMenu(caption, pagina);
    g->setProperty("tag", tag);
    for (const ItemPainel &i : Comandos().Itens(tag))
        g->addItem(i.texto);
    grupos_.insert(tag, g);
    pagina->layout()->addWidget(g);
    connect(g, &RadioMenu::chosen, this, [this, tag] { ExecutarOpcao(tag); });
    return g;
}

// Pages are added to MAIN_Notebook in the same order as the outlook groups below, so an index g
// selects matching entries in both; escolherGrupo depends on this.
void TForm1::criarPainelLateral()
{
    MAIN_DockPanel = new QWidget;
    MAIN_DockPanel->setObjectName(QStringLiteral("MAIN_DockPanel"));
    MAIN_DockPanel->setAttribute(Qt::WA_StyledBackground);
    auto *l = new QVBoxLayout(MAIN_DockPanel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    MAIN_DockCaption = new QLabel(QStringLiteral("Menu Principal"), MAIN_DockPanel);
    MAIN_DockCaption->setObjectName(QStringLiteral("MAIN_DockCaption"));
    l->addWidget(MAIN_DockCaption);
    MAIN_Notebook = new QStackedWidget(MAIN_DockPanel);
    MAIN_Notebook->setObjectName(QStringLiteral("MAIN_Notebook"));
    l->addWidget(MAIN_Notebook, 1);
    MAIN_Outlook = new OutlookBar(MAIN_DockPanel);
    MAIN_Outlook->setObjectName(QStringLiteral("MAIN_Outlook"));
    l->addWidget(MAIN_Outlook);

    // Each page sits in a scroll area with no horizontal scrollbar and is appended to
    // paginasNotebook_ in notebook order.
    auto pagina = [this] {
        auto *p = new QWidget;
        auto *v = new QVBoxLayout(p);
        v->setContentsMargins(2, 0, 2, 4);
        v->setSpacing(0);
        auto *scroll = new QScrollArea(MAIN_Notebook);
        scroll->setWidget(p);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MAIN_Notebook->addWidget(scroll);
        paginasNotebook_ << p;
        return p;
    };

    QWidget *p = pagina();
    grupoLancamentos = grupo(p, Ids::GrupoLancamentos, QStringLiteral("Lançamentos"));
    grupoPlanos = grupo(p, Ids::GrupoPlanos, QStringLiteral("Planos de Contas"));
    grupoTabelas = grupo(p, Ids::GrupoTabelas, QStringLiteral("Tabelas"));
    grupoFirmas = grupo(p, Ids::GrupoFirmas, QStringLiteral("Firmas"));
    // The trailing stretch keeps the groups packed at the top of the page.
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    grupoTabelasGenericas = grupo(p, Ids::GrupoTabelasGenericas, QStringLiteral("Tabelas Genéricas"));
    grupoTabelasMapasGerais = grupo(p, Ids::GrupoTabelasMapasGerais, QStringLiteral("Tabelas dos Mapas Gerais"));
    grupoTabelasIES = grupo(p, Ids::GrupoTabelasIES, QStringLiteral("Tabelas dos Mapas do IES"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    grupoMapasGerais = grupo(p, Ids::GrupoMapasGerais, QStringLiteral("Mapas Gerais"));
    grupoMapasPrincipais = grupo(p, Ids::GrupoMapasPrincipais, QStringLiteral("Mapas Principais"));
    grupoDeclaracoesAnuais = grupo(p, Ids::GrupoDeclaracoesAnuais, QStringLiteral("Declarações Anuais / IES"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    grupoCopiasManutencao = grupo(p, Ids::GrupoCopiasManutencao, QStringLiteral("Cópias e Manutenção"));
    grupoAcessos = grupo(p, Ids::GrupoAcessos, QStringLiteral("Controlo de Acessos"));
    grupoExportacao = grupo(p, Ids::GrupoExportacao, QStringLiteral("Exportação de dados"));
    grupoImportacao = grupo(p, Ids::GrupoImportacao, QStringLiteral("Importação de dados"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    for (int i = 0; i < 2; ++i) {  // "Bancos" and "Imobilizado" have no groups
        p = pagina();
        static_cast<QVBoxLayout *>(p->layout())->addStretch(1);
    }

    // The indices 0 to 5 given by this order must match the pages above and the Grupo* constants
    // used in MAIN_OutlookSelect.
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("go-next")), QStringLiteral("Menu Principal"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("x-office-spreadsheet-template")), QStringLiteral("Tabelas"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("document-print")), QStringLiteral("Mapas"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("applications-system")), QStringLiteral("Utilidades"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("edit-find-replace")), QStringLiteral("Bancos"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("package-x-generic")), QStringLiteral("Imobilizado"));
    connect(MAIN_Outlook, &OutlookBar::groupSelected, this, &TForm1::MAIN_OutlookSelect);
    escolherGrupo(GrupoPrincipal);
}

bool TForm1::eventFilter(QObject *o, QEvent *e)
{
    // handle(1) is the handle between the panel and the main area, so releasing a drag on it
    // triggers the width limit.
    if (o == MAIN_SPLITTER->handle(1) && e->type() == QEvent::MouseButtonRelease)
        MAIN_SPLITTERMouseUp();
    return QMainWindow::eventFilter(o, e);
}

int TForm1::LarguraPainel() const
{
    return MAIN_DockPanel ? MAIN_DockPanel->width() : 0;
}

// Keeps the splitter's total width and gives the remainder to the second pane, with at least 1
// pixel: sizes 300 and 900 with largura 250 become 250 and 950.
void TForm1::SetLarguraPainel(int largura)
{
    ConstruirMenus();
    const QList<int> s = MAIN_SPLITTER->sizes();
    const int total = s.value(0) + s.value(1);
    MAIN_SPLITTER->setSizes({largura, qMax(1, total - largura)});
    MAIN_DockPanel->resize(largura, MAIN_DockPanel->height());
}

void TForm1::MAIN_SPLITTERMouseUp()
{
    // Equal to "greater than the maximum" for integers: if the maximum were 280, a drag to 320
    // snaps back to 280, while 280 itself is left alone.
    if (LarguraPainel() >= LarguraMaximaPainel + 1) {
        SetLarguraPainel(LarguraMaximaPainel);
        MAIN_SPLITTER->refresh();
    }
}

void TForm1::HideMenuLateral()
{
    if (MAIN_DockPanel)
        MAIN_DockPanel->hide();
}

void TForm1::RestoreMenuLateral()
{
    // The panel comes back only when the settings ask for a side menu and the status-bar toggle is
    // not checked.
    if (AppID && AppID->ShowSideMenu && !estadoMenuLateral->isChecked()) {
        ConstruirMenus();
        MAIN_DockPanel->show();
    }
}

void TForm1::escolherGrupo(int g)
{
    // Keeps the outlook bar, the notebook page and the caption on the same index.
    MAIN_Outlook->setCurrentIndex(g);
    MAIN_Notebook->setCurrentIndex(g);
    MAIN_DockCaption->setText(MAIN_Outlook->groupCaption(g));
}

void TForm1::MAIN_OutlookSelect(int g)
{
    // A negative index means no group and is ignored.
    if (g < 0)
        return;
    ConstruirMenus();
    escolherGrupo(g);
    switch (g) {
    case GrupoPrincipal:
        // Shows the page of the first group, in this order, that has a chosen item, or a blank
        // page when none has one.
        if (grupoLancamentos->itemIndex() >= 0)
            SetPagina(PagLancamentos);
        else if (grupoPlanos->itemIndex() >= 0)
            SetPagina(PagPlanos);
        else if (grupoTabelas->itemIndex() >= 0)
            SetPagina(PagTabelas);
        else if (grupoFirmas->itemIndex() >= 0)
            SetPagina(PagFirmas);
        else
            SetPagina(PagClean);
        break;
    case GrupoTabelas:
        SetPagina(PagTabelas);
        break;
    case GrupoMapas:
        SetPagina(PagMapas);
        break;
    case GrupoUtilidades:
        SetPagina(PagUtil);
        break;
    case GrupoBancos:
        SetPagina(PagBancos);
        FrameBancos()->SetTab(1);
        break;
    // Other indices, such as Imobilizado, change the panel but keep the current page.
    default:
        break;
    }
    // Focus goes first to the sheet of the visible page, then to the first field of that page's
    // frame.
    folhas_.value(MAIN_PAGE->currentIndex())->setFocus();
    Frame(PaginaActual())->Focar(TFramePagina::FocoPrimeiro);
}

RadioMenu *TForm1::GrupoDoTag(int tag) const
{
    return grupos_.value(tag);
}

// Returns null when the group is unknown, when no item is chosen, or when the index lies beyond
// the item list; e.g. item 2 of three items gives Procurar(itens[2].id).
const Comando *TForm1::ComandoDoItem(int grupo) const
{
    const RadioMenu *g = GrupoDoTag(grupo);
    if (!g || g->itemIndex() < 0)
        return nullptr;
    const QList<ItemPainel> itens = Comandos().Itens(grupo);
    return g->itemIndex() < itens.size() ? Comandos().Procurar(itens[g->itemIndex()].id) : nullptr;
}

void TForm1::limparGrupos(std::initializer_list<RadioMenu *> grupos)
{
    for (RadioMenu *g : grupos)
        g->clearChoice();
}
