#pragma once
// The main window: the pages with their frames, the menus, the toolbar, the side panel of command
// groups and the status bar, the company session (company, year, period), the journal options and
// the dispatcher every command goes through. One instance, Form1.
//
// Its menus, toolbar and side panel are built from the commands each subsystem registers
// (comandos.h), and the dispatcher runs them by id. Frames and tool windows that live outside the
// core are reached by instance name through the registry (core/app/registo.h); a window not
// registered there is an option not available.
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

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- the company session: set by the companies page, read by every window.
    SessaoFirma &Sessao() { return sessao_; }
    const SessaoFirma &Sessao() const { return sessao_; }

    // --- the journal options
    int LastPage = -1;
    bool LimparConta = false;
    bool LimparValor = false;
    bool LimparDescricao = false;
    bool Reflexoes = true;
    bool AceitaZero = true;
    int MaxIntermedias = 10;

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
    void HideTabModelos();
    void MAIN_OutlookSelect(int grupo);
    void MAIN_PAGE_TAB_Show(int tagFolha);
    void MAIN_PAGE_TAB_Hide(int tagFolha);
    void MAIN_SPLITTERMouseUp();
    void SetTema(int index);
    void MudarTemaManual(int tag);
    // The login and the companies frame show the menus: the toolbar dock, the side panel (as the
    // options say) and the side panel's status item.
    void MostrarMenus();

    // --- pages
    int PaginaActual() const;
    void SetPagina(int pagina);
    static int TagDaFolha(int pagina);
    TFramePagina *Frame(int pagina) const;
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
    QMenuBar *MenuPrincipal;
    QToolBar *barraIcones;
    QToolButton *botaoFirma;
    QToolButton *botaoAno;
    QToolButton *botaoPeriodo;
    QLabel *rotuloFirma;   // the current company's name
    QMenu *menuProgramador;
    QMenu *MenuTemas;
    QMenu *MenuConfigurarMapas;
    QAction *VerMenuLateral;
    QAction *VerBarrasFerramentas;
    QAction *VerAbasSuperiores;
    QSplitter *MAIN_SPLITTER;
    QWidget *MAIN_DockPanel;
    QLabel *MAIN_DockCaption;
    QStackedWidget *MAIN_Notebook;
    OutlookBar *MAIN_Outlook;
    QStackedWidget *MAIN_PAGE;
    RadioMenu *grupoLancamentos, *grupoPlanos, *grupoTabelas, *grupoFirmas;
    RadioMenu *grupoTabelasGenericas, *grupoTabelasMapasGerais, *grupoTabelasIES;
    RadioMenu *grupoMapasGerais, *grupoMapasPrincipais, *grupoDeclaracoesAnuais;
    RadioMenu *grupoCopiasManutencao, *grupoAcessos, *grupoExportacao, *grupoImportacao;
    QToolButton *estadoRede;
    QToolButton *estadoMenuLateral;
    QToolButton *estadoEcraInteiro;
    QToolButton *estadoUtilizador;
    QToolButton *estadoData;
    QLabel *Swatches[3];

    TFramePagina *FrameLogin = nullptr;
    TFramePagina *FrameFirmas = nullptr;
    TFramePagina *FrameLancamentos = nullptr;
    TFramePagina *FramePlanos = nullptr;
    TFramePagina *FrameTabelas = nullptr;
    TFramePagina *FrameBancos = nullptr;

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
    QAction *accaoAjuda(QMenu *menu, const QString &texto, int tag, const QString &icone = QString());
    RadioMenu *grupo(QWidget *pagina, int tag, const QString &caption);
    TFramePagina *frame(const QString &nome, int pagina, const QString &titulo, const QString &icone);
    void lerOpcoesLancamentos();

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
    QList<QWidget *> folhas_;   // the pages' sheets, each inside its scroll area in MAIN_PAGE
    SessaoFirma sessao_;
    bool mostrado_ = false;
    int paginaAnterior_ = -1;
};

extern TForm1 *Form1;
