/*
 * Registers the main window's year-end commands under one group and menu, and tells whether the
 * company's next year is already open. RegistarComandosContabilidade forgets the group's earlier
 * registrations, then adds four commands that each need a company and open with
 * Abertura::RegressoFirmas. The opening and the balance transfer carry a handler that checks the
 * next year first and shows a warning instead of the window when that year is there, or is
 * missing. ExisteAnoSeguinte looks for the next year's company file and then asks the common base
 * whether that file was left by an interrupted opening.
 */
#include "bookkeeping/comandoscontabilidade.h"

#include "core/app/janelasregisto.h"
#include "core/app/tid.h"
#include "core/data/anoporregistar.h"
#include "core/data/tdm.h"
#include "core/dialogs/formavisored.h"
#include "bookkeeping/yearend/tformfimdeanonovo.h"
#include "bookkeeping/yearend/tformfimdeanosaldos.h"
#include "bookkeeping/yearend/tformfimdeanotransferencias.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The group name that both Esquecer and every Registar call use.
const QString Contabilidade = QStringLiteral("contabilidade");

} // namespace

bool ExisteAnoSeguinte(const SessaoFirma &sessao)
{
    // With no AppID the current directory is where the next year's file is looked for.
    const QString pasta = AppID ? AppID->ProgramDir : QDir::currentPath();
    const int firma = sessao.FirmaNumero();
    // The year after the session's: a session of year N looks for the file of year N+1.
    const int ano = sessao.Ano() + 1;
    const QString ficheiro = pasta + QLatin1Char('/') + TDM::NomeFicheiroFirma(firma, ano);
    if (!QFileInfo::exists(ficheiro))
        return false;
    // A file left by an opening killed before it registered the year is not an open year.
    try {
        // The interruption is checked only when DM exists and the common base is connected;
        // otherwise a file that is there counts as an open year.
        return !(DM && sessao.BaseComum().connected()
                 && anoporregistar::Interrompido(sessao.BaseComum(), firma, ano, ficheiro));
    } catch (const EDatabaseError &) {
        // A database error during that check counts the year as open, so the opening shows its
        // warning and the balance transfer opens its window.
        return true;
    }
}

void RegistarComandosContabilidade()
{
    TComandos &t = Comandos();
    // The group is emptied before the four commands are added.
    t.Esquecer(Contabilidade);
    const QString menu = QStringLiteral("Fim de ano");
    // Shared by all four: group, the "Fim de ano" menu, a company required and RegressoFirmas;
    // only the separator flag and the optional handler differ.
    const auto registar = [&](int id, const QString &caption, const QString &icone, const JanelaNomeada &janela,
                              bool separador, std::function<void(TForm1 &, int)> executar = {}) {
        t.Registar(Contabilidade,
                   {.id = id, .caption = caption, .icone = icone, .exigeFirma = true, .abertura = Abertura::RegressoFirmas,
                    .executar = std::move(executar)},
                   janela, menu, separador);
    };
    // The command's own window, after the check of the next year.
    const auto abrir = [](TForm1 &f, int id) { f.AbrirJanela(Comandos().JanelaDe(id), Abertura::RegressoFirmas, id); };
    // Each window would fail on a next year that is there (opening) or missing (balances).
    registar(Ids::AberturaAno, QStringLiteral("Abertura do novo &Ano"), QStringLiteral("x-office-calendar"),
             JanelaPropria<TFormFimDeAnoNovo>(QStringLiteral("FormFimDeAnoNovo")), false, [abrir](TForm1 &f, int id) {
                 // The opening window is shown only when the next year does not exist; otherwise
                 // the warning names year N+1.
                 if (!ExisteAnoSeguinte(f.Sessao()))
                     abrir(f, id);
                 else
                     MostrarAvisoRed(
                         &f, QStringLiteral("ANO JÁ EXISTENTE"),
                         {QStringLiteral("<b>O ano ") + QString::number(f.Sessao().Ano() + 1) + QStringLiteral(" desta firma já está aberto</b>."),
                          QStringLiteral("<br><br>Se desejar voltar a abrir o ano, primeiro tem de o apagar completamente na opção própria."),
                          QStringLiteral("<br><br>Para apagar o ano seleccione a <i>aba</i> <b>Manutenção</b> na <i>Selecção de firmas</i>.")});
             });
    // This and the next transfer pass no handler, so no next-year check runs before them.
    registar(Ids::Transferencias811, QStringLiteral("Transferências da classe 6 e 7 para a 811"), QStringLiteral("go-next"),
             JanelaPropria<TFormFimDeAnoTransferencias811>(QStringLiteral("FormFimDeAnoTransferencias811")), true);
    registar(Ids::Transferencias818, QStringLiteral("Transferências das contas 811 a 817 para a 818"), QStringLiteral("go-next"),
             JanelaPropria<TFormFimDeAnoTransferencias818>(QStringLiteral("FormFimDeAnoTransferencias818")), false);
    registar(Ids::TransferenciaSaldos, QStringLiteral("Transferência de &Saldos para o ano seguinte"),
             QStringLiteral("x-office-calendar"), JanelaPropria<TFormFimDeAnoSaldos>(QStringLiteral("FormFimDeAnoSaldos")), true,
             [abrir](TForm1 &f, int id) {
                 // The reverse of the opening: the balance transfer needs the next year to be open
                 // already.
                 if (ExisteAnoSeguinte(f.Sessao()))
                     abrir(f, id);
                 else
                     MostrarAvisoRed(
                         &f, QStringLiteral("ANO NÃO EXISTENTE"),
                         {QStringLiteral("<b>O ano de ") + QString::number(f.Sessao().Ano() + 1) + QStringLiteral(" desta firma ainda não foi aberto</b>."),
                          QStringLiteral("<br><br>Para transferir os saldos para o ano seguinte é necessário fazer a <i><b>Abertura do novo ano</b></i> primeiro."),
                          QStringLiteral("<br><br>Para abrir o próximo ano seleccione <b>Fim de ano » Abertura do novo ano</b> no menu principal.")});
             });
}
