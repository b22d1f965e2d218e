#include "core/mainwindow/tform1.h"

#include "core/app/formutils.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/app/routines.h"
#include "core/app/sounds.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/formabout.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/mnemonicas.h"
#include "platform/ui/outlookbar.h"
#include "platform/ui/radiomenu.h"
#include "platform/ui/rotuloreduzido.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString KeyUltimaFirma = QStringLiteral("Ultima firma seleccionada....");
const QString KeyUltimoAno = QStringLiteral("Ultimo ano seleccionado......");
const QString MsgSemFirma = QStringLiteral("Seleccione primeiro a firma e o ano de trabalho.");

// Each sheet of MAIN_PAGE by index: its tag and name, its frame's registered name, and the
// title and icon of the frame's stand-in.
struct FramePorPagina {
    int tag;
    const char *folha, *nome, *titulo, *icone;
};
const FramePorPagina FramesDasPaginas[] = {
    {10, "TAB_LOGIN", "FrameLogin", "Entrada no programa", "system-lock-screen"},
    {1, "TAB_FIRMAS", "FrameFirmas", "Gestão de Firmas", "system-users"},
    {2, "TAB_LANCAMENTOS", "FrameLancamentos", "Lançamentos", "accessories-text-editor"},
    {3, "TAB_PLANOS", "FramePlanos", "Planos de Contas", "x-office-spreadsheet"},
    {4, "TAB_TABELAS", "FrameTabelas", "Tabelas", "x-office-spreadsheet-template"},
    {5, "TAB_MAPAS", nullptr, "Mapas", "document-print"},
    {6, "TAB_UTIL", nullptr, "Utilidades", "applications-system"},
    {7, "TAB_CLEAN", nullptr, nullptr, nullptr},
    {99, "TAB_MODELOS", nullptr, "Modelos", "applications-development"},
    {9, "TAB_BANCOS", "FrameBancos", "Conciliação bancária", "edit-find-replace"},
};

// The pages whose frames show the tabs option, and those that take the skin's colours.
bool comAbas(int pagina)
{
    return pagina >= TForm1::PagFirmas && pagina <= TForm1::PagTabelas;
}
bool comTema(int pagina)
{
    return comAbas(pagina) || pagina == TForm1::PagBancos;
}

// A page whose frame is not there yet: its title over a plain note.
class TFramePaginaVazia : public TFramePagina {
public:
    TFramePaginaVazia(QWidget *pai, const QString &titulo, const QString &icone) : widget_(new QWidget(pai))
    {
        widget_->setObjectName(QStringLiteral("FramePendente"));
        auto *l = new QVBoxLayout(widget_);
        l->setContentsMargins(24, 24, 24, 24);
        auto *cabeca = new QHBoxLayout;
        auto *i = new QLabel(widget_);
        i->setPixmap(TAPP::Icone(icone).pixmap(24, 24));
        auto *t = new QLabel(titulo, widget_);
        QFont f = t->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        f.setBold(true);
        t->setFont(f);
        cabeca->addWidget(i);
        cabeca->addWidget(t, 1);
        l->addLayout(cabeca);
        auto *nota = new QLabel(QStringLiteral("Esta área ainda não está disponível nesta versão do programa."), widget_);
        nota->setWordWrap(true);
        nota->setStyleSheet(QStringLiteral("color: #606060;"));
        l->addWidget(nota);
        l->addStretch(1);
    }
    QWidget *Widget() override { return widget_; }

private:
    QWidget *widget_;
};

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    sessao_.TornarActual();
    Janelas::De(this).DefinirContexto({&sessao_, &opcoes_, [this](int id) { ExecutarOpcao(id); }});
    RegistarComandos();
    FormCreate();
}

TForm1::~TForm1()
{
    qDeleteAll(frames_);
}

// ------------------------------------------------------------------------------------------------
// Building the window

QAction *TForm1::accaoDe(const Entrada &e)
{
    const Comando *c = Comandos().Procurar(e.id);
    const QString icone = !e.icone.isEmpty() ? e.icone : c ? c->icone : QString();
    auto *a = new QAction(!e.texto.isEmpty() ? e.texto : c ? c->caption : QString(), this);
    a->setProperty("tag", e.id);
    if (!icone.isEmpty())
        a->setIcon(TAPP::Icone(icone));
    if (c && !c->atalho.isEmpty())
        a->setShortcut(c->atalho);
    if (e.item >= 0) {
        // Chooses the item of the command's group, which runs the command.
        const int tag = e.id, item = e.item;
        connect(a, &QAction::triggered, this, [this, tag, item] { GrupoDoTag(tag)->setItemIndex(item); });
    } else {
        connect(a, &QAction::triggered, this, &TForm1::SeleccionarOpcaoClick);
    }
    accoes_.insert(e.id, a);
    return a;
}

