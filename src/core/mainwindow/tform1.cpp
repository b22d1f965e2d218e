// The main window itself: made with its login page, its pages and their frames made on first use,
// the menus and side panel assembled when first needed, the view options. Its menus and toolbar,
// side panel, skin, status bar and dispatcher are in the tform1*.cpp beside it.
#include "core/mainwindow/tform1.h"
#include "core/mainwindow/tform1interno.h"

#include "core/app/formutils.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/app/routines.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString KeyUltimaFirma = QStringLiteral("Ultima firma seleccionada....");
const QString KeyUltimoAno = QStringLiteral("Ultimo ano seleccionado......");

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
    if (tform1::comAbas(pagina))
        f.SetAbasVisiveis(abasVisiveis_);
    if (temaAplicado_ && tform1::comTema(pagina))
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
    QWidget *conteudo = folha;
    // A page wider than the room left beside the side panel scrolls instead of squeezing the panel.
    // The login page never has the panel beside it, and the start shows it: no scroll area there.
    if (pagina != PagLogin) {
        auto *rolo = new QScrollArea;
        rolo->setFrameShape(QFrame::NoFrame);
        rolo->setWidgetResizable(true);
        rolo->setFocusPolicy(Qt::NoFocus);
        rolo->setWidget(folha);
        conteudo = rolo;
    }
    QWidget *lugar = MAIN_PAGE->widget(pagina);
    const bool actual = MAIN_PAGE->currentIndex() == pagina;
    MAIN_PAGE->removeWidget(lugar);
    delete lugar;
    MAIN_PAGE->insertWidget(pagina, conteudo);
    if (actual)
        MAIN_PAGE->setCurrentIndex(pagina);
    folhas_[pagina] = folha;
    return folha;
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

// ------------------------------------------------------------------------------------------------
// Pages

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
        MsgDlg(tform1::MsgSemFirma, mtWarning, mbOK, QString(), this);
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

void TForm1::MostrarMenus()
{
    ConstruirMenus();
    MAIN_TOOLBAR->show();
    estadoMenuLateral->show();
    RestoreMenuLateral();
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
            if (tform1::comAbas(p))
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
