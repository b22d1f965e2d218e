/*
 * Builds the login page: its own menu bar and toolbar, whose actions dispatch by tag, and a panel
 * with user name, key and working-date fields. ButtonLoginClick checks the date and hands name,
 * key and date to EntrarUtilizador. It then shows the opening's results and any error, and focuses
 * the field at fault. Only a successful login reaches entrarNaPagina, which fills the main
 * window's status items and switches to the saved page, or to the companies page the first time.
 * Entrar drives the same path from code by filling the fields and clicking the button. Several
 * actions need the main window and do nothing without it.
 */
#include "core/login/tframelogin.h"

#include "core/app/abrirbasesdados.h"
#include "core/app/formutils.h"
#include "core/app/msgdlg.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/app/janelas.h"
#include "core/mainwindow/tform1.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/outlookbar.h"

#include <QAction>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Drawing of the main window stops for the change of page and resumes whatever happens.
struct SemDesenho {
    explicit SemDesenho(QWidget *w) : w(w) { StopRedraw(w); }
    ~SemDesenho() { ResumeRedraw(w); }
    QWidget *w;
};

} // namespace

TFrameLogin::TFrameLogin(QWidget *parent, TForm1 *janela) : QWidget(parent)
{
    janela_ = janela;
    setObjectName(QStringLiteral("FrameLogin"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    criarMenus();
    raiz->addWidget(MenuFrame);
    raiz->addWidget(ToolbarFrame);

    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("PanelLogin"));
    painel->setFrameShape(QFrame::StyledPanel);
    painel->setFixedWidth(380);
    auto *lp = new QVBoxLayout(painel);
    auto *titulo = new QLabel(QStringLiteral("Início de Sessão"), painel);
    titulo->setObjectName(QStringLiteral("CaptionLogin"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lp->addWidget(titulo);

    auto *form = new QFormLayout;
    campoUtilizador = new QLineEdit(painel);
    campoUtilizador->setObjectName(QStringLiteral("campoUtilizador"));
    // Both fields cap their input at chaves::Tamanho characters.
    campoUtilizador->setMaxLength(chaves::Tamanho);
    campoChave = new QLineEdit(painel);
    campoChave->setObjectName(QStringLiteral("campoChave"));
    campoChave->setMaxLength(chaves::Tamanho);
    campoChave->setEchoMode(QLineEdit::Password);
    campoChave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Typed text is forced to upper case, and keys compare upper-cased anyway. The cursor is
    // restored, clamped to the new length, because left() may have shortened the text. Only user
    // edits fire textEdited; setText from code does not.
    connect(campoChave, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString maiusculas = t.toUpper();
        if (maiusculas != t) {
            const int pos = campoChave->cursorPosition();
            campoChave->setText(maiusculas.left(chaves::Tamanho));
            campoChave->setCursorPosition(qMin(pos, int(campoChave->text().size())));
        }
    });
    campoDataTrabalho = new DateEdit(painel);
    campoDataTrabalho->setObjectName(QStringLiteral("campoDataTrabalho"));
    // Each label gets its field as buddy, so the & mnemonic in its text moves the focus to that
    // field.
    const auto rotulo = [painel](const QString &texto, QWidget *para) {
        auto *l = new QLabel(texto, painel);
        l->setBuddy(para);
        return l;
    };
    form->addRow(rotulo(QStringLiteral("&Nome do Utilizador"), campoUtilizador), campoUtilizador);
    form->addRow(rotulo(QStringLiteral("Pa&lavra Chave"), campoChave), campoChave);
    form->addRow(rotulo(QStringLiteral("&Data de Trabalho"), campoDataTrabalho), campoDataTrabalho);
    lp->addLayout(form);

    ButtonLogin = new QPushButton(TAPP::Icone(QStringLiteral("go-next")), QStringLiteral("&Continuar"), painel);
    ButtonLogin->setObjectName(QStringLiteral("ButtonLogin"));
    lp->addWidget(ButtonLogin, 0, Qt::AlignRight);
    connect(ButtonLogin, &QPushButton::clicked, this, &TFrameLogin::ButtonLoginClick);
    // Return in the name moves to the key, and Return in the key presses Continuar.
    connect(campoUtilizador, &QLineEdit::returnPressed, campoChave, qOverload<>(&QWidget::setFocus));
    connect(campoChave, &QLineEdit::returnPressed, ButtonLogin, &QPushButton::click);

    LabelDatabasesConnectedAtStart = new QLabel(QStringLiteral("DataBases connected at startup !"), painel);
    LabelDatabasesConnectedAtStart->setObjectName(QStringLiteral("LabelDatabasesConnectedAtStart"));
    LabelDatabasesConnectedAtStart->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelDatabasesConnectedAtStart->hide();
    lp->addWidget(LabelDatabasesConnectedAtStart);

    // Stretch 1 above and 2 below put the panel a third of the way down the free space, centred
    // horizontally.
    raiz->addStretch(1);
    raiz->addWidget(painel, 0, Qt::AlignHCenter);
    raiz->addStretch(2);

    // The data module enables or disables the login button through its signal. Without DM the
    // button keeps its default enabled state.
    if (DM)
        connect(DM, &TDM::botaoLoginActivo, ButtonLogin, &QWidget::setEnabled);
}

void TFrameLogin::criarMenus()
{
    MenuFrame = new QMenuBar(this);
    MenuFrame->setObjectName(QStringLiteral("MenuFrameLogin"));
    ToolbarFrame = new QToolBar(this);
    ToolbarFrame->setObjectName(QStringLiteral("ToolbarFrameLogin"));
    ToolbarFrame->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action stores its tag and routes its trigger to SeleccionarOpcao, which does the work.
    const auto item = [this](QWidget *onde, const QString &texto, int tag, const QString &icone = QString()) {
        auto *a = new QAction(icone.isEmpty() ? QIcon() : TAPP::Icone(icone), texto, onde);
        a->setProperty("tag", tag);
        connect(a, &QAction::triggered, this, [this, tag] { SeleccionarOpcao(tag); });
        onde->addAction(a);
        return a;
    };
    QMenu *programa = MenuFrame->addMenu(QStringLiteral("&Programa"));
    item(programa, QStringLiteral("Procurar Actualização"), 51, QStringLiteral("system-software-update"));
    item(programa, QStringLiteral("Suporte remoto on-line"), 93, QStringLiteral("preferences-desktop-remote-desktop"));
    programa->addSeparator();
    item(programa, QStringLiteral("&Sair do programa"), 99, QStringLiteral("system-log-out"));
    QMenu *ver = MenuFrame->addMenu(QStringLiteral("&Visualizar"));
    item(ver, QStringLiteral("VISUALIZAR - Repor opções por defeito"), 901);
    ver->addSeparator();
    item(ver, QStringLiteral("TEMAS - Fendrovalia (normal)"), 913);
    item(ver, QStringLiteral("TEMAS - Desactivar Temas"), 999);
    QMenu *ajuda = MenuFrame->addMenu(QStringLiteral("&Ajuda"));
    item(ajuda, QStringLiteral("&Instruções do programa"), 91, QStringLiteral("help-browser"));

    // The toolbar's help (tag 92) differs from the menu's (tag 91) only in the help topic it
    // opens.
    item(ToolbarFrame, QStringLiteral("Instruções           F1"), 92, QStringLiteral("help-browser"))
        ->setShortcut(QKeySequence(Qt::Key_F1));
    item(ToolbarFrame, QStringLiteral("Sair do programa Ctrl+X         "), 99, QStringLiteral("system-log-out"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
}

void TFrameLogin::SeleccionarOpcao(int tag)
{
    switch (tag) {
    case 51:
        // The update check is handed to the main window's help menu under the same tag.
        if (janela_)
            janela_->MenuAjuda(51);
        break;
    case 91:
    case 92:
        desktopseam::openHelp(AppID ? AppID->HelpFile : QString(),
                              tag == 91 ? QStringLiteral("Apresentacao") : QStringLiteral("Entrar_no_programa"));
        break;
    case 93:
        // The main window's remote support.
        if (janela_)
            janela_->MenuAjuda(52);
        break;
    case 99:
        if (janela_)
            janela_->close();
        break;
    case 901:
        // Sets the side menu, toolbar and tabs to shown and saves the interface block. The main
        // window then reapplies the view options and hides the side menu and the main toolbar.
        if (AppID) {
            AppID->ShowSideMenu = true;
            AppID->ShowToolbar = true;
            AppID->ShowTabs = true;
            AppID->WriteSettings(TID::BlockInterface);
        }
        if (janela_) {
            janela_->SetVerOptions();
            janela_->HideMenuLateral();
            janela_->MAIN_TOOLBAR->hide();
        }
        break;
    case 913:
    case 999:
        // The theme number is the tag minus 900: 913 gives 13, and 999 gives 99.
        if (janela_)
            janela_->SetTema(tag - 900);
        break;
    default:
        break;
    }
}

void TFrameLogin::ButtonLoginClick()
{
    // An invalid date stops before any database work and puts the focus back on the date.
    const QDate data = campoDataTrabalho->date();
    if (!data.isValid()) {
        MsgDlg(QStringLiteral("Indique uma data de trabalho válida."), mtWarning, mbOK, QStringLiteral(" Início de Sessão"));
        campoDataTrabalho->setFocus();
        return;
    }
    // The working date keeps the time of day AppID already had, or midnight when AppID has none: a
    // previous time of 14:30 stays 14:30 on the new date.
    const QTime hora = AppID && AppID->DataTrabalho.isValid() ? AppID->DataTrabalho.time() : QTime(0, 0);
    // The session comes from the main window, or through Janelas when the frame has no main
    // window.
    const TEntradaUtilizador entrada = EntrarUtilizador(janela_ ? janela_->Sessao() : Janelas::De(this).Sessao(), campoUtilizador->text(), campoChave->text(), QDateTime(data, hora));
    ultimo_ = entrada.resultado;
    // The opening's results are shown before any error text, whatever the outcome.
    MostrarAbertura(entrada.abertura);
    if (!entrada.erro.isEmpty()) {
        // A lock gets a warning titled for restricted access, and any other error gets an error
        // box. An empty error, as when the opening itself failed, shows nothing here.
        if (ultimo_ == TResultadoLogin::AcessoRestricto)
            MsgDlg(entrada.erro, mtWarning, mbOK, QStringLiteral(" Acesso restricto"));
        else
            MsgDlg(entrada.erro, mtError, mbOK, QStringLiteral(" Início de Sessão"));
    }
    // Name and key refusals focus their field. Lock and common-table failures leave the focus
    // where it is. Only Entrou goes on.
    switch (ultimo_) {
    case TResultadoLogin::UtilizadorInexistente:
        campoUtilizador->setFocus();
        return;
    case TResultadoLogin::ChaveErrada:
        campoChave->setFocus();
        return;
    case TResultadoLogin::AcessoRestricto:
    case TResultadoLogin::ComunFalhou:
        return;
    case TResultadoLogin::Entrou:
        break;
    }
    entrarNaPagina();
}

void TFrameLogin::entrarNaPagina()
{
    if (!janela_)
        return;
    // Menus are built first, then the status-bar items from AppID, which EntrarUtilizador has just
    // filled.
    janela_->ConstruirMenus();
    janela_->estadoUtilizador->setText(TextoStatusUtilizador(*AppID));
    janela_->estadoUtilizador->setToolTip(HintStatusUtilizador(*AppID));
    janela_->estadoData->setText(campoDataTrabalho->text());
    janela_->estadoMenuLateral->show();
    {
        SemDesenho semDesenho(janela_);
        // LastPage -1 means no page has been entered yet. Both the notebook and the side bar go to
        // index 0, LastPage becomes the companies page, and option 10 runs. Otherwise the saved
        // page is restored, and the toolbar and side menu come back unless that page is the
        // companies page.
        if (janela_->LastPage == -1) {
            janela_->MAIN_Notebook->setCurrentIndex(0);
            janela_->MAIN_Outlook->setCurrentIndex(0);
            janela_->LastPage = TForm1::PagFirmas;
            janela_->ExecutarOpcao(10);
        } else {
            janela_->SetPagina(janela_->LastPage);
            if (janela_->LastPage != TForm1::PagFirmas) {
                janela_->MAIN_TOOLBAR->show();
                janela_->RestoreMenuLateral();
            }
        }
    }
    // When FrameFeito gives a frame for the companies page, that frame is told the user's
    // supervisor rights.
    if (TFramePagina *firmas = janela_->FrameFeito(TForm1::PagFirmas))
        firmas->SetDireitosSupervisor(AppID->IsSupervisor);
}

TResultadoLogin TFrameLogin::Entrar(const QString &nome, const QString &chave)
{
    campoUtilizador->setText(nome);
    // The key is upper-cased here because setText does not fire textEdited. The click runs the
    // full login, and ultimo_ holds its result. A disabled button ignores click, so ultimo_ then
    // keeps what the previous attempt left.
    campoChave->setText(chave.toUpper());
    ButtonLogin->click();
    return ultimo_;
}

void TFrameLogin::Focar(Foco foco)
{
    // Anything but the working date focuses the user name.
    if (foco == FocoDataTrabalho)
        campoDataTrabalho->setFocus();
    else
        campoUtilizador->setFocus();
}

void TFrameLogin::SetAvisoLigadas(bool visivel)
{
    LabelDatabasesConnectedAtStart->setVisible(visivel);
}

void TFrameLogin::SetDataTrabalho(const QDateTime &data)
{
    // Only the date part is kept; ButtonLoginClick takes the time from AppID again at login.
    campoDataTrabalho->setDate(data.date());
}

QString TFrameLogin::DataTrabalhoTexto() const
{
    return campoDataTrabalho->text();
}

void TFrameLogin::LimparUtilizador()
{
    // Clears the name and the key but keeps the working date.
    campoUtilizador->clear();
    campoChave->clear();
}