void TForm1::construirMenu(QMenu *menu, const QString &lugar)
{
    for (const Entrada &e : Comandos().Entradas(lugar)) {
        if (e.separador)
            menu->addSeparator();
        menu->addAction(accaoDe(e));
    }
}

QAction *TForm1::accaoAjuda(QMenu *menu, const QString &texto, int tag, const QString &icone)
{
    auto *a = menu->addAction(texto);
    a->setProperty("tag", tag);
    if (!icone.isEmpty())
        a->setIcon(TAPP::Icone(icone));
    connect(a, &QAction::triggered, this, [this, tag] { MenuAjuda(tag); });
    ajuda_.insert(tag, a);
    return a;
}

void TForm1::criarMenus()
{
    MenuPrincipal = new QMenuBar(MAIN_TOOLBAR);
    MenuPrincipal->setObjectName(QStringLiteral("MenuPrincipal"));
    MenuPrincipal->setNativeMenuBar(false);

    QMenu *m = nullptr;
    for (const QString &titulo : {QStringLiteral("&Firmas"), QStringLiteral("&Lançamentos"), QStringLiteral("&Planos"),
                                  QStringLiteral("&Tabelas"), QStringLiteral("&Mapas")}) {
        m = MenuPrincipal->addMenu(titulo);
        construirMenu(m, titulo);
    }
    m->addSeparator();
    MenuConfigurarMapas = m->addMenu(TAPP::Icone(QStringLiteral("preferences-desktop-theme")), QStringLiteral("Configurar mapas"));
    MenuConfigurarMapas->setObjectName(QStringLiteral("MenuConfigurarMapas"));
    if (APP)
        APP->AdicionarItensEstilo(MenuConfigurarMapas);

    for (const QString &titulo : {QStringLiteral("Fim de ano"), QStringLiteral("&Exportar/Importar"), QStringLiteral("&Ver")}) {
        m = MenuPrincipal->addMenu(titulo);
        construirMenu(m, titulo);
    }
    VerMenuLateral = Accoes(941).value(0);
    VerBarrasFerramentas = Accoes(942).value(0);
    VerAbasSuperiores = Accoes(943).value(0);
    for (QAction *a : {VerMenuLateral, VerBarrasFerramentas, VerAbasSuperiores}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    m->addSeparator();
    MenuTemas = m->addMenu(TAPP::Icone(QStringLiteral("preferences-desktop-theme")), QStringLiteral("Temas"));
    MenuTemas->setObjectName(QStringLiteral("MenuTemas"));
    temas_ = new QActionGroup(this);
    for (const TAPP::TTema &t : TAPP::Temas()) {
        if (!t.mostrado)
            continue;
        if (t.tag == TAPP::SemTema || t.tag == TAPP::TemaPadrao)
            MenuTemas->addSeparator();
        QAction *a = MenuTemas->addAction(t.caption);
        a->setCheckable(true);
        a->setData(t.tag);
        temas_->addAction(a);
        const int tag = t.tag;
        connect(a, &QAction::triggered, this, [this, tag] { MudarTemaManual(tag); });
    }
    construirMenu(m, QStringLiteral("Ver:fim"));

    menuProgramador = MenuPrincipal->addMenu(QStringLiteral("Programador"));
    menuProgramador->setObjectName(QStringLiteral("menuProgramador"));
    construirMenu(menuProgramador, QStringLiteral("Programador"));

    m = MenuPrincipal->addMenu(QStringLiteral("&Ajuda"));
    accaoAjuda(m, QStringLiteral("&Instruções do programa"), 11, QStringLiteral("help-browser"));
    accaoAjuda(m, QStringLiteral("Instruções ON-LINE"), 55, QStringLiteral("internet-web-browser"));
    accaoAjuda(m, QStringLiteral("Instruções em formato PDF"), 56, QStringLiteral("x-office-document"));
    m->addSeparator();
    QMenu *web = m->addMenu(TAPP::Icone(QStringLiteral("internet-web-browser")), QStringLiteral("Sítios úteis"));
    accaoAjuda(web, QStringLiteral("Portal das Finanças"), 61, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("C. T. O. C."), 62, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("Segurança Social"), 63, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("Diários da República"), 64, QStringLiteral("internet-web-browser"));
    m->addSeparator();
    accaoAjuda(m, QStringLiteral("Procurar Actualização"), 51, QStringLiteral("system-software-update"));
    accaoAjuda(m, QStringLiteral("Suporte remoto on-line"), 52, QStringLiteral("preferences-desktop-remote-desktop"));
    accaoAjuda(m, QStringLiteral("Suporte e Erros"), 71, QStringLiteral("mail-message-new"));
    m->addSeparator();
    accaoAjuda(m, QStringLiteral("&Acerca do Calvinor ..."), 81, QStringLiteral("dialog-information"));
    // Items the commands caption without a letter take a free one: Alt reaches every item.
    mnemonicas::DistribuirNoMenu(MenuPrincipal);
}

void TForm1::criarToolbar()
{
    barraIcones = new QToolBar(MAIN_TOOLBAR);
    barraIcones->setObjectName(QStringLiteral("barraIcones"));
    barraIcones->setIconSize(QSize(24, 24));
    barraIcones->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barraIcones->setMovable(false);
    barraIcones->setFloatable(false);

    auto submenu = [this](const QString &nome, const QString &texto, const QString &icone) {
        auto *b = new QToolButton(barraIcones);
        b->setObjectName(nome);
        b->setText(texto);
        b->setIcon(TAPP::Icone(icone));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(new QMenu(b));
        barraIcones->addWidget(b);
        return b;
    };
    botaoFirma = submenu(QStringLiteral("botaoFirma"), QStringLiteral("Firma"), QStringLiteral("system-users"));
    construirMenu(botaoFirma->menu(), QStringLiteral("Firma"));
    botaoAno = submenu(QStringLiteral("botaoAno"), QStringLiteral("Ano"), QStringLiteral("x-office-calendar"));
    construirMenu(botaoAno->menu(), QStringLiteral("Ano"));
    botaoPeriodo = submenu(QStringLiteral("botaoPeriodo"), QStringLiteral("Período"), QStringLiteral("office-calendar"));
    construirMenu(botaoPeriodo->menu(), QStringLiteral("Período"));
    for (QToolButton *b : {botaoFirma, botaoAno, botaoPeriodo})
        mnemonicas::DistribuirNoMenu(b->menu());
    rotuloFirma = new RotuloReduzido(barraIcones);
    rotuloFirma->setObjectName(QStringLiteral("rotuloFirma"));
    rotuloFirma->setContentsMargins(6, 0, 6, 0);
    // A long name is cut rather than pushing the toolbar's buttons out of a 1024-pixel window.
    rotuloFirma->setMaximumWidth(LarguraMaximaNomeFirma);
    barraIcones->addWidget(rotuloFirma);
    barraIcones->addSeparator();
    const auto botoes = [this](const QString &lugar) {
        for (const Entrada &e : Comandos().Entradas(lugar)) {
            if (e.separador)
                barraIcones->addSeparator();
            QAction *a = accaoDe(e);
            const Comando *c = Comandos().Procurar(e.id);
            a->setToolTip(!e.dica.isEmpty() ? e.dica : c ? mnemonicas::Sem(c->caption) : QString());
            barraIcones->addAction(a);
        }
    };
    botoes(TComandos::Barra);
    QAction *ajuda = new QAction(TAPP::Icone(QStringLiteral("help-browser")), QStringLiteral("Instruções"), this);
    connect(ajuda, &QAction::triggered, this, [this] { MenuAjuda(11); });
    ajuda_.insert(11, ajuda);
    barraIcones->addAction(ajuda);
    auto *mola = new QWidget(barraIcones);
    mola->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barraIcones->addWidget(mola);
    botoes(TComandos::BarraFim);
}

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
    grupoLancamentos = grupo(p, 111, QStringLiteral("Lançamentos"));
    grupoPlanos = grupo(p, 112, QStringLiteral("Planos de Contas"));
    grupoTabelas = grupo(p, 113, QStringLiteral("Tabelas"));
    grupoFirmas = grupo(p, 10, QStringLiteral("Firmas"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    grupoTabelasGenericas = grupo(p, 121, QStringLiteral("Tabelas Genéricas"));
    grupoTabelasMapasGerais = grupo(p, 122, QStringLiteral("Tabelas dos Mapas Gerais"));
    grupoTabelasIES = grupo(p, 123, QStringLiteral("Tabelas dos Mapas do IES"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    grupoMapasGerais = grupo(p, 131, QStringLiteral("Mapas Gerais"));
    grupoMapasPrincipais = grupo(p, 132, QStringLiteral("Mapas Principais"));
    grupoDeclaracoesAnuais = grupo(p, 133, QStringLiteral("Declarações Anuais / IES"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    grupoCopiasManutencao = grupo(p, 141, QStringLiteral("Cópias e Manutenção"));
    grupoAcessos = grupo(p, 142, QStringLiteral("Controlo de Acessos"));
    grupoExportacao = grupo(p, 143, QStringLiteral("Exportação de dados"));
    grupoImportacao = grupo(p, 144, QStringLiteral("Importação de dados"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    for (int i = 0; i < 2; ++i) {  // "Bancos" and "Imobilizado" have no groups
        p = pagina();
        static_cast<QVBoxLayout *>(p->layout())->addStretch(1);
    }

    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("go-next")), QStringLiteral("Menu Principal"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("x-office-spreadsheet-template")), QStringLiteral("Tabelas"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("document-print")), QStringLiteral("Mapas"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("applications-system")), QStringLiteral("Utilidades"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("edit-find-replace")), QStringLiteral("Bancos"));
    MAIN_Outlook->addGroup(TAPP::Icone(QStringLiteral("package-x-generic")), QStringLiteral("Imobilizado"));
    connect(MAIN_Outlook, &OutlookBar::groupSelected, this, &TForm1::MAIN_OutlookSelect);
    escolherGrupo(GrupoPrincipal);
}

TFramePagina *TForm1::Frame(int pagina)
{
    if (TFramePagina *f = frames_.value(pagina))
        return f;
    QWidget *folha = criarFolha(pagina);
    if (!folha)
        return nullptr;
    const FramePorPagina &p = FramesDasPaginas[pagina];
    TFramePagina *f = p.nome ? Registo().CriarFrame(QLatin1String(p.nome), folha, *this) : nullptr;
    if (!f)
        f = new TFramePaginaVazia(folha, QString::fromUtf8(p.titulo), QString::fromLatin1(p.icone));
    folha->layout()->addWidget(f->Widget());
    frames_.insert(pagina, f);
    prepararFrame(pagina, *f);
    return f;
}

void TForm1::prepararFrame(int pagina, TFramePagina &f)
{
    f.SetTab(0);
    if (pagina == PagClean)
        f.Widget()->hide();
    if (pagina == PagTabelas)
        f.EsconderModelos();
    if (comAbas(pagina))
        f.SetAbasVisiveis(abasVisiveis_);
    if (temaAplicado_ && comTema(pagina))
        f.AplicarTema(corFixas_, iconesAbas_);
}

void TForm1::criarPaginas()
{
    MAIN_PAGE = new QStackedWidget(MAIN_SPLITTER);
    MAIN_PAGE->setObjectName(QStringLiteral("MAIN_PAGE"));
    // Each page's sheet is made with its frame; an empty stand-in keeps its place until then.
    for (int i = 0; i < 10; ++i) {
        MAIN_PAGE->addWidget(new QWidget);
        folhas_ << nullptr;
    }
    Frame(PagLogin);
    paginaAnterior_ = MAIN_PAGE->currentIndex();
}

QWidget *TForm1::criarFolha(int pagina)
{
    if (pagina < 0 || pagina >= folhas_.size())
        return nullptr;
    if (QWidget *f = folhas_.at(pagina))
        return f;
    auto *folha = new QWidget;
    folha->setObjectName(QLatin1String(FramesDasPaginas[pagina].folha));
    folha->setProperty("tag", FramesDasPaginas[pagina].tag);
    folha->setAttribute(Qt::WA_StyledBackground);
    auto *l = new QVBoxLayout(folha);
    l->setContentsMargins(0, 0, 0, 0);
    // A page wider than the room left beside the side panel scrolls instead of squeezing the panel.
    auto *rolo = new QScrollArea;
    rolo->setFrameShape(QFrame::NoFrame);
    rolo->setWidgetResizable(true);
    rolo->setFocusPolicy(Qt::NoFocus);
    rolo->setWidget(folha);
    QWidget *lugar = MAIN_PAGE->widget(pagina);
    const bool actual = MAIN_PAGE->currentIndex() == pagina;
    MAIN_PAGE->removeWidget(lugar);
    delete lugar;
    MAIN_PAGE->insertWidget(pagina, rolo);
    if (actual)
        MAIN_PAGE->setCurrentIndex(pagina);
    folhas_[pagina] = folha;
    return folha;
}

void TForm1::criarStatus()
{
    QStatusBar *s = statusBar();
    s->setObjectName(QStringLiteral("StatusBar"));
    s->setSizeGripEnabled(true);
    auto item = [this, s](const QString &nome, int tag, const QString &dica, const QString &icone, bool permanente) {
        auto *b = new QToolButton(s);
        b->setObjectName(nome);
        b->setProperty("tag", tag);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (!icone.isEmpty())
            b->setIcon(TAPP::Icone(icone));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (permanente)
            s->addPermanentWidget(b);
        else
            s->addWidget(b);
        return b;
    };
    estadoRede = item(QStringLiteral("estadoRede"), 81, QStringLiteral("Versão de rede"), QStringLiteral("network-server"), false);
    connect(estadoRede, &QToolButton::clicked, this, [this] { MenuAjuda(81); });
    estadoMenuLateral = item(QStringLiteral("estadoMenuLateral"), 194, QStringLiteral("Mostrar/Ocultar menu lateral"),
                              QStringLiteral("format-indent-more"), false);
    estadoMenuLateral->setCheckable(true);
    connect(estadoMenuLateral, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    estadoEcraInteiro = item(QStringLiteral("estadoEcraInteiro"), 197, QStringLiteral("Activar/Desactivar ecrã inteiro"),
                              QStringLiteral("view-fullscreen"), false);
    estadoEcraInteiro->setCheckable(true);
    connect(estadoEcraInteiro, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    for (QLabel *&sw : Swatches) {
        sw = new QLabel(s);
        sw->setFixedSize(12, 12);
        sw->setFrameShape(QFrame::Box);
        sw->setAutoFillBackground(true);
        s->addPermanentWidget(sw);
    }
    estadoUtilizador = item(QStringLiteral("estadoUtilizador"), 198, QStringLiteral("Utilizador e Posto de Trabalho"),
                        QStringLiteral("system-users"), true);
    connect(estadoUtilizador, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    estadoData = item(QStringLiteral("estadoData"), 199, QStringLiteral("Data de Trabalho"), QStringLiteral("office-calendar"), true);
    connect(estadoData, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
}

void TForm1::FormCreate()
{
    setWindowTitle(QStringLiteral("Contabilidade Calvinor - Sistema de Normalização Contabilística"));
    setWindowIcon(TAPP::Icone(QStringLiteral("x-office-spreadsheet")));
    MAIN_TOOLBAR = new QWidget(this);
    MAIN_TOOLBAR->setObjectName(QStringLiteral("MAIN_TOOLBAR"));
    MAIN_TOOLBAR->setAttribute(Qt::WA_StyledBackground);
    auto *tl = new QVBoxLayout(MAIN_TOOLBAR);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    MAIN_TOOLBAR->hide();
    setMenuWidget(MAIN_TOOLBAR);

    // The skin before the widgets: each is styled once as it is made.
    if (APP)
        APP->SetSkin(AppID ? AppID->Tema : TAPP::TemaPadrao);
    MAIN_SPLITTER = new QSplitter(Qt::Horizontal, this);
    MAIN_SPLITTER->setObjectName(QStringLiteral("MAIN_SPLITTER"));
    MAIN_SPLITTER->setChildrenCollapsible(false);
    MAIN_SPLITTER->setHandleWidth(4);
    criarPaginas();
    setCentralWidget(MAIN_SPLITTER);
    criarStatus();

    // 1-3: the menus, the toolbar and the side panel wait for the login; the other pages' frames
    // are made when they are first shown. The window starts as every view option on.
    setMinimumSize(990, 700);
    SetVerOptions();
    temaNaJanela();

    // 4: the context.
    if (AppID)
        opcoes_ = OpcoesLancamentos::Ler(*AppID->Ini);
    if (AppID) {
        OrvaneIni &ini = *AppID->Ini;
        OrvaneIni::UpdateScope lote(ini);
        for (const QString &k : {KeyUltimaFirma, KeyUltimoAno})
            if (!ini.ValueExists(IniSecSistema, k))
                ini.WriteInteger(IniSecSistema, k, -1);
        sessao_.Lembrar(ini.ReadInteger(IniSecSistema, KeyUltimaFirma, -1), ini.ReadInteger(IniSecSistema, KeyUltimoAno, -1));
    }
    if (DM) {

        // 5-6: nothing connects until the login.
        FrameLogin()->SetAvisoLigadas(DM->DatabasesConnectedAtStart);
        DM->DatabaseComum.close();
        DM->DatabaseComum.setFileName(DM->Caminho(TDM::FicheiroComum));
        DM->DatabaseComum.setExclusive(AppID && !AppID->MultiUser);
        DM->DatabaseFirma.close();
        DM->DatabaseFirma.setFileName(DM->Caminho(TDM::FicheiroFirma000));
        DM->DatabaseFirma.setExclusive(false);
    }

    // 7: the status bar.
    if (AppID) {
        estadoRede->setText(AppID->ProductName + QLatin1Char(' ') + AppID->Version + QStringLiteral(" - Rede"));
        FrameLogin()->SetDataTrabalho(AppID->DataTrabalho);
        const QString data = FrameLogin()->DataTrabalhoTexto();
        estadoData->setText(data.isEmpty() ? AppID->DataTrabalho.date().toString(QStringLiteral("dd/MM/yyyy")) : data);
    }
    estadoMenuLateral->hide();

    // 8: the login page, without toolbar dock and side panel.
    LastPage = -1;
    SetPagina(PagLogin);
    // Wide enough for the journal page beside the side panel where the screen allows it.
    const QRect livre = screen() ? screen()->availableGeometry() : QRect(0, 0, 1200, 760);
    resize(TamanhoInicial(livre.size(), minimumSize()));
}

QSize TForm1::TamanhoInicial(QSize livre, QSize minimo)
{
    // Never wider or taller than the screen: on 1024x768 the pages' right side would be lost.
    const auto medida = [](int preferida, int livre, int maxima, int minima) {
        return qMax(minima, qMin(livre, qBound(preferida, livre, maxima)));
    };
    return {medida(1200, livre.width(), 1400, minimo.width()), medida(760, livre.height(), 860, minimo.height())};
}

void TForm1::ConstruirMenus()
{
    if (menusFeitos_)
        return;
    menusFeitos_ = true;
    criarMenus();
    criarToolbar();
    MAIN_TOOLBAR->layout()->addWidget(MenuPrincipal);
    MAIN_TOOLBAR->layout()->addWidget(barraIcones);
    menuProgramador->menuAction()->setVisible(AppID && AppID->Develop);

    criarPainelLateral();
    MAIN_DockPanel->hide();
    MAIN_SPLITTER->insertWidget(0, MAIN_DockPanel);
    MAIN_SPLITTER->setStretchFactor(0, 0);
    MAIN_SPLITTER->setStretchFactor(1, 1);
    MAIN_SPLITTER->setSizes({LarguraMaximaPainel, qMax(1000, MAIN_SPLITTER->width() - LarguraMaximaPainel)});
    MAIN_SPLITTER->handle(1)->installEventFilter(this);

    // The view options and the skin as last applied.
    VerMenuLateral->setChecked(menuLateral_);
    VerAbasSuperiores->setChecked(abasVisiveis_);
    VerBarrasFerramentas->setChecked(barraFerramentas_);
    barraIcones->setVisible(barraFerramentas_);
    temaDosMenus();
}

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    if (!AppID || !AppID->Develop)
        return;
    QScreen *ecra = screen();
    if (ecra && ecra->availableVirtualGeometry().width() > 1500)
        Registo().MostrarJanela(QStringLiteral("FormDevelop"), this);
}

void TForm1::closeEvent(QCloseEvent *e)
{
    FormClose();
    QMainWindow::closeEvent(e);
}

void TForm1::FormClose()
{
    // No event processing here: the close is still under way, and whoever waits for it (the
    // start-up's loop) would see the window still open.
    if (!AppID)
        return;
    OrvaneIni &ini = *AppID->Ini;
    if (ini.ReadInteger(IniSecSistema, KeyUltimaFirma, -1) != sessao_.FirmaNumero())
        ini.WriteInteger(IniSecSistema, KeyUltimaFirma, sessao_.FirmaNumero());
    if (ini.ReadInteger(IniSecSistema, KeyUltimoAno, -1) != sessao_.Ano())
        ini.WriteInteger(IniSecSistema, KeyUltimoAno, sessao_.Ano());
}

bool TForm1::eventFilter(QObject *o, QEvent *e)
{
    if (o == MAIN_SPLITTER->handle(1) && e->type() == QEvent::MouseButtonRelease)
        MAIN_SPLITTERMouseUp();
    return QMainWindow::eventFilter(o, e);
}

// ------------------------------------------------------------------------------------------------
// Pages and panels

int TForm1::TagDaFolha(int pagina)
{
    return pagina >= 0 && pagina < int(std::size(FramesDasPaginas)) ? FramesDasPaginas[pagina].tag : -1;
}

int TForm1::PaginaActual() const
{
    return MAIN_PAGE->currentIndex();
}

void TForm1::SetPagina(int pagina)
{
    if (pagina < 0 || pagina >= MAIN_PAGE->count())
        return;
    const int antes = paginaAnterior_;
    if (antes == pagina && MAIN_PAGE->currentIndex() == pagina)
        return;
    Frame(pagina);
    if (antes >= 0)
        MAIN_PAGE_TAB_Hide(TagDaFolha(antes));
    MAIN_PAGE->setCurrentIndex(pagina);
    paginaAnterior_ = pagina;
    MAIN_PAGE_TAB_Show(TagDaFolha(pagina));
}

void TForm1::MAIN_PAGE_TAB_Show(int tagFolha)
{
    if (tagFolha != 2 && tagFolha != 9)
        return;  // the login page has no action of its own
    if (!sessao_.Seleccionada()) {
        MsgDlg(MsgSemFirma, mtWarning, mbOK, QString(), this);
        return;
    }
    (tagFolha == 2 ? FrameLancamentos() : FrameBancos())->PaginaMostrada();
}

void TForm1::MAIN_PAGE_TAB_Hide(int tagFolha)
{
    if (!sessao_.Seleccionada())
        return;
    if (tagFolha == 2) {
        FrameLancamentos()->PaginaEscondida();
    } else if (tagFolha == 9) {
        FrameBancos()->SetTab(1);
        FrameBancos()->PaginaEscondida();
    }
}

int TForm1::LarguraPainel() const
{
    return MAIN_DockPanel ? MAIN_DockPanel->width() : 0;
}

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
    if (AppID && AppID->ShowSideMenu && !estadoMenuLateral->isChecked()) {
        ConstruirMenus();
        MAIN_DockPanel->show();
    }
}

void TForm1::MostrarMenus()
{
    ConstruirMenus();
    MAIN_TOOLBAR->show();
    estadoMenuLateral->show();
    RestoreMenuLateral();
}

void TForm1::HideTabModelos()
{
    if (TFramePagina *f = FrameFeito(PagTabelas))
        f->EsconderModelos();
}

void TForm1::SetVerOptions()
{
    if (!AppID)
        return;
    TID &id = *AppID;
    auto aplicarAbas = [this, &id] {
        if (VerAbasSuperiores)
            VerAbasSuperiores->setChecked(id.ShowTabs);
        abasVisiveis_ = id.ShowTabs;
        for (auto [p, f] : frames_.asKeyValueRange())
            if (comAbas(p))
                f->SetAbasVisiveis(id.ShowTabs);
    };
    if (id.ShowTabs != abasVisiveis_) {
        aplicarAbas();
        if (!id.ShowTabs)
            id.ShowSideMenu = true;
    }
    // The menu's tick is the option last applied: the panel may be hidden for other reasons
    // (before the login, behind a tool window, from the status bar).
    if (id.ShowSideMenu != menuLateral_) {
        menuLateral_ = id.ShowSideMenu;
        if (menusFeitos_) {
            VerMenuLateral->setChecked(id.ShowSideMenu);
            MAIN_DockPanel->setVisible(id.ShowSideMenu);
        }
        estadoMenuLateral->setChecked(!id.ShowSideMenu);
        setMinimumWidth(id.ShowSideMenu ? 990 : 796);
        if (!id.ShowSideMenu && !id.ShowTabs) {
            id.ShowTabs = true;
            aplicarAbas();
        }
    }
    if (id.ShowToolbar != barraFerramentas_) {
        barraFerramentas_ = id.ShowToolbar;
        if (menusFeitos_) {
            VerBarrasFerramentas->setChecked(id.ShowToolbar);
            barraIcones->setVisible(id.ShowToolbar);
        }
        setMinimumHeight(id.ShowToolbar ? 700 : 655);
    }
    update();
}

void TForm1::escolherGrupo(int g)
{
    MAIN_Outlook->setCurrentIndex(g);
    MAIN_Notebook->setCurrentIndex(g);
    MAIN_DockCaption->setText(MAIN_Outlook->groupCaption(g));
}

void TForm1::MAIN_OutlookSelect(int g)
{
    if (g < 0)
        return;
    ConstruirMenus();
    escolherGrupo(g);
    switch (g) {
    case GrupoPrincipal:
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
    default:
        break;
    }
    folhas_.value(MAIN_PAGE->currentIndex())->setFocus();
    Frame(PaginaActual())->Focar(TFramePagina::FocoPrimeiro);
}

RadioMenu *TForm1::GrupoDoTag(int tag) const
{
    return grupos_.value(tag);
}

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

// ------------------------------------------------------------------------------------------------
// Look and feel

void TForm1::temaDosMenus()
{
    if (!menusFeitos_ || !APP || !AppID)
        return;
    for (QAction *a : temas_->actions())
        a->setChecked(a->data().toInt() == AppID->Tema);
    const QString skin = AppID->SkinName;
    const bool segundo = skin == QLatin1String("Default") || skin == QLatin1String("Office 2003")
        || skin == QLatin1String("Office 2007 Blue") || skin == QLatin1String("Office 2007 Silver")
        || skin == QLatin1String("Vista Blue");
    MAIN_Outlook->setDrawingStyle(segundo ? OutlookBar::Gradient : OutlookBar::Flat);
    OutlookBar::Colors c;
    c.face = AppID->ColorSidePanel;
    c.border = AppID->ColorSkin;
    const TEstiloElemento quente = APP->SkinActual()->Opcao(TSkin::Botao, TSkin::Quente);
    c.hot = quente.corpo.isEmpty() ? AppID->ColorPanel.darker(110) : CorBGR(quente.corpo.first());
    c.checked = c.hot.darker(112);
    switch (APP->esquemaCores) {
    case TCoresSkin::Azul:
        c.text = QColor(0x15, 0x42, 0x8B);
        break;
    default:
        c.text = QColor(0x1E, 0x1E, 0x1E);
        break;
    }
    MAIN_Outlook->setColors(c);
}

void TForm1::SetTema(int index)
{
    if (!APP)
        return;
    APP->SetSkin(index);
    temaNaJanela();
}

void TForm1::temaNaJanela()
{
    if (!APP)
        return;
    temaDosMenus();
    const QString skin = AppID->SkinName;
    temaAplicado_ = true;
    corFixas_ = AppID->ColorGridFixed;
    iconesAbas_ = skin != QLatin1String("Default");
    for (auto [p, f] : frames_.asKeyValueRange())
        if (comTema(p))
            f->AplicarTema(corFixas_, iconesAbas_);
    const QColor cores[3] = {AppID->ColorPanel, AppID->ColorSidePanel, AppID->ColorSkin};
    for (int i = 0; i < 3; ++i) {
        QPalette p = Swatches[i]->palette();
        p.setColor(QPalette::Window, cores[i]);
        p.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        Swatches[i]->setPalette(p);
    }
}

void TForm1::MudarTemaManual(int tag)
{
    SetTema(tag);
}

// ------------------------------------------------------------------------------------------------
// The dispatcher

void TForm1::SeleccionarOpcaoClick()
{
    if (QObject *s = sender())
        ExecutarOpcao(s->property("tag").toInt());
}

bool TForm1::exigeFirma(const Comando &c) const
{
    return c.exigeFirmaSe ? c.exigeFirmaSe(*this) : c.exigeFirma;
}

void TForm1::semFirma(int tag)
{
    if (RadioMenu *g = GrupoDoTag(tag))
        g->clearChoice();
    MsgDlg(MsgSemFirma, mtWarning, mbOK, QString(), this);
}

void TForm1::naoDisponivel(int tag, const QString &prefixo)
{
    MsgDlg(QStringLiteral("Opção não disponível"), mtWarning, mbOK, prefixo + QString::number(tag), this);
}

bool TForm1::AbrirJanela(const QString &janela, Abertura abertura, int tag)
{
    ConstruirMenus();
    if (!Registo().TemJanela(janela)) {
        naoDisponivel(tag);
        return false;
    }
    if (abertura == Abertura::Modal) {
        Registo().MostrarJanela(janela, this);
        return true;
    }
    LastPage = PaginaActual();
    SetPagina(PagClean);
    if (abertura != Abertura::RegressoAnteriorComPainel)
        HideMenuLateral();
    Registo().MostrarJanela(janela, this);
    if (abertura == Abertura::RegressoFirmas) {
        // The company or year may have changed: the user chooses again.
        StopRedraw(this);
        MAIN_TOOLBAR->hide();
        SetPagina(PagFirmas);
        FrameFirmas()->SetTab(1);
        FrameFirmas()->Focar(TFramePagina::FocoGrelhaFirmas);
        grupoFirmas->clearChoice();
        ResumeRedraw(this);
    } else {
        RestoreMenuLateral();
        SetPagina(LastPage);
    }
    return true;
}

void TForm1::paraLogin(bool limpar)
{
    StopRedraw(this);
    LastPage = PaginaActual();
    MAIN_TOOLBAR->hide();
    HideMenuLateral();
    SetPagina(PagLogin);
    ResumeRedraw(this);
    if (limpar) {
        FrameLogin()->LimparUtilizador();
        FrameLogin()->Focar(TFramePagina::FocoNomeUtilizador);
    } else {
        FrameLogin()->Focar(TFramePagina::FocoDataTrabalho);
    }
}

void TForm1::calculadora()
{
    const QString programa = AppID ? AppID->Ini->ReadString(IniSecPrograma, QStringLiteral("Calculadora"),
                                                            QStringLiteral("gnome-calculator"))
                                   : QStringLiteral("gnome-calculator");
    if (!desktopseam::startProgram(programa))
        MsgDlg(QStringLiteral("Não foi possível iniciar a calculadora (") + programa
                   + QStringLiteral(").\r\nIndique o programa na chave \"Calculadora\" da secção \"Programa\" das definições."),
               mtWarning, mbOK, QString(), this);
}

void TForm1::ExecutarOpcao(int tag)
{
    ConstruirMenus();
    const Comando *c = Comandos().Procurar(tag);
    if (!c) {
        naoDisponivel(tag);
        return;
    }
    if (exigeFirma(*c) && !sessao_.Seleccionada()) {
        semFirma(tag);
        return;
    }
    if (c->executar)
        c->executar(*this, tag);
    else
        AbrirJanela(c->janela, c->abertura, tag);
}

void TForm1::MenuAjuda(int tag)
{
    static const QHash<int, QString> topicos{
        {11, QStringLiteral("Apresentacao")},
        {55, QStringLiteral("Instrucoes")},
        {56, QStringLiteral("Manual")},
        {71, QStringLiteral("Suporte")},
    };
    static const QHash<int, QString> sitios{
        {61, QStringLiteral("https://www.portaldasfinancas.gov.pt")},
        {62, QStringLiteral("https://www.occ.pt")},
        {63, QStringLiteral("https://www.seg-social.pt")},
        {64, QStringLiteral("https://diariodarepublica.pt")},
    };
    if (topicos.contains(tag)) {
        desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), topicos.value(tag));
    } else if (sitios.contains(tag)) {
        desktopseam::openUrl(sitios.value(tag));
    } else if (tag == 51) {
        if (!Registo().TemJanela(QStringLiteral("ProcurarActualizacao")))
            naoDisponivel(tag, QStringLiteral("Tag: "));
        else if (Registo().MostrarJanela(QStringLiteral("ProcurarActualizacao"), this) == -1)
            close();
    } else if (tag == 52) {
        if (!Registo().TemJanela(QStringLiteral("AcessoRemoto")))
            naoDisponivel(tag, QStringLiteral("Tag: "));
        else
            Registo().MostrarJanela(QStringLiteral("AcessoRemoto"), this);
    } else if (tag == 81) {
        if (MAIN_TOOLBAR->isHidden()) {
            MessageBeep(0);
            return;
        }
        LastPage = PaginaActual();
        SetPagina(PagClean);
        MostrarAcercaDe(this);
        SetPagina(LastPage);
    } else {
        naoDisponivel(tag, QStringLiteral("Tag: "));
    }
}
