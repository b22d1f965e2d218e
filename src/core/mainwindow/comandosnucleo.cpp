// The main window's own commands: its pages, side-panel groups, view options and the core's tool
// windows. The other subsystems register theirs beside their windows.
#include "core/app/formutils.h"
#include "core/app/janelasregisto.h"
#include "core/app/periodos.h"
#include "core/app/registo.h"
#include "core/app/tid.h"
#include "core/backups/janelacopias.h"
#include "core/dialogs/dialogoslib.h"
#include "core/login/tformtabusers.h"
#include "core/manutencao/tformindexar.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1.h"
#include "platform/ui/outlookbar.h"
#include "platform/ui/radiomenu.h"

#include <QStackedWidget>
#include <QToolButton>

namespace {
// Every command, entry and item below is registered under this subsystem name.
const QString Nucleo = QStringLiteral("nucleo");
}

void TForm1::RegistarComandos()
{
    TComandos &t = Comandos();
    // RegistarEntrada and RegistarItem only append, so forgetting first lets this function run
    // again without doubled entries or items, and without its own ids being refused.
    t.Esquecer(Nucleo);
    // Registers a command that runs its own action. Registar's result is dropped, so a refused id
    // shows only in Comandos().Conflitos().
    const auto accao = [&t](int id, const QString &caption, const QString &icone, bool firma,
                            std::function<void(TForm1 &, int)> executar, const QString &lugar = QString(),
                            bool separador = false) {
        t.Registar(Nucleo, {.id = id, .caption = caption, .icone = icone, .exigeFirma = firma, .executar = std::move(executar)},
                   lugar, separador);
    };
    // Registers a command that opens the named window, as `abertura` says; the window is
    // registered in the same call.
    const auto janela = [&t](int id, const QString &caption, const QString &icone, bool firma, const JanelaNomeada &j,
                             Abertura abertura, const QString &lugar, bool separador = false) {
        t.Registar(Nucleo, {.id = id, .caption = caption, .icone = icone, .exigeFirma = firma, .abertura = abertura}, j, lugar,
                   separador);
    };
    const auto entrada = [&t](const Entrada &e) { t.RegistarEntrada(Nucleo, e); };
    // Each item's id is the group's own id, so choosing any item runs the group's command. That
    // command reads the group's itemIndex() to know which item was chosen.
    const auto itens = [&t](int grupo, const QStringList &textos) {
        for (const QString &texto : textos)
            t.RegistarItem(Nucleo, {.grupo = grupo, .texto = texto, .id = grupo});
    };

    // --- "&Firmas"
    const QString firmas = QStringLiteral("&Firmas");
    accao(Ids::GestaoFirmas, QStringLiteral("Gestão de &Firmas"), QStringLiteral("system-users"), false,
          [](TForm1 &f, int) {
              // Redraw stays stopped from here to ResumeRedraw, through the page change. The
              // current page is saved in LastPage before the companies page replaces it.
              StopRedraw(&f);
              f.LastPage = f.PaginaActual();
              f.MAIN_TOOLBAR->hide();
              f.HideMenuLateral();
              f.SetPagina(PagFirmas);
              f.FrameFirmas()->SetTab(1);
              // Item 1 of the companies group ("Mudar de Ano") focuses the years grid; any other
              // state focuses the companies grid. The choice is then cleared.
              f.FrameFirmas()->Focar(f.grupoFirmas->itemIndex() == 1 ? TFramePagina::FocoGrelhaAnos
                                                                             : TFramePagina::FocoGrelhaFirmas);
              f.grupoFirmas->clearChoice();
              ResumeRedraw(&f);
          },
          firmas);
    // item = 1 chooses "Mudar de Ano" in the command's side-panel group, so this menu item reaches
    // the years grid through the same action.
    entrada({.lugar = firmas, .id = Ids::GestaoFirmas, .texto = QStringLiteral("Mudar o Ano de trabalho"), .icone = QStringLiteral("x-office-calendar"), .item = 1});
    // The backups window opens with both its pages.
    const QString copias = QStringLiteral("fmBackupsTBX");
    janela(Ids::CopiasSeguranca, QStringLiteral("Có&pias de Segurança"), QStringLiteral("media-floppy"), false,
           {copias,
            [copias](QWidget *quem) {
                // The backups window is fetched from the window registry of `quem`. The callback
                // handed to executarModal sets both page flags.
                JanelaCopias &j = Janelas::De(quem).Obter<JanelaCopias>();
                modalseam::Question q;
                q.kind = copias;
                return dialogos::executarModal(&j, q, mrCancel, [&j] {
                    j.CopiarVisivel = true;
                    j.ReporVisivel = true;
                });
            }},
           Abertura::RegressoAnteriorComPainel, firmas, true);
    // Only file maintenance requires a company; the access keys and the backups do not.
    janela(Ids::ManutencaoFicheiros, QStringLiteral("&Manutenção de ficheiros"), QStringLiteral("emblem-system"), true,
           JanelaModal<TFormIndexar>(QStringLiteral("FormIndexar")), Abertura::RegressoAnterior, firmas);
    janela(Ids::ChavesAcesso, QStringLiteral("Configurar chaves de acesso"), QStringLiteral("system-lock-screen"), false,
           JanelaPropria<TFormTabUsers>(QStringLiteral("FormTabUsers")), Abertura::RegressoAnterior, firmas);
    accao(Ids::ConfigurarPrograma, QStringLiteral("&Configurar programa"), QStringLiteral("preferences-system"), false,
          [](TForm1 &f, int id) { f.naoDisponivel(id); }, firmas);
    accao(Ids::Sair, QStringLiteral("&Sair"), QStringLiteral("system-log-out"), false, [](TForm1 &f, int) { f.close(); }, firmas, true);

    // --- "&Lançamentos"
    const QString lancamentos = QStringLiteral("&Lançamentos");
    // Shared by both journal commands, which it tells apart by id. Normais uses tab 1, focuses the
    // day field and chooses side-panel item 0. Automatizados uses tab 2, sets no focus and chooses
    // item 3.
    const auto diario = [](TForm1 &f, int id) {
        f.escolherGrupo(GrupoPrincipal);
        f.SetPagina(PagLancamentos);
        const bool normais = id == Ids::LancamentosNormais;
        f.FrameLancamentos()->SetTab(normais ? 1 : 2);
        if (normais)
            f.FrameLancamentos()->Focar(TFramePagina::FocoDia);
        f.grupoLancamentos->setItemIndex(normais ? 0 : 3);
        f.limparGrupos({f.grupoPlanos, f.grupoTabelas, f.grupoFirmas});
    };
    accao(Ids::LancamentosNormais, QStringLiteral("Lançamentos &Normais"), QStringLiteral("accessories-text-editor"), true, diario, lancamentos);
    accao(Ids::LancamentosAutomatizados, QStringLiteral("Lançamentos &Automatizados"), QStringLiteral("x-office-document"), true, diario, lancamentos);
    // The bank reconciliation has a separator before it in the menu.
    accao(Ids::ConciliacaoBancaria, QStringLiteral("Conciliação bancária"), QStringLiteral("edit-find-replace"), true,
          [](TForm1 &f, int) {
              f.escolherGrupo(GrupoBancos);
              f.SetPagina(PagBancos);
              f.FrameBancos()->SetTab(1);
              f.FrameBancos()->Focar(TFramePagina::FocoGrelhaContas);
          },
          lancamentos, true);

    // --- "&Planos"
    const auto plano = [](TForm1 &f, int id) {
        f.SetPagina(PagPlanos);
        // The tab and the item both come from the id's offset from PlanoGeral, so the three plan
        // ids must follow each other in this order. For example, PlanoAnalitico = PlanoGeral + 1
        // gives tab 2 and item 1.
        f.FramePlanos()->SetTab(id - Ids::PlanoGeral + 1);
        f.escolherGrupo(GrupoPrincipal);
        f.grupoPlanos->setItemIndex(id - Ids::PlanoGeral);
    };
    const QString x = QStringLiteral("x-office-spreadsheet");
    accao(Ids::PlanoGeral, QStringLiteral("Plano &Geral"), x, true, plano, QStringLiteral("&Planos"));
    accao(Ids::PlanoAnalitico, QStringLiteral("Plano &Analítico"), x, true, plano, QStringLiteral("&Planos"));
    accao(Ids::PlanoCentrosCusto, QStringLiteral("Plano &C. Custo"), x, true, plano, QStringLiteral("&Planos"));

    // --- "&Tabelas": each item chooses its item of the tables groups, which shows the table.
    const QString tab = QStringLiteral("x-office-spreadsheet-template");
    // `grupo` is a pointer to the RadioMenu member of TForm1 to choose in; an item below 0 clears
    // that group instead. None of the tables requires a company. `accao` and `tab` are captured by
    // reference, which holds because `tabela` is only called within this function.
    const auto tabela = [&accao, &tab](int id, const QString &caption, RadioMenu *TForm1::*grupo, int item,
                                       bool separador = false) {
        accao(id, caption, tab, false,
              [grupo, item](TForm1 &f, int) {
                  f.SetPagina(PagTabelas);
                  f.escolherGrupo(GrupoTabelas);
                  if (item >= 0)
                      (f.*grupo)->setItemIndex(item);
                  else
                      (f.*grupo)->clearChoice();
              },
              QStringLiteral("&Tabelas"), separador);
    };
    tabela(Ids::TabelaTiposMovimentos, QStringLiteral("Tipos de &Movimentos"), &TForm1::grupoTabelasGenericas, 0);
    tabela(Ids::TabelaTiposDiarios, QStringLiteral("Tipos de &Diários"), &TForm1::grupoTabelasGenericas, 1);
    tabela(Ids::TabelaLancamentosAutomatizados, QStringLiteral("Lançamentos Automatizados"), &TForm1::grupoTabelasGenericas, 2);
    tabela(Ids::TabelaTaxonomias, QStringLiteral("Taxonomias"), &TForm1::grupoTabelasGenericas, 3);
    // The first item of each further group (mapas gerais and IES) gets a separator before it.
    tabela(Ids::TabelaIvaPeriodico, QStringLiteral("IVA &Periódico"), &TForm1::grupoTabelasMapasGerais, 0, true);
    tabela(Ids::TabelaBalanco, QStringLiteral("Balanço"), &TForm1::grupoTabelasMapasGerais, 1);
    tabela(Ids::TabelaFluxosCaixa, QStringLiteral("Fluxos de Caixa"), &TForm1::grupoTabelasMapasGerais, 2);
    tabela(Ids::TabelaDemonstracaoFuncoes, QStringLiteral("Demonstração por Funções"), &TForm1::grupoTabelasMapasGerais, 3);
    tabela(Ids::TabelaDemonstracaoNaturezas, QStringLiteral("Demonstração por Naturezas"), &TForm1::grupoTabelasMapasGerais, 4);
    tabela(Ids::TabelaIvaAnual, QStringLiteral("IVA &Anual - Anexo L"), &TForm1::grupoTabelasIES, 0, true);
    tabela(Ids::TabelaBalancoAnexoA, QStringLiteral("Balanço - Anexo A"), &TForm1::grupoTabelasIES, 1);
    tabela(Ids::TabelaDemonstracaoAnexoA, QStringLiteral("Demonstração - Anexo A"), &TForm1::grupoTabelasIES, 2);
    tabela(Ids::TabelaDemonstracaoAnexoI, QStringLiteral("Demonstração - Anexo I"), &TForm1::grupoTabelasIES, 3);
    tabela(Ids::TabelaRecapitulativos, QStringLiteral("Recapitulativos - Anexos O e P"), &TForm1::grupoTabelasIES, 4);
    // No menu item: the IES group left without a choice.
    tabela(Ids::TabelasIESSemEscolha, QString(), &TForm1::grupoTabelasIES, -1);

    // --- "&Ver"
    const QString ver = QStringLiteral("&Ver");
    const auto opcao = [](TForm1 &f, int id) {
        if (!AppID)
            return;
        // A reference to the one flag to flip. Any id other than MenuLateral and BarrasFerramentas
        // flips ShowTabs. Nothing changes when AppID is null.
        bool &o = id == Ids::MenuLateral         ? AppID->ShowSideMenu
                  : id == Ids::BarrasFerramentas ? AppID->ShowToolbar
                                                 : AppID->ShowTabs;
        o = !o;
        // The new options are applied to the window first, then saved in the interface block of
        // the settings.
        f.SetVerOptions();
        AppID->WriteSettings(TID::BlockInterface);
    };
    accao(Ids::MenuLateral, QStringLiteral("Menu lateral"), QStringLiteral("format-indent-more"), false, opcao, ver);
    accao(Ids::BarrasFerramentas, QStringLiteral("Barras de ferramentas"), QStringLiteral("applications-system"), false, opcao, ver);
    accao(Ids::AbasSuperiores, QStringLiteral("Abas superiores"), QStringLiteral("x-office-document"), false, opcao, ver);
    accao(Ids::EcraInteiro, QStringLiteral("Ecrã inteiro"), QStringLiteral("view-fullscreen"), false,
          [](TForm1 &f, int) {
              // Toggles between maximized and normal. The check mark then follows the resulting
              // state.
              if (f.isMaximized())
                  f.showNormal();
              else
                  f.showMaximized();
              f.estadoEcraInteiro->setChecked(f.isMaximized() || f.windowState().testFlag(Qt::WindowMaximized));
          },
          ver);
    accao(Ids::Calculadora, QStringLiteral("Calculadora"), QStringLiteral("accessories-calculator"), false,
          [](TForm1 &f, int) { f.calculadora(); }, QStringLiteral("Ver:fim"), true);
    // No caption and no place, so it is reached only by its id.
    accao(Ids::VistaPorOmissao, QString(), QString(), false, [](TForm1 &f, int) {
        if (!AppID)
            return;
        // All three view options are turned on and saved. The side menu and the toolbar are then
        // hidden after SetVerOptions has applied them.
        AppID->ShowSideMenu = AppID->ShowToolbar = AppID->ShowTabs = true;
        AppID->WriteSettings(TID::BlockInterface);
        f.SetVerOptions();
        f.HideMenuLateral();
        f.MAIN_TOOLBAR->hide();
    });

    // --- "Programador"
    const QString programador = QStringLiteral("Programador");
    accao(Ids::PaginaModelos, QStringLiteral("Página de modelos"), QStringLiteral("x-office-document"), false,
          [](TForm1 &f, int) { f.SetPagina(PagModelos); }, programador);
    accao(Ids::JanelaProgramador, QStringLiteral("Janela do programador"), QStringLiteral("applications-development"), false,
          [](TForm1 &f, int) { Registo().MostrarJanela(QStringLiteral("FormDevelop"), &f); }, programador);

    // --- the status bar's commands
    accao(Ids::MostrarMenuLateral, QString(), QString(), false, [](TForm1 &f, int) {
        // Shows the dock when hidden and hides it when shown. The status-bar check is then set
        // when the dock has just been hidden.
        f.MAIN_DockPanel->setVisible(f.MAIN_DockPanel->isHidden());
        f.estadoMenuLateral->setChecked(f.MAIN_DockPanel->isHidden());
    });
    // Both return to the login page; `true` for a change of user, `false` for only the working
    // date.
    accao(Ids::MudarUtilizador, QStringLiteral("Mudar de utilizador"), QString(), false, [](TForm1 &f, int) { f.paraLogin(true); });
    accao(Ids::DataTrabalho, QStringLiteral("Data de Trabalho"), QString(), false, [](TForm1 &f, int) { f.paraLogin(false); });

    // --- the toolbar's submenus and buttons
    entrada({.lugar = QStringLiteral("Firma"), .id = Ids::GestaoFirmas, .texto = QStringLiteral("Mudar de Firma")});
    // Like the Firmas menu entry, item 1 leads to the years grid.
    entrada({.lugar = QStringLiteral("Ano"), .id = Ids::GestaoFirmas, .texto = QStringLiteral("Mudar de Ano"), .icone = QStringLiteral("x-office-calendar"), .item = 1});
    // One command per period, from Periodo(0) through UltimoPeriodo. Each requires a company and
    // passes its own id to MudarMes. Periods 0 to 14 go into the "Período" submenu, with
    // separators before 1 and 13. Later periods get no entry; for example, p = 15 is registered
    // but reachable only by id.
    for (int p = 0; Ids::Periodo(p) <= Ids::UltimoPeriodo; ++p)
        accao(Ids::Periodo(p), NomePeriodo(p), QString(), true, [](TForm1 &f, int id) { f.FrameFirmas()->MudarMes(id); },
              p <= 14 ? QStringLiteral("Período") : QString(), p == 1 || p == 13);
    // An entry is stored without checking its id, so a toolbar button can name a command that is
    // not registered in this function, such as Balancetes.
    entrada({.lugar = TComandos::Barra, .id = Ids::LancamentosNormais, .texto = QStringLiteral("Lançamentos")});
    entrada({.lugar = TComandos::Barra, .id = Ids::PlanoGeral, .texto = QStringLiteral("Plano")});
    entrada({.lugar = TComandos::Barra, .id = Ids::Balancetes, .texto = QStringLiteral("Balancetes")});
    entrada({.lugar = TComandos::Barra, .id = Ids::CopiasSeguranca, .texto = QStringLiteral("Cópias")});
    entrada({.lugar = TComandos::Barra, .id = Ids::Calculadora, .texto = QStringLiteral("Calculadora"), .separador = true});
    // Placed at the end of the toolbar, with its own hint.
    entrada({.lugar = TComandos::BarraFim, .id = Ids::Sair, .texto = QStringLiteral("Sair"), .dica = QStringLiteral("Sair")});

    // --- the side panel's groups that lead to the pages
    accao(Ids::GrupoLancamentos, QString(), QString(), true, [](TForm1 &f, int) {
        const int i = f.grupoLancamentos->itemIndex();
        // Item 0 opens tab 1 with the focus on the entries grid. Item 1 opens tab 1 and locates
        // errors. Item 3 opens tab 2. Item 2 shows the instructions, pauses and clears the choice
        // without changing page. Any other index only clears the other groups.
        if (i == 0 || i == 1 || i == 3) {
            f.SetPagina(PagLancamentos);
            f.FrameLancamentos()->SetTab(i == 3 ? 2 : 1);
            if (i == 0)
                f.FrameLancamentos()->Focar(TFramePagina::FocoGrelhaLancamentos);
            else if (i == 1)
                f.FrameLancamentos()->LocalizarErros();
        } else if (i == 2) {
            f.MAIN_Outlook->setFocus();
            f.MenuAjuda(IdsAjuda::Instrucoes);
            dialogos::pausa(1000);
            f.grupoLancamentos->clearChoice();
        }
        f.limparGrupos({f.grupoPlanos, f.grupoTabelas, f.grupoFirmas});
    });
    itens(Ids::GrupoLancamentos, {QStringLiteral("&1. Efectuar Lançamentos"), QStringLiteral("&2. Localizar Erros"),
                QStringLiteral("&3. Instruções"), QStringLiteral("&4. Lançamentos Auto")});
    accao(Ids::GrupoPlanos, QString(), QString(), true, [](TForm1 &f, int) {
        f.SetPagina(PagPlanos);
        // Items 0 to 2 open tabs 1 to 3.
        f.FramePlanos()->SetTab(f.grupoPlanos->itemIndex() + 1);
        f.limparGrupos({f.grupoLancamentos, f.grupoTabelas, f.grupoFirmas});
    });
    itens(Ids::GrupoPlanos, {QStringLiteral("&5. Plano Geral"), QStringLiteral("&6. Plano Analítico"), QStringLiteral("&7. Centros de Custo")});
    // The tables group of the main menu and the generic tables: the tab of each item.
    const auto tabelas = [](RadioMenu *TForm1::*grupo, QList<int> tabs, QList<RadioMenu *TForm1::*> limpar) {
        // Builds a group action that maps the chosen item to a tab through `tabs`; the lists are
        // copied into the lambda. An index outside the list, such as -1, still switches to the
        // tables page but leaves the tab as it was. For example, grupoTabelas item 2
        // ("Taxonomias") opens tab 9.
        return [=](TForm1 &f, int) {
            const int i = (f.*grupo)->itemIndex();
            f.SetPagina(PagTabelas);
            if (i >= 0 && i < tabs.size())
                f.FrameTabelas()->SetTab(tabs[i]);
            for (RadioMenu *TForm1::*g : limpar)
                (f.*g)->clearChoice();
        };
    };
    accao(Ids::GrupoTabelas, QString(), QString(), false,
          tabelas(&TForm1::grupoTabelas, {1, 2, 9},
                  {&TForm1::grupoLancamentos, &TForm1::grupoPlanos, &TForm1::grupoFirmas}));
    itens(Ids::GrupoTabelas, {QStringLiteral("&8. Tipos de Movimentos"), QStringLiteral("&9. Tipos de Diários"), QStringLiteral("&0. Taxonomias")});
    itens(Ids::GrupoFirmas, {QStringLiteral("Mudar de Firma"), QStringLiteral("Mudar de Ano")});
    accao(Ids::GrupoTabelasGenericas, QString(), QString(), false,
          tabelas(&TForm1::grupoTabelasGenericas, {1, 2, 3, 9}, {&TForm1::grupoTabelasMapasGerais, &TForm1::grupoTabelasIES}));
    itens(Ids::GrupoTabelasGenericas, {QStringLiteral("&1. Tipos de Movimentos"), QStringLiteral("&2. Tipos de Diários"),
                QStringLiteral("&3. Lançamentos Auto"), QStringLiteral("&0. Taxonomias")});
    accao(Ids::GrupoTabelasMapasGerais, QString(), QString(), false, [](TForm1 &f, int) {
        const int i = f.grupoTabelasMapasGerais->itemIndex();
        f.SetPagina(PagTabelas);
        // Items 0 to 2 open tabs 4 to 6. Items 3 and 4 open tab 7 and pick notebook page i - 3;
        // for example, item 4 (Naturezas) gives page 1.
        if (i <= 2) {
            f.FrameTabelas()->SetTab(4 + i);
        } else {
            f.FrameTabelas()->SetTab(7);
            f.FrameTabelas()->SetPaginaNotebook(TFramePagina::NotebookDemonstracoes, i - 3);
        }
        f.limparGrupos({f.grupoTabelasGenericas, f.grupoTabelasIES});
    });
    itens(Ids::GrupoTabelasMapasGerais, {QStringLiteral("&4. IVA Periódico"), QStringLiteral("&5. Balanço"), QStringLiteral("&6. Fluxos de Caixa"),
                QStringLiteral("&7. Demonst. por Funções"), QStringLiteral("&8. Demonst. por Naturezas")});
    accao(Ids::GrupoTabelasIES, QString(), QString(), false, [](TForm1 &f, int) {
        f.SetPagina(PagTabelas);
        f.FrameTabelas()->SetTab(8);
        // The chosen item's index is the IES notebook page.
        f.FrameTabelas()->SetPaginaNotebook(TFramePagina::NotebookIES, f.grupoTabelasIES->itemIndex());
        f.limparGrupos({f.grupoTabelasGenericas, f.grupoTabelasMapasGerais});
    });
    itens(Ids::GrupoTabelasIES, {QStringLiteral("IVA Anual - Anexo L"), QStringLiteral("Balanço - Anexo A"), QStringLiteral("Demonstração - Anexo A"),
                QStringLiteral("Demonstração - Anexo I"), QStringLiteral("Recapitulativos - O e P")});

    // --- the utilities
    accao(Ids::GrupoCopiasManutencao, QString(), QString(), false, [](TForm1 &f, int id) {
        const int i = f.grupoCopiasManutencao->itemIndex();
        // The choice is cleared before acting, so the group is left unselected. The window names
        // come from the registered commands, so each is defined only by its own command.
        f.grupoCopiasManutencao->clearChoice();
        if (i == 0) {
            f.AbrirJanela(Comandos().JanelaDe(Ids::CopiasSeguranca), Abertura::RegressoAnteriorComPainel, id);
        } else if (i == 1) {
            f.AbrirJanela(Comandos().JanelaDe(Ids::ManutencaoFicheiros), Abertura::RegressoAnterior, id);
        } else if (i == 2) {
            f.escolherGrupo(GrupoPrincipal);
            f.SetPagina(PagLancamentos);
            f.limparGrupos({f.grupoPlanos, f.grupoTabelas, f.grupoFirmas});
            // Item 2 also chooses "Localizar Erros" in the journal group.
            f.grupoLancamentos->setItemIndex(1);
        }
    });
    itens(Ids::GrupoCopiasManutencao, {QStringLiteral("&1. Cópias de Segurança"), QStringLiteral("&2. Manutenção de ficheiros"),
                QStringLiteral("&3. Ver documentos errados")});
    accao(Ids::GrupoAcessos, QString(), QString(), false, [](TForm1 &f, int id) {
        const int i = f.grupoAcessos->itemIndex();
        f.grupoAcessos->clearChoice();
        // Items 0 and 1 run the status bar's commands through ExecutarOpcao; item 2 opens the
        // access keys window.
        if (i == 0)
            f.ExecutarOpcao(Ids::DataTrabalho);
        else if (i == 1)
            f.ExecutarOpcao(Ids::MudarUtilizador);
        else if (i == 2)
            f.AbrirJanela(Comandos().JanelaDe(Ids::ChavesAcesso), Abertura::RegressoAnterior, id);
    });
    itens(Ids::GrupoAcessos, {QStringLiteral("&4. Mudar Data de Trabalho"), QStringLiteral("&5. Mudar de Utilizador"),
                QStringLiteral("&6. Chaves de Acesso")});
    // The taxonomies and the two utilities on the company-year wait for a selection.
    const auto firmaNoItem = [&t](int id, RadioMenu *TForm1::*grupo, std::function<bool(int)> exige) {
        // Takes a copy of a command registered above and re-registers it with a predicate on the
        // chosen item. The same subsystem replaces it in place. It dereferences without a check,
        // so each id must already be registered. No place is passed, so no entry is added again.
        Comando c = *t.Procurar(id);
        c.exigeFirmaSe = [grupo, exige](const TForm1 &f) { return exige((f.*grupo)->itemIndex()); };
        t.Registar(Nucleo, c);
    };
    // Only Taxonomias (item 2 of grupoTabelas, item 3 of the generic group) and the copies group's
    // items 1 and 2 require a company.
    firmaNoItem(Ids::GrupoTabelas, &TForm1::grupoTabelas, [](int i) { return i == 2; });
    firmaNoItem(Ids::GrupoTabelasGenericas, &TForm1::grupoTabelasGenericas, [](int i) { return i == 3; });
    firmaNoItem(Ids::GrupoCopiasManutencao, &TForm1::grupoCopiasManutencao, [](int i) { return i >= 1; });

    // --- the groups whose items are other subsystems' windows: each shown modally, no page change;
    // the reports leave the focus on the page behind them.
    for (const auto &[grupo, focarPagina] : {std::pair{Ids::GrupoMapasGerais, true},
                                              {Ids::GrupoMapasPrincipais, true},
                                              {Ids::GrupoDeclaracoesAnuais, true},
                                              {Ids::GrupoExportacao, false},
                                              {Ids::GrupoImportacao, false}}) {
        // No window and no place: each group is reached only by its side-panel tag.
        Comando c;
        c.id = grupo;
        c.exigeFirmaSe = [grupo](const TForm1 &f) {
            const Comando *item = f.ComandoDoItem(grupo);
            // The company requirement follows the chosen item's command, through its flag or its
            // own predicate; no chosen item means none is required.
            return item && (item->exigeFirma || (item->exigeFirmaSe && item->exigeFirmaSe(f)));
        };
        c.executar = [focarPagina](TForm1 &f, int id) {
            // Clears the group's choice, then opens the item's window modally under the group's
            // id. When there is no item command, it only clears.
            RadioMenu *g = f.GrupoDoTag(id);
            const Comando *item = f.ComandoDoItem(id);
            if (focarPagina)
                f.MAIN_PAGE->setFocus();
            g->clearChoice();
            if (item)
                f.AbrirJanela(item->janela, Abertura::Modal, id);
        };
        t.Registar(Nucleo, c);
    }
}
