#pragma once
// The main window: the pages with their frames, the menus, the toolbar, the side panel of command
// groups and the status bar, the company session (company, year, period), the journal options and
// the dispatcher every command goes through. It hands its frames itself as they are made, and the
// windows it owns its session, options and commands (core/app/janelas.h). A page's frame is made the
// first time the page is asked for, and the tool windows the first time they are opened
// (core/app/janelas.h): start-up builds the login page only.
//
// Its menus, toolbar and side panel are built from the commands each subsystem registers
// (comandos.h), and the dispatcher runs them by id. Frames and tool windows that live outside the
// core are reached by instance name through the registry (core/app/registo.h); a window not
// registered there is an option not available.
#include "core/data/opcoeslancamentos.h"
#include "core/data/sessaofirma.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/framepagina.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>

class OutlookBar;
class QAction;
class QActionGroup;
class QLabel;
class RotuloReduzido;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class RadioMenu;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Index of each page of MAIN_PAGE.
    enum Pagina {
        PagLogin = 0,
        PagFirmas = 1,
        PagLancamentos = 2,
        PagPlanos = 3,
        PagTabelas = 4,
        PagMapas = 5,
        PagUtil = 6,
        PagClean = 7,
        PagModelos = 8,
        PagBancos = 9,
    };
    // Groups of the outlook bar.
    enum Grupo { GrupoPrincipal, GrupoTabelas, GrupoMapas, GrupoUtilidades, GrupoBancos, GrupoImobilizado };

    static constexpr int LarguraMaximaPainel = 175;
    static constexpr int LarguraMaximaNomeFirma = 300;

    // The window's first size on a screen with `livre` free: wide enough for the journal beside the
    // side panel where the screen allows it, never past the screen, never under `minimo`.
    static QSize TamanhoInicial(QSize livre, QSize minimo);

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- the company session: set by the companies page, read by every window.
    SessaoFirma &Sessao() { return sessao_; }
    const SessaoFirma &Sessao() const { return sessao_; }

    // --- the journal options, read from the settings as the window is made.
    OpcoesLancamentos &Opcoes() { return opcoes_; }
    const OpcoesLancamentos &Opcoes() const { return opcoes_; }

    int LastPage = -1;

    // --- commands
    // The main window's own commands into Comandos(); made again by each new window.
    static void RegistarComandos();
    void ExecutarOpcao(int tag);
    // Shows a registered tool window as `abertura` says; false when it is not registered (told
    // as an option not available under `tag`).
    bool AbrirJanela(const QString &janela, Abertura abertura, int tag);
    // The command of the item chosen in a side-panel group, or null.
    const Comando *ComandoDoItem(int grupo) const;
    void SeleccionarOpcaoClick();  // slot of every command control: runs the sender's tag
    void MenuAjuda(int tag);
    void SetVerOptions();
    void HideMenuLateral();
    void RestoreMenuLateral();
    void MAIN_OutlookSelect(int grupo);
    void MAIN_PAGE_TAB_Show(int tagFolha);
    void MAIN_PAGE_TAB_Hide(int tagFolha);
    void MAIN_SPLITTERMouseUp();
    void SetTema(int index);
    void MudarTemaManual(int tag);
    // The login and the companies frame show the menus: the toolbar dock, the side panel (as the
    // options say) and the side panel's status item.
    void MostrarMenus();
    // Makes the menus, the toolbar and the side panel, hidden, when they are not made yet: the
    // login page shows none of them, so start-up leaves them to the login, the first command or
    // whatever first needs them. Until then their widgets below are null.
    void ConstruirMenus();

    // --- pages
    int PaginaActual() const;
    void SetPagina(int pagina);
    static int TagDaFolha(int pagina);
    // The page's frame, made now when the page had none yet.
    TFramePagina *Frame(int pagina);
    // The page's frame if it was made, else null.
    TFramePagina *FrameFeito(int pagina) const { return frames_.value(pagina); }
    TFramePagina *FrameLogin() { return Frame(PagLogin); }
    TFramePagina *FrameFirmas() { return Frame(PagFirmas); }
    TFramePagina *FrameLancamentos() { return Frame(PagLancamentos); }
    TFramePagina *FramePlanos() { return Frame(PagPlanos); }
    TFramePagina *FrameTabelas() { return Frame(PagTabelas); }
    TFramePagina *FrameBancos() { return Frame(PagBancos); }
    int LarguraPainel() const;
    void SetLarguraPainel(int largura);
    // The radio group of a tag (111, 112, ..., 10), or null.
    RadioMenu *GrupoDoTag(int tag) const;
    // Every command action of the menus and the toolbar, by tag (one tag may have several).
    QList<QAction *> Accoes(int tag) const { return accoes_.values(tag); }
    QList<QAction *> AccoesAjuda(int tag) const { return ajuda_.values(tag); }
    QList<QAction *> TodasAsAccoes() const { return accoes_.values(); }

    // --- widgets
    QWidget *MAIN_TOOLBAR;
    // Made by ConstruirMenus().
    QMenuBar *MenuPrincipal = nullptr;
    QToolBar *barraIcones = nullptr;
    QToolButton *botaoFirma = nullptr;
    QToolButton *botaoAno = nullptr;
    QToolButton *botaoPeriodo = nullptr;
    RotuloReduzido *rotuloFirma = nullptr;   // the current company's name
    QMenu *menuProgramador = nullptr;
    QMenu *MenuTemas = nullptr;
    QMenu *MenuConfigurarMapas = nullptr;
    QAction *VerMenuLateral = nullptr;
    QAction *VerBarrasFerramentas = nullptr;
    QAction *VerAbasSuperiores = nullptr;
    QSplitter *MAIN_SPLITTER;
    // Made by ConstruirMenus().
    QWidget *MAIN_DockPanel = nullptr;
    QLabel *MAIN_DockCaption = nullptr;
    QStackedWidget *MAIN_Notebook = nullptr;
    OutlookBar *MAIN_Outlook = nullptr;
    RadioMenu *grupoLancamentos = nullptr, *grupoPlanos = nullptr, *grupoTabelas = nullptr,
              *grupoFirmas = nullptr;
    RadioMenu *grupoTabelasGenericas = nullptr, *grupoTabelasMapasGerais = nullptr, *grupoTabelasIES = nullptr;
    RadioMenu *grupoMapasGerais = nullptr, *grupoMapasPrincipais = nullptr, *grupoDeclaracoesAnuais = nullptr;
    RadioMenu *grupoCopiasManutencao = nullptr, *grupoAcessos = nullptr, *grupoExportacao = nullptr,
              *grupoImportacao = nullptr;
    QStackedWidget *MAIN_PAGE;
    QToolButton *estadoRede;
    QToolButton *estadoMenuLateral;
    QToolButton *estadoEcraInteiro;
    QToolButton *estadoUtilizador;
    QToolButton *estadoData;
    QLabel *Swatches[3];

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void criarMenus();
    void criarToolbar();
    void criarPainelLateral();
    void criarPaginas();
    void criarStatus();
    // The skin's part that the menus and the side panel show, once they are made.
    void temaDosMenus();
    // The skin in use on this window's own parts: menus, pages, swatches.
    void temaNaJanela();
    QAction *accaoAjuda(QMenu *menu, const QString &texto, int tag, const QString &icone = QString());
    RadioMenu *grupo(QWidget *pagina, int tag, const QString &caption);
    // What the window has told its frames so far, told again to each frame as it is made.
    void prepararFrame(int pagina, TFramePagina &f);
    // The page's sheet, in its scroll area but for the login page's, made in its place of MAIN_PAGE
    // when first asked for.
    QWidget *criarFolha(int pagina);

    // Dispatcher pieces.
    bool exigeFirma(const Comando &c) const;
    void semFirma(int tag);
    void naoDisponivel(int tag, const QString &prefixo = QStringLiteral("Opção: "));
    void escolherGrupo(int grupo);
    void limparGrupos(std::initializer_list<RadioMenu *> grupos);
    void construirMenu(QMenu *menu, const QString &lugar);
    QAction *accaoDe(const Entrada &e);
    void paraLogin(bool limpar);
    void calculadora();

    QMultiHash<int, QAction *> accoes_;
    QMultiHash<int, QAction *> ajuda_;
    QActionGroup *temas_ = nullptr;
    QHash<int, TFramePagina *> frames_;
    QHash<int, RadioMenu *> grupos_;
    QList<QWidget *> paginasNotebook_;
    QList<QWidget *> folhas_;   // the pages' sheets made so far, each in MAIN_PAGE (inside its scroll area but the login's)
    SessaoFirma sessao_;
    OpcoesLancamentos opcoes_;
    bool menusFeitos_ = false;
    // The view options last applied (the menus' ticks once they are made).
    bool menuLateral_ = true;
    bool barraFerramentas_ = true;
    bool abasVisiveis_ = true;
    bool temaAplicado_ = false;
    QColor corFixas_;
    bool iconesAbas_ = false;
    bool mostrado_ = false;
    int paginaAnterior_ = -1;
};
