// The dispatcher every command of the main window goes through: looks the id up, checks the
// selection and runs the command's action or opens its window.
#include "core/mainwindow/tform1.h"
#include "core/mainwindow/tform1interno.h"

#include "core/app/formutils.h"
#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/app/tid.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/radiomenu.h"

#include <QWidget>

// Shared slot for menu actions and status-bar buttons: the sender's "tag" property is the command
// id. Called directly rather than through a signal, sender() is null and nothing runs.
void TForm1::SeleccionarOpcaoClick()
{
    if (QObject *s = sender())
        ExecutarOpcao(s->property("tag").toInt());
}

// A command's own predicate, when present, overrides its fixed flag, so whether a company is
// required can depend on the window's current state.
bool TForm1::exigeFirma(const Comando &c) const
{
    return c.exigeFirmaSe ? c.exigeFirmaSe(*this) : c.exigeFirma;
}

// Clears the choice in the panel group with this tag, so an item whose command did not run does
// not stay marked; a tag with no group only shows the warning.
void TForm1::semFirma(int tag)
{
    if (RadioMenu *g = GrupoDoTag(tag))
        g->clearChoice();
    MsgDlg(tform1::MsgSemFirma, mtWarning, mbOK, QString(), this);
}

// The detail line is the prefix followed by the id, e.g. prefix "Tag: " and tag 42 give "Tag: 42".
void TForm1::naoDisponivel(int tag, const QString &prefixo)
{
    MsgDlg(QStringLiteral("Opção não disponível"), mtWarning, mbOK, prefixo + QString::number(tag), this);
}

// Returns false only when no window is registered under that name. A modal window is shown without
// touching the pages. Otherwise the current page is saved, a blank page is shown while the window
// runs, and afterwards either the company list or the saved page comes back.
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
    // Saved so the else branch below can return to this page once MostrarJanela returns.
    LastPage = PaginaActual();
    SetPagina(PagClean);
    // Only RegressoAnteriorComPainel keeps the side panel visible while the window is shown.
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

// With limpar true the user name is cleared and gets focus; with false the user stays and focus
// goes to the working date. LastPage keeps the page that was showing before the login page.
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
    // The program comes from the "Calculadora" key of the program section, with gnome-calculator
    // used when there is no AppID or the key is absent.
    const QString programa = AppID ? AppID->Ini->ReadString(IniSecPrograma, QStringLiteral("Calculadora"),
                                                            QStringLiteral("gnome-calculator"))
                                   : QStringLiteral("gnome-calculator");
    if (!desktopseam::startProgram(programa))
        MsgDlg(QStringLiteral("Não foi possível iniciar a calculadora (") + programa
                   + QStringLiteral(").\r\nIndique o programa na chave \"Calculadora\" da secção \"Programa\" das definições."),
               mtWarning, mbOK, QString(), this);
}

// Order matters: unknown ids are rejected first, then commands that need a selected company, and
// only then does the command run its action with the tag or, lacking one, open its window with its
// opening mode.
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
