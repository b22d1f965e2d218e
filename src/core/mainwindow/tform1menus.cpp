// The main window's menu bar and toolbar, built from the commands each subsystem registers, and
// the help menu's own items.
#include "core/mainwindow/tform1.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1interno.h"

#include "core/app/registo.h"
#include "core/app/sounds.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/dialogs/formabout.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/mnemonicas.h"
#include "platform/ui/radiomenu.h"
#include "platform/ui/rotuloreduzido.h"

#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

// Text and icon come from the entry, falling back to the registered command's; the shortcut comes
// only from the command. An id with no command and no entry text gives an action with an empty
// caption. The action is stored under its id, so menu and toolbar actions for the same command are
// all reachable later.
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

// A separator flag places a separator before that entry's action, not in place of it.
void TForm1::construirMenu(QMenu *menu, const QString &lugar)
{
    for (const Entrada &e : Comandos().Entradas(lugar)) {
        if (e.separador)
            menu->addSeparator();
        menu->addAction(accaoDe(e));
    }
}

// Help items bypass the command table: each calls MenuAjuda with its own tag and is stored in
// ajuda_ under that tag.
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

// The order of the menus is the order in the bar. Because m keeps the last menu of each loop,
// "Configurar mapas" is appended to Mapas and the themes submenu to Ver. "Ver:fim" entries follow
// the themes, and the Programador and Ajuda menus come last.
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
    // value(0) takes the first action stored for each id; these three are then made checkable and
    // start checked.
    VerMenuLateral = Accoes(Ids::MenuLateral).value(0);
    VerBarrasFerramentas = Accoes(Ids::BarrasFerramentas).value(0);
    VerAbasSuperiores = Accoes(Ids::AbasSuperiores).value(0);
    for (QAction *a : {VerMenuLateral, VerBarrasFerramentas, VerAbasSuperiores}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    m->addSeparator();
    MenuTemas = m->addMenu(TAPP::Icone(QStringLiteral("preferences-desktop-theme")), QStringLiteral("Temas"));
    MenuTemas->setObjectName(QStringLiteral("MenuTemas"));
    // A QActionGroup is exclusive by default, so only one theme is checked at a time; temaDosMenus
    // checks the one that matches AppID->Tema.
    temas_ = new QActionGroup(this);
    for (const TAPP::TTema &t : TAPP::Temas()) {
        if (!t.mostrado)
            continue;
        // A separator goes before SemTema and before TemaPadrao, splitting those entries from the
        // rest of the list.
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
    accaoAjuda(m, QStringLiteral("&Instruções do programa"), IdsAjuda::Instrucoes, QStringLiteral("help-browser"));
    accaoAjuda(m, QStringLiteral("Instruções ON-LINE"), IdsAjuda::InstrucoesOnline, QStringLiteral("internet-web-browser"));
    accaoAjuda(m, QStringLiteral("Instruções em formato PDF"), IdsAjuda::InstrucoesPdf, QStringLiteral("x-office-document"));
    m->addSeparator();
    QMenu *web = m->addMenu(TAPP::Icone(QStringLiteral("internet-web-browser")), QStringLiteral("Sítios úteis"));
    accaoAjuda(web, QStringLiteral("Portal das Finanças"), IdsAjuda::PortalFinancas, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("C. T. O. C."), IdsAjuda::Occ, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("Segurança Social"), IdsAjuda::SegurancaSocial, QStringLiteral("internet-web-browser"));
    accaoAjuda(web, QStringLiteral("Diários da República"), IdsAjuda::DiariosRepublica, QStringLiteral("internet-web-browser"));
    m->addSeparator();
    accaoAjuda(m, QStringLiteral("Procurar Actualização"), IdsAjuda::ProcurarActualizacao, QStringLiteral("system-software-update"));
    accaoAjuda(m, QStringLiteral("Suporte remoto on-line"), IdsAjuda::SuporteRemoto, QStringLiteral("preferences-desktop-remote-desktop"));
    accaoAjuda(m, QStringLiteral("Suporte e Erros"), IdsAjuda::SuporteErros, QStringLiteral("mail-message-new"));
    m->addSeparator();
    accaoAjuda(m, QStringLiteral("&Acerca do Calvinor ..."), IdsAjuda::AcercaDe, QStringLiteral("dialog-information"));
    // Items the commands caption without a letter take a free one: Alt reaches every item.
    mnemonicas::DistribuirNoMenu(MenuPrincipal);
}

// Builds the toolbar from left to right: the Firma, Ano and Período drop-down buttons, each filled
// from the place of the same name, then the company-name label, then the Barra commands and the
// Instruções help action. An expanding spacer follows, which pushes the BarraFim commands to the
// right end.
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
    // Mnemonics are distributed per drop-down, since these menus are not part of MenuPrincipal.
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
            // With no dica, the tooltip is the command caption passed through mnemonicas::Sem;
            // with neither, it is empty.
            a->setToolTip(!e.dica.isEmpty() ? e.dica : c ? mnemonicas::Sem(c->caption) : QString());
            barraIcones->addAction(a);
        }
    };
    botoes(TComandos::Barra);
    QAction *ajuda = new QAction(TAPP::Icone(QStringLiteral("help-browser")), QStringLiteral("Instruções"), this);
    connect(ajuda, &QAction::triggered, this, [this] { MenuAjuda(IdsAjuda::Instrucoes); });
    // QHash::insert replaces a previous value, so this toolbar action takes the Instrucoes slot
    // that the help menu's action had filled.
    ajuda_.insert(IdsAjuda::Instrucoes, ajuda);
    barraIcones->addAction(ajuda);
    auto *mola = new QWidget(barraIcones);
    mola->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barraIcones->addWidget(mola);
    botoes(TComandos::BarraFim);
}

