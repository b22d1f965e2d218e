#include "core/mainwindow/tform1.h"

#include "core/app/formutils.h"
#include "core/app/msgdlg.h"
#include "core/app/periodos.h"
#include "core/app/registo.h"
#include "core/app/routines.h"
#include "core/app/sounds.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/anoporregistar.h"
#include "core/data/tdm.h"
#include "core/dialogs/formabout.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formavisored.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/outlookbar.h"
#include "platform/ui/radiomenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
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

TForm1 *Form1 = nullptr;

namespace {

const QString SecLancamentos = QStringLiteral("Lançamentos");
const QString SecPlanoGeral = QStringLiteral("Plano Geral");
const QString KeyUltimaFirma = QStringLiteral("Ultima firma seleccionada....");
const QString KeyUltimoAno = QStringLiteral("Ultimo ano seleccionado......");
const QString MsgSemFirma = QStringLiteral("Seleccione primeiro a firma e o ano de trabalho.");

// The tag of each sheet of MAIN_PAGE, by index.
constexpr int TagsFolhas[] = {10, 1, 2, 3, 4, 5, 6, 7, 99, 9};

// The report windows of the reports menu, 5001 to 5014.
const QStringList JanelasMapas{QStringLiteral("FormMapaBalancetes"), QStringLiteral("FormMapaExtractos"),
                               QStringLiteral("FormMapaDiarios"), QStringLiteral("FormMapaIvaMes"),
                               QStringLiteral("FormMapaBalCon"), QStringLiteral("FormMapaFluxos"),
                               QStringLiteral("FormMapaDemFun"), QStringLiteral("FormMapaDemNat"),
                               QStringLiteral("FormMapaExploracao"), QStringLiteral("FormMapaIvaAno"),
                               QStringLiteral("FormMapaBalA04"), QStringLiteral("FormMapaDemA03"),
                               QStringLiteral("FormMapaDemI05"), QStringLiteral("FormMapaRecapitulativo")};

// The interchange windows, 9801 to 9809, with their menu captions.
const QList<QPair<QString, QString>> JanelasInterligacao{
    {QStringLiteral("FormExportarSaft"), QStringLiteral("Exportar para o SAF-T PT")},
    {QStringLiteral("FormImportarDumtaviro"), QStringLiteral("Importar do Dumerai / Taviro")},
    {QStringLiteral("FormExportarDefir"), QStringLiteral("Exportar para o DEFIR")},
    {QStringLiteral("FormExportarATD"), QStringLiteral("Exportar para o ATD")},
    {QStringLiteral("FormExportarMov"), QStringLiteral("Exportar movimentos para Calvinor")},
    {QStringLiteral("FormImportarMov"), QStringLiteral("Importar movimentos do Calvinor")},
    {QStringLiteral("FormImportarMovAP"), QStringLiteral("Importar movimentos (AP)")},
    {QStringLiteral("FormImportarSaftPT"), QStringLiteral("Importar do SAFT-PT")},
    {QStringLiteral("FormImportarEFatura"), QStringLiteral("Importar do E-Fatura")},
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
    Form1 = this;
    FormCreate();
}

TForm1::~TForm1()
{
    if (DM) {
        DM->FirmaNumeroActual = [] { return -1; };
        DM->FirmaNomeActual = [] { return QString(); };
        DM->FirmaContribActual = [] { return QString(); };
        DM->AnoActual = [] { return 0; };
        DM->PaginaLancamentosVisivel = [] { return false; };
    }
    qDeleteAll(frames_);
    if (Form1 == this)
        Form1 = nullptr;
}

// ------------------------------------------------------------------------------------------------
// Building the window

QAction *TForm1::accao(QMenu *menu, const QString &texto, int tag, const QString &icone)
{
    auto *a = new QAction(texto, this);
    a->setProperty("tag", tag);
    if (!icone.isEmpty())
        a->setIcon(TAPP::Icone(icone));
    if (menu)
        menu->addAction(a);
    connect(a, &QAction::triggered, this, &TForm1::SeleccionarOpcaoClick);
    accoes_.insert(tag, a);
    return a;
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

    QMenu *m = MenuPrincipal->addMenu(QStringLiteral("&Firmas"));
    accao(m, QStringLiteral("Gestão de &Firmas"), 10, QStringLiteral("system-users"));
    QAction *mudarAno = accao(nullptr, QStringLiteral("Mudar o Ano de trabalho"), 10, QStringLiteral("x-office-calendar"));
    disconnect(mudarAno, &QAction::triggered, this, &TForm1::SeleccionarOpcaoClick);
    connect(mudarAno, &QAction::triggered, this, [this] { RzRadioGroupPrincipal4->setItemIndex(1); });
    m->addAction(mudarAno);
    m->addSeparator();
    accao(m, QStringLiteral("Cópias de &Segurança"), 91, QStringLiteral("media-floppy"));
    accao(m, QStringLiteral("&Manutenção de ficheiros"), 92, QStringLiteral("emblem-system"));
    accao(m, QStringLiteral("Configurar chaves de acesso"), 97, QStringLiteral("system-lock-screen"));
    accao(m, QStringLiteral("&Configurar programa"), 93, QStringLiteral("preferences-system"));
    m->addSeparator();
    accao(m, QStringLiteral("&Sair"), 99, QStringLiteral("system-log-out"));

    m = MenuPrincipal->addMenu(QStringLiteral("&Lançamentos"));
    accao(m, QStringLiteral("Lançamentos &Normais"), 41, QStringLiteral("accessories-text-editor"));
    accao(m, QStringLiteral("Lançamentos &Automatizados"), 42, QStringLiteral("x-office-document"));
    m->addSeparator();
    accao(m, QStringLiteral("Conciliação bancária"), 61, QStringLiteral("edit-find-replace"));

    m = MenuPrincipal->addMenu(QStringLiteral("&Planos"));
    accao(m, QStringLiteral("Plano &Geral"), 11, QStringLiteral("x-office-spreadsheet"));
    accao(m, QStringLiteral("Plano &Analítico"), 12, QStringLiteral("x-office-spreadsheet"));
    accao(m, QStringLiteral("Plano &C. Custo"), 13, QStringLiteral("x-office-spreadsheet"));

    m = MenuPrincipal->addMenu(QStringLiteral("&Tabelas"));
    const QString tab = QStringLiteral("x-office-spreadsheet-template");
    accao(m, QStringLiteral("Tipos de &Movimentos"), 2001, tab);
    accao(m, QStringLiteral("Tipos de &Diários"), 2002, tab);
    accao(m, QStringLiteral("Lançamentos Automatizados"), 2003, tab);
    accao(m, QStringLiteral("Taxonomias"), 2014, tab);
    m->addSeparator();
    accao(m, QStringLiteral("IVA &Periódico"), 2004, tab);
    accao(m, QStringLiteral("Balanço"), 2005, tab);
    accao(m, QStringLiteral("Fluxos de Caixa"), 2006, tab);
    accao(m, QStringLiteral("Demonstração por Funções"), 2007, tab);
    accao(m, QStringLiteral("Demonstração por Naturezas"), 2008, tab);
    m->addSeparator();
    accao(m, QStringLiteral("IVA &Anual - Anexo L"), 2009, tab);
    accao(m, QStringLiteral("Balanço - Anexo A"), 2010, tab);
    accao(m, QStringLiteral("Demonstração - Anexo A"), 2011, tab);
    accao(m, QStringLiteral("Demonstração - Anexo I"), 2012, tab);
    accao(m, QStringLiteral("Recapitulativos - Anexos O e P"), 2013, tab);

    m = MenuPrincipal->addMenu(QStringLiteral("&Mapas"));
    const QStringList mapas{QStringLiteral("Balancetes"), QStringLiteral("Extractos de Contas"),
                            QStringLiteral("Diários de Movimentos"), QStringLiteral("IVA Periódico"),
                            QStringLiteral("Balanço"), QStringLiteral("Fluxos de Caixa"),
                            QStringLiteral("Demonstração por Funções"), QStringLiteral("Demonstração por Naturezas"),
                            QStringLiteral("Mapa de Exploração"), QStringLiteral("IVA Anual - Anexo L"),
                            QStringLiteral("Balanço - Anexo A"), QStringLiteral("Demonstração - Anexo A"),
                            QStringLiteral("Demonstração - Anexo I"), QStringLiteral("Recapitulativos - O e P")};
    for (int i = 0; i < mapas.size(); ++i) {
        if (i == 3 || i == 9)
            m->addSeparator();
        accao(m, mapas[i], 5001 + i, QStringLiteral("document-print"));
    }
    m->addSeparator();
    MenuConfigurarMapas = m->addMenu(TAPP::Icone(QStringLiteral("preferences-desktop-theme")), QStringLiteral("Configurar mapas"));
    MenuConfigurarMapas->setObjectName(QStringLiteral("MenuConfigurarMapas"));
    if (APP)
        APP->AdicionarItensEstilo(MenuConfigurarMapas);

    m = MenuPrincipal->addMenu(QStringLiteral("Fim de ano"));
    accao(m, QStringLiteral("Abertura do novo &Ano"), 51, QStringLiteral("x-office-calendar"));
    m->addSeparator();
    accao(m, QStringLiteral("Transferências da classe 6 e 7 para a 811"), 52, QStringLiteral("go-next"));
    accao(m, QStringLiteral("Transferências das contas 811 a 817 para a 818"), 53, QStringLiteral("go-next"));
    m->addSeparator();
    accao(m, QStringLiteral("Transferência de &Saldos para o ano seguinte"), 54, QStringLiteral("x-office-calendar"));

    m = MenuPrincipal->addMenu(QStringLiteral("&Exportar/Importar"));
    for (int i = 0; i < JanelasInterligacao.size(); ++i) {
        if (i == 5)
            m->addSeparator();
        const bool exporta = JanelasInterligacao[i].second.startsWith(QLatin1String("Exportar"));
        accao(m, JanelasInterligacao[i].second, 9801 + i,
              exporta ? QStringLiteral("document-save-as") : QStringLiteral("document-open"));
    }

    m = MenuPrincipal->addMenu(QStringLiteral("&Ver"));
    VerMenuLateral = accao(m, QStringLiteral("Menu lateral"), 941, QStringLiteral("format-indent-more"));
    VerBarrasFerramentas = accao(m, QStringLiteral("Barras de ferramentas"), 942, QStringLiteral("applications-system"));
    VerAbasSuperiores = accao(m, QStringLiteral("Abas superiores"), 943, QStringLiteral("x-office-document"));
    for (QAction *a : {VerMenuLateral, VerBarrasFerramentas, VerAbasSuperiores}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    accao(m, QStringLiteral("Écrã inteiro"), 197, QStringLiteral("view-fullscreen"));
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
    m->addSeparator();
    accao(m, QStringLiteral("Calculadora"), 98, QStringLiteral("accessories-calculator"));

    SpTBXSubmenuItemDEVELOP = MenuPrincipal->addMenu(QStringLiteral("Programador"));
    SpTBXSubmenuItemDEVELOP->setObjectName(QStringLiteral("SpTBXSubmenuItemDEVELOP"));
    accao(SpTBXSubmenuItemDEVELOP, QStringLiteral("Mapa de exemplo"), 87, QStringLiteral("document-print"));
    accao(SpTBXSubmenuItemDEVELOP, QStringLiteral("Página de modelos"), 88, QStringLiteral("x-office-document"));
    accao(SpTBXSubmenuItemDEVELOP, QStringLiteral("Janela do programador"), 89, QStringLiteral("applications-development"));

    m = MenuPrincipal->addMenu(QStringLiteral("&Ajuda"));
    accaoAjuda(m, QStringLiteral("&Instruções do programa"), 11, QStringLiteral("help-browser"));
    accaoAjuda(m, QStringLiteral("Instruções ON-LINE"), 55, QStringLiteral("internet-web-browser"));
    accaoAjuda(m, QStringLiteral("Instruções em formato PDF"), 56, QStringLiteral("x-office-document"));
    m->addSeparator();
    QMenu *web = m->addMenu(TAPP::Icone(QStringLiteral("internet-web-browser")), QStringLiteral("Sítios úteis"));
    accaoAjuda(web, QStringLiteral("Portal das Finanças"), 61, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("C. T. O. C."), 62, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("Segurança Social"), 63, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("Diários da Republica"), 64, QStringLiteral("internet-web-browser"));
    m->addSeparator();
    accaoAjuda(m, QStringLiteral("Procurar Actualização"), 51, QStringLiteral("system-software-update"));
    accaoAjuda(m, QStringLiteral("Suporte remoto on-line"), 52, QStringLiteral("preferences-desktop-remote-desktop"));
    accaoAjuda(m, QStringLiteral("Suporte e Erros"), 71, QStringLiteral("mail-message-new"));
    m->addSeparator();
    accaoAjuda(m, QStringLiteral("&Acerca do Calvinor ..."), 81, QStringLiteral("dialog-information"));
}

void TForm1::criarToolbar()
{
    SpTBXToolbarMainIcons = new QToolBar(MAIN_TOOLBAR);
    SpTBXToolbarMainIcons->setObjectName(QStringLiteral("SpTBXToolbarMainIcons"));
    SpTBXToolbarMainIcons->setIconSize(QSize(24, 24));
    SpTBXToolbarMainIcons->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpTBXToolbarMainIcons->setMovable(false);
    SpTBXToolbarMainIcons->setFloatable(false);

    auto submenu = [this](const QString &nome, const QString &texto, const QString &icone) {
        auto *b = new QToolButton(SpTBXToolbarMainIcons);
        b->setObjectName(nome);
        b->setText(texto);
        b->setIcon(TAPP::Icone(icone));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(new QMenu(b));
        SpTBXToolbarMainIcons->addWidget(b);
        return b;
    };
    SpTBXSubmenuFirma = submenu(QStringLiteral("SpTBXSubmenuFirma"), QStringLiteral("Firma"), QStringLiteral("system-users"));
    SpTBXSubmenuFirma->menu()->addAction(accao(nullptr, QStringLiteral("Mudar de Firma"), 10, QStringLiteral("system-users")));
    SpTBXSubmenuAno = submenu(QStringLiteral("SpTBXSubmenuAno"), QStringLiteral("Ano"), QStringLiteral("x-office-calendar"));
    QAction *ano = new QAction(TAPP::Icone(QStringLiteral("x-office-calendar")), QStringLiteral("Mudar de Ano"), this);
    connect(ano, &QAction::triggered, this, [this] { RzRadioGroupPrincipal4->setItemIndex(1); });
    SpTBXSubmenuAno->menu()->addAction(ano);
    SpTBXSubmenuMes = submenu(QStringLiteral("SpTBXSubmenuMes"), QStringLiteral("Período"), QStringLiteral("office-calendar"));
    for (int p = 0; p <= 14; ++p) {
        if (p == 1 || p == 13)
            SpTBXSubmenuMes->menu()->addSeparator();
        accao(SpTBXSubmenuMes->menu(), NomePeriodo(p), 1000 + p);
    }
    SpTBXLabelFirma = new QLabel(SpTBXToolbarMainIcons);
    SpTBXLabelFirma->setObjectName(QStringLiteral("SpTBXLabelFirma"));
    SpTBXLabelFirma->setContentsMargins(6, 0, 6, 0);
    SpTBXToolbarMainIcons->addWidget(SpTBXLabelFirma);
    SpTBXToolbarMainIcons->addSeparator();
    auto botao = [this](const QString &texto, int tag, const QString &icone, const QString &dica) {
        QAction *a = accao(nullptr, texto, tag, icone);
        a->setToolTip(dica);
        SpTBXToolbarMainIcons->addAction(a);
    };
    botao(QStringLiteral("Lançamentos"), 41, QStringLiteral("accessories-text-editor"), QStringLiteral("Lançamentos &Normais"));
    botao(QStringLiteral("Plano"), 11, QStringLiteral("x-office-spreadsheet"), QStringLiteral("Plano &Geral"));
    botao(QStringLiteral("Balancetes"), 5001, QStringLiteral("document-print"), QStringLiteral("Balancetes"));
    botao(QStringLiteral("Cópias"), 91, QStringLiteral("media-floppy"), QStringLiteral("Cópias de &Segurança"));
    SpTBXToolbarMainIcons->addSeparator();
    botao(QStringLiteral("Calculadora"), 98, QStringLiteral("accessories-calculator"), QStringLiteral("Calculadora"));
    QAction *ajuda = new QAction(TAPP::Icone(QStringLiteral("help-browser")), QStringLiteral("Instruções"), this);
    connect(ajuda, &QAction::triggered, this, [this] { MenuAjuda(11); });
    ajuda_.insert(11, ajuda);
    SpTBXToolbarMainIcons->addAction(ajuda);
    auto *mola = new QWidget(SpTBXToolbarMainIcons);
    mola->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    SpTBXToolbarMainIcons->addWidget(mola);
    botao(QStringLiteral("Sair"), 99, QStringLiteral("system-log-out"), QStringLiteral("Sair"));
}

RadioMenu *TForm1::grupo(QWidget *pagina, int tag, const QString &caption, const QStringList &itens)
{
    auto *g = new RadioMenu(caption, pagina);
    g->setProperty("tag", tag);
    g->addItems(itens);
    pagina->layout()->addWidget(g);
    connect(g, &RadioMenu::chosen, this, [this, tag] { ExecutarOpcao(tag); });
    return g;
}

void TForm1::criarPainelLateral()
{
    MAIN_DockPanel = new QWidget(MAIN_SPLITTER);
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
    RzRadioGroupPrincipal1 = grupo(p, 111, QStringLiteral("Lançamentos"),
                                   {QStringLiteral("&1. Efectuar Lançamentos"), QStringLiteral("&2. Localizar Erros"),
                                    QStringLiteral("&3. Instruções"), QStringLiteral("&4. Lançamentos Auto")});
    RzRadioGroupPrincipal2 = grupo(p, 112, QStringLiteral("Planos de Contas"),
                                   {QStringLiteral("&5. Plano Geral"), QStringLiteral("&6. Plano Analítico"),
                                    QStringLiteral("&7. Centros de Custo")});
    RzRadioGroupPrincipal3 = grupo(p, 113, QStringLiteral("Tabelas"),
                                   {QStringLiteral("&8. Tipos de Movimentos"), QStringLiteral("&9. Tipos de Diários"),
                                    QStringLiteral("&0. Taxonomias")});
    RzRadioGroupPrincipal4 = grupo(p, 10, QStringLiteral("Firmas"), {QStringLiteral("Mudar de Firma"), QStringLiteral("Mudar de Ano")});
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    RzRadioGroupTabelas1 = grupo(p, 121, QStringLiteral("Tabelas Genéricas"),
                                 {QStringLiteral("&1. Tipos de Movimentos"), QStringLiteral("&2. Tipos de Diários"),
                                  QStringLiteral("&3. Lançamentos Auto"), QStringLiteral("&0. Taxonomias")});
    RzRadioGroupTabelas2 = grupo(p, 122, QStringLiteral("Tabelas dos Mapas Gerais"),
                                 {QStringLiteral("&4. IVA Periódico"), QStringLiteral("&5. Balanço"),
                                  QStringLiteral("&6. Fluxos de Caixa"), QStringLiteral("&7. Demonst. por Funções"),
                                  QStringLiteral("&8. Demonst. por Naturezas")});
    RzRadioGroupTabelas3 = grupo(p, 123, QStringLiteral("Tabelas dos Mapas do IES"),
                                 {QStringLiteral("IVA Anual - Anexo L"), QStringLiteral("Balanço - Anexo A"),
                                  QStringLiteral("Demonstração - Anexo A"), QStringLiteral("Demonstração - Anexo I"),
                                  QStringLiteral("Recapitulativos - O e P")});
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    RadioGroupMapas1 = grupo(p, 131, QStringLiteral("Mapas Gerais"),
                             {QStringLiteral("&1. Balancetes"), QStringLiteral("&2. Extractos de Contas"),
                              QStringLiteral("&3. Diários de Movimentos")});
    RadioGroupMapas2 = grupo(p, 132, QStringLiteral("Mapas Principais"),
                             {QStringLiteral("&4. IVA Periódico"), QStringLiteral("&5. Balanço"),
                              QStringLiteral("&6. Fluxos de Caixa"), QStringLiteral("&7. Demonst. por Funções"),
                              QStringLiteral("&8. Demonst. por Naturezas"), QStringLiteral("&9. Mapa de Exploração")});
    RadioGroupMapas3 = grupo(p, 133, QStringLiteral("Declarações Anuais / IES"),
                             {QStringLiteral("IVA Anual - Anexo L"), QStringLiteral("Balanço - Anexo A"),
                              QStringLiteral("Demonstração - Anexo A"), QStringLiteral("Demonstração - Anexo I"),
                              QStringLiteral("Recapitulativos - O e P")});
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    p = pagina();
    RadioGroupUtil1 = grupo(p, 141, QStringLiteral("Cópias e Manutenção"),
                            {QStringLiteral("&1. Cópias de Segurança"), QStringLiteral("&2. Manutenção de ficheiros"),
                             QStringLiteral("&3. Ver documentos errados")});
    RadioGroupUtil2 = grupo(p, 142, QStringLiteral("Controle de Acessos"),
                            {QStringLiteral("&4. Mudar Data de Trabalho"), QStringLiteral("&5. Mudar de Utilizador"),
                             QStringLiteral("&6. Chaves de Acesso")});
    RadioGroupUtil3 = grupo(p, 143, QStringLiteral("Exportação de dados"),
                            {QStringLiteral("&7. Exportar para SAF-T PT"), QStringLiteral("&8. Exportar para o DEFIR"),
                             QStringLiteral("&9. Exportar Movimentos")});
    RadioGroupUtil4 = grupo(p, 144, QStringLiteral("Importação de dados"),
                            {QStringLiteral("Importar do SAFT-PT"), QStringLiteral("Importar do E-Fatura"),
                             QStringLiteral("Importar Dumerai/Taviro"), QStringLiteral("Importar Movimentos")});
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

TFramePagina *TForm1::frame(const QString &nome, int pagina, const QString &titulo, const QString &icone)
{
    QWidget *folha = folhas_.value(pagina);
    TFramePagina *f = Registo().CriarFrame(nome, folha);
    if (!f)
        f = new TFramePaginaVazia(folha, titulo, icone);
    folha->layout()->addWidget(f->Widget());
    frames_.insert(pagina, f);
    f->SetTab(0);
    return f;
}

void TForm1::criarPaginas()
{
    MAIN_PAGE = new QStackedWidget(MAIN_SPLITTER);
    MAIN_PAGE->setObjectName(QStringLiteral("MAIN_PAGE"));
    const char *nomes[] = {"TAB_LOGIN", "TAB_FIRMAS", "TAB_LANCAMENTOS", "TAB_PLANOS", "TAB_TABELAS",
                           "TAB_MAPAS", "TAB_UTIL", "TAB_CLEAN", "TAB_MODELOS", "TAB_BANCOS"};
    for (int i = 0; i < 10; ++i) {
        auto *folha = new QWidget(MAIN_PAGE);
        folha->setObjectName(QLatin1String(nomes[i]));
        folha->setProperty("tag", TagsFolhas[i]);
        folha->setAttribute(Qt::WA_StyledBackground);
        auto *l = new QVBoxLayout(folha);
        l->setContentsMargins(0, 0, 0, 0);
        // A page wider than the room left beside the side panel scrolls instead of squeezing the panel.
        auto *rolo = new QScrollArea(MAIN_PAGE);
        rolo->setFrameShape(QFrame::NoFrame);
        rolo->setWidgetResizable(true);
        rolo->setFocusPolicy(Qt::NoFocus);
        rolo->setWidget(folha);
        MAIN_PAGE->addWidget(rolo);
        folhas_ << folha;
    }
    FrameLogin = frame(QStringLiteral("FrameLogin"), PagLogin, QStringLiteral("Entrada no programa"), QStringLiteral("system-lock-screen"));
    FrameFirmas = frame(QStringLiteral("FrameFirmas"), PagFirmas, QStringLiteral("Gestão de Firmas"), QStringLiteral("system-users"));
    FrameLancamentos = frame(QStringLiteral("FrameLancamentos"), PagLancamentos, QStringLiteral("Lançamentos"),
                             QStringLiteral("accessories-text-editor"));
    FramePlanos = frame(QStringLiteral("FramePlanos"), PagPlanos, QStringLiteral("Planos de Contas"), QStringLiteral("x-office-spreadsheet"));
    FrameTabelas = frame(QStringLiteral("FrameTabelas"), PagTabelas, QStringLiteral("Tabelas"),
                         QStringLiteral("x-office-spreadsheet-template"));
    FrameBancos = frame(QStringLiteral("FrameBancos"), PagBancos, QStringLiteral("Conciliação bancária"), QStringLiteral("edit-find-replace"));
    // The pages behind the side panel's groups and the empty page have no frame.
    const QList<QPair<int, QPair<QString, QString>>> simples{
        {PagMapas, {QStringLiteral("Mapas"), QStringLiteral("document-print")}},
        {PagUtil, {QStringLiteral("Utilidades"), QStringLiteral("applications-system")}},
        {PagModelos, {QStringLiteral("Modelos"), QStringLiteral("applications-development")}},
    };
    for (const auto &s : simples) {
        auto *f = new TFramePaginaVazia(folhas_.value(s.first), s.second.first, s.second.second);
        folhas_.value(s.first)->layout()->addWidget(f->Widget());
        frames_.insert(s.first, f);
    }
    for (int p = 0; p < 10; ++p)
        if (!frames_.contains(p))
            frames_.insert(p, new TFramePaginaVazia(folhas_.value(p), QString(), QString()));
    frames_[PagClean]->Widget()->hide();
    paginaAnterior_ = MAIN_PAGE->currentIndex();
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
    SpStatusNet = item(QStringLiteral("SpStatusNet"), 81, QStringLiteral("Versão de rede"), QStringLiteral("network-server"), false);
    connect(SpStatusNet, &QToolButton::clicked, this, [this] { MenuAjuda(81); });
    SpStatusOutlookBar = item(QStringLiteral("SpStatusOutlookBar"), 194, QStringLiteral("Mostrar/Ocultar menu lateral"),
                              QStringLiteral("format-indent-more"), false);
    SpStatusOutlookBar->setCheckable(true);
    connect(SpStatusOutlookBar, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    SpStatusFullScreen = item(QStringLiteral("SpStatusFullScreen"), 197, QStringLiteral("Activar/Desactivar écrã inteiro"),
                              QStringLiteral("view-fullscreen"), false);
    SpStatusFullScreen->setCheckable(true);
    connect(SpStatusFullScreen, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    for (QLabel *&sw : Swatches) {
        sw = new QLabel(s);
        sw->setFixedSize(12, 12);
        sw->setFrameShape(QFrame::Box);
        s->addPermanentWidget(sw);
    }
    SpStatusUser = item(QStringLiteral("SpStatusUser"), 198, QStringLiteral("Utilizador e Posto de Trabalho"),
                        QStringLiteral("system-users"), true);
    connect(SpStatusUser, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    SpStatusData = item(QStringLiteral("SpStatusData"), 199, QStringLiteral("Data de Trabalho"), QStringLiteral("office-calendar"), true);
    connect(SpStatusData, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
}

void TForm1::lerOpcoesLancamentos()
{
    if (!AppID)
        return;
    OrvaneIni &ini = *AppID->Ini;
    OrvaneIni::UpdateScope lote(ini);
    auto flag = [&ini](const QString &chave, bool padrao) {
        if (!ini.ValueExists(SecLancamentos, chave))
            ini.WriteBool(SecLancamentos, chave, padrao);
        return ini.ReadBool(SecLancamentos, chave, padrao);
    };
    LimparConta = flag(QStringLiteral("Limpar conta automaticamente."), false);
    LimparValor = flag(QStringLiteral("Limpar valor automaticamente."), false);
    LimparDescricao = flag(QStringLiteral("Limpar descrição automatica.."), false);
    Reflexoes = flag(QStringLiteral("Reflexões nas contrapartidas."), true);
    AceitaZero = flag(QStringLiteral("Aceita lançamentos a zero...."), true);
    const QString chaveMax = QStringLiteral("Tamanho máximo intermédias...");
    if (!ini.ValueExists(SecPlanoGeral, chaveMax))
        ini.WriteInteger(SecPlanoGeral, chaveMax, 10);
    MaxIntermedias = Registo().Valor(QStringLiteral("MaxIntermedias")).value_or(ini.ReadInteger(SecPlanoGeral, chaveMax, 10));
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
    criarMenus();
    criarToolbar();
    tl->addWidget(MenuPrincipal);
    tl->addWidget(SpTBXToolbarMainIcons);
    setMenuWidget(MAIN_TOOLBAR);

    MAIN_SPLITTER = new QSplitter(Qt::Horizontal, this);
    MAIN_SPLITTER->setObjectName(QStringLiteral("MAIN_SPLITTER"));
    MAIN_SPLITTER->setChildrenCollapsible(false);
    MAIN_SPLITTER->setHandleWidth(4);
    criarPainelLateral();
    criarPaginas();
    MAIN_SPLITTER->setStretchFactor(0, 0);
    MAIN_SPLITTER->setStretchFactor(1, 1);
    MAIN_SPLITTER->setSizes({LarguraMaximaPainel, 1000});
    MAIN_SPLITTER->handle(1)->installEventFilter(this);
    setCentralWidget(MAIN_SPLITTER);
    criarStatus();

    // 1-2: the frames, the developer menu, the model tabs.
    for (TFramePagina *f : {FrameFirmas, FrameLancamentos, FramePlanos, FrameTabelas, FrameBancos})
        f->SetTab(0);
    const bool develop = AppID && AppID->Develop;
    SpTBXSubmenuItemDEVELOP->menuAction()->setVisible(develop);
    HideTabModelos();

    // 3: view options and theme. The window starts as every option on.
    setMinimumSize(990, 700);
    SetVerOptions();
    SetTema(AppID ? AppID->Tema : TAPP::TemaPadrao);

    // 4: the context.
    lerOpcoesLancamentos();
    if (AppID) {
        OrvaneIni &ini = *AppID->Ini;
        OrvaneIni::UpdateScope lote(ini);
        for (const QString &k : {KeyUltimaFirma, KeyUltimoAno})
            if (!ini.ValueExists(IniSecSistema, k))
                ini.WriteInteger(IniSecSistema, k, -1);
        FirmaNumero = ini.ReadInteger(IniSecSistema, KeyUltimaFirma, -1);
        Ano = ini.ReadInteger(IniSecSistema, KeyUltimoAno, -1);
    }
    if (DM) {
        DM->FirmaNumeroActual = [] { return Form1 ? Form1->FirmaNumero : -1; };
        DM->FirmaNomeActual = [] { return Form1 ? Form1->FirmaNome : QString(); };
        DM->FirmaContribActual = [] { return Form1 ? Form1->FirmaContrib : QString(); };
        DM->AnoActual = [] { return Form1 ? Form1->Ano : 0; };
        DM->PaginaLancamentosVisivel = [] { return Form1 && Form1->isVisible() && Form1->PaginaActual() == PagLancamentos; };

        // 5-6: nothing connects until the login.
        FrameLogin->SetAvisoLigadas(DM->DatabasesConnectedAtStart);
        DM->DatabaseComum.close();
        DM->DatabaseComum.setFileName(DM->Caminho(TDM::FicheiroComum));
        DM->DatabaseComum.setExclusive(AppID && !AppID->MultiUser);
        DM->DatabaseFirma.close();
        DM->DatabaseFirma.setFileName(DM->Caminho(TDM::FicheiroFirma000));
        DM->DatabaseFirma.setExclusive(false);
    }

    // 7: the status bar.
    if (AppID) {
        SpStatusNet->setText(AppID->ProductName + QLatin1Char(' ') + AppID->Version + QStringLiteral(" - Rede"));
        FrameLogin->SetDataTrabalho(AppID->DataTrabalho);
        const QString data = FrameLogin->DataTrabalhoTexto();
        SpStatusData->setText(data.isEmpty() ? AppID->DataTrabalho.date().toString(QStringLiteral("dd/MM/yyyy")) : data);
    }
    SpStatusOutlookBar->hide();

    // 8: the login page, without toolbar dock and side panel.
    LastPage = -1;
    SetPagina(PagLogin);
    MAIN_TOOLBAR->hide();
    HideMenuLateral();
    // Wide enough for the journal page beside the side panel where the screen allows it.
    const QRect livre = screen() ? screen()->availableGeometry() : QRect(0, 0, 1200, 760);
    resize(qBound(1200, livre.width(), 1400), qBound(760, livre.height(), 860));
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
        Registo().MostrarJanela(QStringLiteral("FormDevelop"));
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
    if (ini.ReadInteger(IniSecSistema, KeyUltimaFirma, -1) != FirmaNumero)
        ini.WriteInteger(IniSecSistema, KeyUltimaFirma, FirmaNumero);
    if (ini.ReadInteger(IniSecSistema, KeyUltimoAno, -1) != Ano)
        ini.WriteInteger(IniSecSistema, KeyUltimoAno, Ano);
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
    return pagina >= 0 && pagina < 10 ? TagsFolhas[pagina] : -1;
}

TFramePagina *TForm1::Frame(int pagina) const
{
    return frames_.value(pagina);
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
    if (!firmaSeleccionada_) {
        MsgDlg(MsgSemFirma, mtWarning, mbOK, QString(), this);
        return;
    }
    if (tagFolha == 2) {
        if (DM) {
            DM->QueryLanca->close();
            DM->QueryLanca->setParam(QStringLiteral("ParMes"), DbValue(-1));
            DM->QueryLanca->setParam(QStringLiteral("ParNint"), DbValue(-1));
            DM->RefreshLancaLine();
        }
    } else {
        FrameBancos->PaginaMostrada();
    }
}

void TForm1::MAIN_PAGE_TAB_Hide(int tagFolha)
{
    if (!firmaSeleccionada_)
        return;
    if (tagFolha == 2) {
        if (DM && DM->QueryLanca->active()) {
            DM->QueryLanca->close();
            DM->QueryLanca->setParam(QStringLiteral("ParMes"), DbValue(-1));
            DM->QueryLanca->setParam(QStringLiteral("ParNint"), DbValue(-1));
        }
    } else if (tagFolha == 9) {
        FrameBancos->SetTab(1);
        FrameBancos->PaginaEscondida();
    }
}

int TForm1::LarguraPainel() const
{
    return MAIN_DockPanel->width();
}

void TForm1::SetLarguraPainel(int largura)
{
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
    MAIN_DockPanel->hide();
}

void TForm1::RestoreMenuLateral()
{
    if (AppID && AppID->ShowSideMenu && !SpStatusOutlookBar->isChecked())
        MAIN_DockPanel->show();
}

void TForm1::MostrarMenus()
{
    MAIN_TOOLBAR->show();
    SpStatusOutlookBar->show();
    RestoreMenuLateral();
}

void TForm1::HideTabModelos()
{
    FrameTabelas->EsconderModelos();
}

void TForm1::SetFirmaSeleccionada(bool seleccionada)
{
    firmaSeleccionada_ = seleccionada;
}

void TForm1::SetVerOptions()
{
    if (!AppID)
        return;
    TID &id = *AppID;
    auto aplicarAbas = [this, &id] {
        VerAbasSuperiores->setChecked(id.ShowTabs);
        for (TFramePagina *f : {FrameFirmas, FrameLancamentos, FramePlanos, FrameTabelas})
            f->SetAbasVisiveis(id.ShowTabs);
    };
    if (id.ShowTabs != FrameFirmas->AbasVisiveis()) {
        aplicarAbas();
        if (!id.ShowTabs)
            id.ShowSideMenu = true;
    }
    // The menu's tick is the option last applied: the panel may be hidden for other reasons
    // (before the login, behind a tool window, from the status bar).
    if (id.ShowSideMenu != VerMenuLateral->isChecked()) {
        VerMenuLateral->setChecked(id.ShowSideMenu);
        MAIN_DockPanel->setVisible(id.ShowSideMenu);
        SpStatusOutlookBar->setChecked(!id.ShowSideMenu);
        setMinimumWidth(id.ShowSideMenu ? 990 : 796);
        if (!id.ShowSideMenu && !id.ShowTabs) {
            id.ShowTabs = true;
            aplicarAbas();
        }
    }
    if (id.ShowToolbar != !SpTBXToolbarMainIcons->isHidden()) {
        VerBarrasFerramentas->setChecked(id.ShowToolbar);
        SpTBXToolbarMainIcons->setVisible(id.ShowToolbar);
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
    escolherGrupo(g);
    switch (g) {
    case GrupoPrincipal:
        if (RzRadioGroupPrincipal1->itemIndex() >= 0)
            SetPagina(PagLancamentos);
        else if (RzRadioGroupPrincipal2->itemIndex() >= 0)
            SetPagina(PagPlanos);
        else if (RzRadioGroupPrincipal3->itemIndex() >= 0)
            SetPagina(PagTabelas);
        else if (RzRadioGroupPrincipal4->itemIndex() >= 0)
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
        FrameBancos->SetTab(1);
        break;
    default:
        break;
    }
    folhas_.value(MAIN_PAGE->currentIndex())->setFocus();
    Frame(PaginaActual())->Focar(TFramePagina::FocoPrimeiro);
}

RadioMenu *TForm1::GrupoDoTag(int tag) const
{
    switch (tag) {
    case 10: return RzRadioGroupPrincipal4;
    case 111: return RzRadioGroupPrincipal1;
    case 112: return RzRadioGroupPrincipal2;
    case 113: return RzRadioGroupPrincipal3;
    case 121: return RzRadioGroupTabelas1;
    case 122: return RzRadioGroupTabelas2;
    case 123: return RzRadioGroupTabelas3;
    case 131: return RadioGroupMapas1;
    case 132: return RadioGroupMapas2;
    case 133: return RadioGroupMapas3;
    case 141: return RadioGroupUtil1;
    case 142: return RadioGroupUtil2;
    case 143: return RadioGroupUtil3;
    case 144: return RadioGroupUtil4;
    default: return nullptr;
    }
}

void TForm1::limparGrupos(std::initializer_list<RadioMenu *> grupos)
{
    for (RadioMenu *g : grupos)
        g->clearChoice();
}

// ------------------------------------------------------------------------------------------------
// Look and feel

void TForm1::SetTema(int index)
{
    if (!APP)
        return;
    APP->SetSkin(index);
    for (QAction *a : temas_->actions())
        a->setChecked(a->data().toInt() == AppID->Tema);
    const QString skin = AppID->SkinName;
    const bool segundo = skin == QLatin1String("Default") || skin == QLatin1String("Office 2003")
        || skin == QLatin1String("Office 2007 Blue") || skin == QLatin1String("Office 2007 Silver")
        || skin == QLatin1String("Vista Blue");
    MAIN_Outlook->setDrawingStyle(segundo ? OutlookBar::Gradient : OutlookBar::Flat);
    OutlookBar::Colors c;
    c.face = AppID->ColorPanel2;
    c.border = AppID->ColorSkin;
    const TEstiloElemento quente = APP->SkinActual()->Opcao(TSkin::Botao, TSkin::Quente);
    c.hot = quente.corpo.isEmpty() ? AppID->ColorPanel.darker(110) : CorBGR(quente.corpo.first());
    c.checked = c.hot.darker(112);
    switch (APP->NxColorScheme1) {
    case TCoresSkin::Azul:
        c.text = QColor(0x15, 0x42, 0x8B);
        break;
    default:
        c.text = QColor(0x1E, 0x1E, 0x1E);
        break;
    }
    MAIN_Outlook->setColors(c);
    for (TFramePagina *f : {FrameFirmas, FrameLancamentos, FramePlanos, FrameTabelas})
        f->AplicarTema(AppID->ColorGridFixed, skin != QLatin1String("Default"));
    FrameBancos->AplicarTema(AppID->ColorGridFixed, skin != QLatin1String("Default"));
    const QColor cores[3] = {AppID->ColorPanel, AppID->ColorPanel2, AppID->ColorSkin};
    for (int i = 0; i < 3; ++i)
        Swatches[i]->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #808080;").arg(cores[i].name()));
    for (int p : {int(PagLogin), int(PagClean)})
        folhas_.value(p)->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(folhas_.value(p)->objectName(), AppID->ColorPage.name()));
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

bool TForm1::exigeFirma(int tag) const
{
    switch (tag) {
    case 11: case 12: case 13: case 41: case 42: case 51: case 52: case 53: case 54: case 61: case 87: case 92:
    case 111: case 112: case 131: case 132: case 133: case 143: case 144:
        return true;
    case 113:
        return RzRadioGroupPrincipal3->itemIndex() == 2;  // the taxonomies are the company-year's
    case 121:
        return RzRadioGroupTabelas1->itemIndex() == 3;
    case 141:
        return RadioGroupUtil1->itemIndex() >= 1;
    default:
        return (tag >= 1000 && tag <= 1015) || (tag >= 5001 && tag <= 5014) || (tag >= 9801 && tag <= 9809);
    }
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

bool TForm1::modal(const QString &janela, int tag)
{
    if (!Registo().TemJanela(janela)) {
        naoDisponivel(tag);
        return false;
    }
    Registo().MostrarJanela(janela);
    return true;
}

bool TForm1::regressoFirmas(const QString &janela, int tag)
{
    if (!Registo().TemJanela(janela)) {
        naoDisponivel(tag);
        return false;
    }
    LastPage = PaginaActual();
    SetPagina(PagClean);
    HideMenuLateral();
    Registo().MostrarJanela(janela);
    StopRedraw(this);
    MAIN_TOOLBAR->hide();
    SetPagina(PagFirmas);
    FrameFirmas->SetTab(1);
    FrameFirmas->Focar(TFramePagina::FocoGrelhaFirmas);
    RzRadioGroupPrincipal4->clearChoice();
    ResumeRedraw(this);
    return true;
}

bool TForm1::regressoAnterior(const QString &janela, int tag, bool esconderPainel)
{
    if (!Registo().TemJanela(janela)) {
        naoDisponivel(tag);
        return false;
    }
    LastPage = PaginaActual();
    SetPagina(PagClean);
    if (esconderPainel)
        HideMenuLateral();
    Registo().MostrarJanela(janela);
    RestoreMenuLateral();
    SetPagina(LastPage);
    return true;
}

bool TForm1::existeAnoSeguinte() const
{
    const QString pasta = AppID ? AppID->ProgramDir : QDir::currentPath();
    const QString ficheiro = pasta + QLatin1Char('/') + TDM::NomeFicheiroFirma(FirmaNumero, Ano + 1);
    if (!QFileInfo::exists(ficheiro))
        return false;
    // A file left by an opening killed before it registered the year is not an open year.
    try {
        return !(DM && DM->DatabaseComum.connected()
                 && anoporregistar::Interrompido(DM->DatabaseComum, FirmaNumero, Ano + 1, ficheiro));
    } catch (const EDatabaseError &) {
        return true;
    }
}

void TForm1::avisoAno(const QString &titulo, const QStringList &linhas)
{
    MostrarAvisoRed(titulo, linhas);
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
        FrameLogin->LimparUtilizador();
        FrameLogin->Focar(TFramePagina::FocoNomeUtilizador);
    } else {
        FrameLogin->Focar(TFramePagina::FocoDataTrabalho);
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
    if (exigeFirma(tag) && !firmaSeleccionada_) {
        semFirma(tag);
        return;
    }
    switch (tag) {
    case 10: {
        StopRedraw(this);
        LastPage = PaginaActual();
        MAIN_TOOLBAR->hide();
        HideMenuLateral();
        SetPagina(PagFirmas);
        FrameFirmas->SetTab(1);
        FrameFirmas->Focar(RzRadioGroupPrincipal4->itemIndex() == 1 ? TFramePagina::FocoGrelhaAnos
                                                                     : TFramePagina::FocoGrelhaFirmas);
        RzRadioGroupPrincipal4->clearChoice();
        ResumeRedraw(this);
        break;
    }
    case 11:
    case 12:
    case 13:
        SetPagina(PagPlanos);
        FramePlanos->SetTab(tag - 10);
        escolherGrupo(GrupoPrincipal);
        RzRadioGroupPrincipal2->setItemIndex(tag - 11);
        break;
    case 41:
    case 42:
        escolherGrupo(GrupoPrincipal);
        SetPagina(PagLancamentos);
        FrameLancamentos->SetTab(tag == 41 ? 1 : 2);
        if (tag == 41)
            FrameLancamentos->Focar(TFramePagina::FocoDia);
        RzRadioGroupPrincipal1->setItemIndex(tag == 41 ? 0 : 3);
        limparGrupos({RzRadioGroupPrincipal2, RzRadioGroupPrincipal3, RzRadioGroupPrincipal4});
        break;
    case 51:
        if (existeAnoSeguinte())
            avisoAno(QStringLiteral("ANO JÁ EXISTENTE"),
                     {QStringLiteral("<b>O ano ") + QString::number(Ano + 1) + QStringLiteral(" desta firma já está aberto</b>."),
                      QStringLiteral("<br><br>Se desejar voltar a abrir o ano, primeiro tem de o apagar completamente na oção própria."),
                      QStringLiteral("<br><br>Para apagar o ano seleccione a <i>aba</i> <b>Manutenção</b> na <i>Selecção de firmas</i>.")});
        else
            regressoFirmas(QStringLiteral("FormFimDeAnoNovo"), tag);
        break;
    case 52:
        regressoFirmas(QStringLiteral("FormFimDeAnoTransferencias811"), tag);
        break;
    case 53:
        regressoFirmas(QStringLiteral("FormFimDeAnoTransferencias818"), tag);
        break;
    case 54:
        if (existeAnoSeguinte())
            regressoFirmas(QStringLiteral("FormFimDeAnoSaldos"), tag);
        else
            avisoAno(QStringLiteral("ANO NÃO EXISTENTE"),
                     {QStringLiteral("<b>O ano de ") + QString::number(Ano + 1) + QStringLiteral(" desta firma ainda não foi aberto</b>."),
                      QStringLiteral("<br><br>Para transferir os saldos para o ano seguinte é necessário fazer a <i><b>Abertura do novo ano</b></i> primeiro."),
                      QStringLiteral("<br><br>Para abrir o próximo ano seleccione <b>Fim de ano » Abertura do novo ano</b> no menu principal.")});
        break;
    case 61:
        escolherGrupo(GrupoBancos);
        SetPagina(PagBancos);
        FrameBancos->SetTab(1);
        FrameBancos->Focar(TFramePagina::FocoGrelhaContas);
        break;
    case 87:
        modal(QStringLiteral("FormMapaTeste"), tag);
        break;
    case 88:
        SetPagina(PagModelos);
        break;
    case 89:
        Registo().MostrarJanela(QStringLiteral("FormDevelop"));
        break;
    case 91:
        regressoAnterior(QStringLiteral("fmBackupsTBX"), tag, false);
        break;
    case 92:
        regressoAnterior(QStringLiteral("FormIndexar"), tag);
        break;
    case 97:
        regressoAnterior(QStringLiteral("FormTabUsers"), tag);
        break;
    case 98:
        calculadora();
        break;
    case 99:
        close();
        break;
    case 111: {
        const int i = RzRadioGroupPrincipal1->itemIndex();
        if (i == 0 || i == 1 || i == 3) {
            SetPagina(PagLancamentos);
            FrameLancamentos->SetTab(i == 3 ? 2 : 1);
            if (i == 0)
                FrameLancamentos->Focar(TFramePagina::FocoGrelhaLancamentos);
            else if (i == 1)
                FrameLancamentos->LocalizarErros();
        } else if (i == 2) {
            MAIN_Outlook->setFocus();
            MenuAjuda(11);
            dialogos::pausa(1000);
            RzRadioGroupPrincipal1->clearChoice();
        }
        limparGrupos({RzRadioGroupPrincipal2, RzRadioGroupPrincipal3, RzRadioGroupPrincipal4});
        break;
    }
    case 112:
        SetPagina(PagPlanos);
        FramePlanos->SetTab(RzRadioGroupPrincipal2->itemIndex() + 1);
        limparGrupos({RzRadioGroupPrincipal1, RzRadioGroupPrincipal3, RzRadioGroupPrincipal4});
        break;
    case 113: {
        const int tabs[] = {1, 2, 9};
        const int i = RzRadioGroupPrincipal3->itemIndex();
        SetPagina(PagTabelas);
        if (i >= 0 && i < 3)
            FrameTabelas->SetTab(tabs[i]);
        limparGrupos({RzRadioGroupPrincipal1, RzRadioGroupPrincipal2, RzRadioGroupPrincipal4});
        break;
    }
    case 121: {
        const int tabs[] = {1, 2, 3, 9};
        const int i = RzRadioGroupTabelas1->itemIndex();
        SetPagina(PagTabelas);
        if (i >= 0 && i < 4)
            FrameTabelas->SetTab(tabs[i]);
        limparGrupos({RzRadioGroupTabelas2, RzRadioGroupTabelas3});
        break;
    }
    case 122: {
        const int i = RzRadioGroupTabelas2->itemIndex();
        SetPagina(PagTabelas);
        if (i <= 2) {
            FrameTabelas->SetTab(4 + i);
        } else {
            FrameTabelas->SetTab(7);
            FrameTabelas->SetPaginaNotebook(TFramePagina::NotebookDemonstracoes, i - 3);
        }
        limparGrupos({RzRadioGroupTabelas1, RzRadioGroupTabelas3});
        break;
    }
    case 123:
        SetPagina(PagTabelas);
        FrameTabelas->SetTab(8);
        FrameTabelas->SetPaginaNotebook(TFramePagina::NotebookIES, RzRadioGroupTabelas3->itemIndex());
        limparGrupos({RzRadioGroupTabelas1, RzRadioGroupTabelas2});
        break;
    case 131:
    case 132:
    case 133: {
        RadioMenu *g = GrupoDoTag(tag);
        const int i = g->itemIndex();
        const int base = tag == 131 ? 0 : tag == 132 ? 3 : 9;
        static const int mapa132[] = {3, 4, 5, 6, 7, 8};
        const int n = tag == 132 ? mapa132[qBound(0, i, 5)] : base + i;
        MAIN_PAGE->setFocus();
        g->clearChoice();
        if (i >= 0)
            modal(JanelasMapas.value(n), tag);
        break;
    }
    case 141: {
        const int i = RadioGroupUtil1->itemIndex();
        RadioGroupUtil1->clearChoice();
        if (i == 0) {
            regressoAnterior(QStringLiteral("fmBackupsTBX"), tag, false);
        } else if (i == 1) {
            regressoAnterior(QStringLiteral("FormIndexar"), tag);
        } else if (i == 2) {
            escolherGrupo(GrupoPrincipal);
            SetPagina(PagLancamentos);
            limparGrupos({RzRadioGroupPrincipal2, RzRadioGroupPrincipal3, RzRadioGroupPrincipal4});
            RzRadioGroupPrincipal1->setItemIndex(1);
        }
        break;
    }
    case 142: {
        const int i = RadioGroupUtil2->itemIndex();
        RadioGroupUtil2->clearChoice();
        if (i == 0)
            ExecutarOpcao(199);
        else if (i == 1)
            ExecutarOpcao(198);
        else if (i == 2)
            regressoAnterior(QStringLiteral("FormTabUsers"), tag);
        break;
    }
    case 143:
    case 144: {
        static const QStringList exportar{QStringLiteral("FormExportarSaft"), QStringLiteral("FormExportarDefir"),
                                          QStringLiteral("FormExportarMov")};
        static const QStringList importar{QStringLiteral("FormImportarSaftPT"), QStringLiteral("FormImportarEFatura"),
                                          QStringLiteral("FormImportarDumtaviro"), QStringLiteral("FormImportarMov")};
        RadioMenu *g = GrupoDoTag(tag);
        const int i = g->itemIndex();
        g->clearChoice();
        const QStringList &lista = tag == 143 ? exportar : importar;
        if (i >= 0 && i < lista.size())
            modal(lista[i], tag);
        break;
    }
    case 194:
        MAIN_DockPanel->setVisible(MAIN_DockPanel->isHidden());
        SpStatusOutlookBar->setChecked(MAIN_DockPanel->isHidden());
        break;
    case 197:
        if (isMaximized())
            showNormal();
        else
            showMaximized();
        SpStatusFullScreen->setChecked(isMaximized() || windowState().testFlag(Qt::WindowMaximized));
        break;
    case 198:
        paraLogin(true);
        break;
    case 199:
        paraLogin(false);
        break;
    case 941:
    case 942:
    case 943:
        if (AppID) {
            bool &opcao = tag == 941 ? AppID->ShowSideMenu : tag == 942 ? AppID->ShowToolbar : AppID->ShowTabs;
            opcao = !opcao;
            SetVerOptions();
            AppID->WriteSettings(TID::BlockInterface);
        }
        break;
    case 944:
        if (AppID) {
            AppID->ShowSideMenu = AppID->ShowToolbar = AppID->ShowTabs = true;
            AppID->WriteSettings(TID::BlockInterface);
            SetVerOptions();
            HideMenuLateral();
            MAIN_TOOLBAR->hide();
        }
        break;
    default:
        if (tag >= 1000 && tag <= 1015) {
            FrameFirmas->MudarMes(tag);
        } else if (tag >= 2000 && tag <= 2099) {
            SetPagina(PagTabelas);
            escolherGrupo(GrupoTabelas);
            if (tag >= 2001 && tag <= 2003)
                RzRadioGroupTabelas1->setItemIndex(tag - 2001);
            else if (tag == 2014)
                RzRadioGroupTabelas1->setItemIndex(3);
            else if (tag >= 2004 && tag <= 2008)
                RzRadioGroupTabelas2->setItemIndex(tag - 2004);
            else if (tag >= 2009 && tag <= 2013)
                RzRadioGroupTabelas3->setItemIndex(tag - 2009);
            else if (tag == 2015)
                RzRadioGroupTabelas3->clearChoice();
        } else if (tag >= 5001 && tag <= 5014) {
            modal(JanelasMapas[tag - 5001], tag);
        } else if (tag >= 9801 && tag <= 9809) {
            regressoAnterior(JanelasInterligacao[tag - 9801].first, tag);
        } else {
            naoDisponivel(tag);
        }
        break;
    }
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
        else if (Registo().MostrarJanela(QStringLiteral("ProcurarActualizacao")) == -1)
            close();
    } else if (tag == 52) {
        if (!Registo().TemJanela(QStringLiteral("AcessoRemoto")))
            naoDisponivel(tag, QStringLiteral("Tag: "));
        else
            Registo().MostrarJanela(QStringLiteral("AcessoRemoto"));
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