// Tags are matched in turn: help-file topics, external sites, the update window, remote support
// and About; any other tag gets the "not available" message. If the update window's MostrarJanela
// returns -1, the main window is closed.
void TForm1::MenuAjuda(int tag)
{
    static const QHash<int, QString> topicos{
        {IdsAjuda::Instrucoes, QStringLiteral("Apresentacao")},
        {IdsAjuda::InstrucoesOnline, QStringLiteral("Instrucoes")},
        {IdsAjuda::InstrucoesPdf, QStringLiteral("Manual")},
        {IdsAjuda::SuporteErros, QStringLiteral("Suporte")},
    };
    static const QHash<int, QString> sitios{
        {IdsAjuda::PortalFinancas, QStringLiteral("https://www.portaldasfinancas.gov.pt")},
        {IdsAjuda::Occ, QStringLiteral("https://www.occ.pt")},
        {IdsAjuda::SegurancaSocial, QStringLiteral("https://www.seg-social.pt")},
        {IdsAjuda::DiariosRepublica, QStringLiteral("https://diariodarepublica.pt")},
    };
    if (topicos.contains(tag)) {
        desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), topicos.value(tag));
    } else if (sitios.contains(tag)) {
        desktopseam::openUrl(sitios.value(tag));
    } else if (tag == IdsAjuda::ProcurarActualizacao) {
        if (!Registo().TemJanela(QStringLiteral("ProcurarActualizacao")))
            naoDisponivel(tag, QStringLiteral("Tag: "));
        else if (Registo().MostrarJanela(QStringLiteral("ProcurarActualizacao"), this) == -1)
            close();
    } else if (tag == IdsAjuda::SuporteRemoto) {
        if (!Registo().TemJanela(QStringLiteral("AcessoRemoto")))
            naoDisponivel(tag, QStringLiteral("Tag: "));
        else
            Registo().MostrarJanela(QStringLiteral("AcessoRemoto"), this);
    } else if (tag == IdsAjuda::AcercaDe) {
        // The toolbar is hidden on the login page and after a return to the company list, so About
        // is refused with a beep while it is hidden.
        if (MAIN_TOOLBAR->isHidden()) {
            MessageBeep(0);
            return;
        }
        // A blank page is shown behind the About dialog and the previous page is restored after it
        // closes.
        LastPage = PaginaActual();
        SetPagina(PagClean);
        MostrarAcercaDe(this);
        SetPagina(LastPage);
    } else {
        naoDisponivel(tag, QStringLiteral("Tag: "));
    }
}
