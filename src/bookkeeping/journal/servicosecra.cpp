/*
 * Answers the journal typing's requests with the program's windows. The account picker is the one
 * for the typing window's owner, and the tax-number box edits the picker's general-chart cursor.
 * Mostrar, RepetirBloqueado and ConfirmarAnoTransportado belong to ServicosEntrada and hand on to
 * the message box and helpers.
 */
#include "bookkeeping/journal/servicosecra.h"

#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/lancamentossemcontrib.h"
#include "core/app/formutils.h"
#include "core/app/janelas.h"
#include "core/app/modulodados.h"
#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/data/tdm.h"
#include "core/firmas/anotransportado.h"

void ServicosEntrada::Mostrar(const MensagemEntrada &mensagem)
{
    MsgDlg(mensagem.texto, mensagem.tipo == MensagemEntrada::Tipo::Erro ? mtError : mtWarning, mbOK, mensagem.titulo);
}

bool ServicosEntrada::RepetirBloqueado() { return RepetirFicheiroBloqueado(); }

bool ServicosEntrada::ConfirmarAnoTransportado(TDatabase &firma, SessaoFirma &sessao, int anoSeguinte)
{
    return anotransportado::Confirmar(firma, sessao, anoSeguinte);
}

ServicosEntrada::Escolha ServicosEcra::Escolher(int pagina, int ordem, const QString &codigo)
{
    // Order 2 opens the general chart in description order; any other order opens it by code.
    // novaConta keeps its default, so the picker offers to create the account.
    return EscolherConta(quem_, {.pagina = pagina, .texto = codigo, .porDescricao = ordem == 2});
}

void ServicosEcra::SemContribuinte(const QString &conta)
{
    // The window shows the picker's general-chart cursor, resting on the account.
    if (!DM->tbSelPlaGer->active())
        return;
    // An account not found in the cursor leaves the box unshown.
    if (DM->tbSelPlaGer->findKey(DbValue(conta)))
        Janelas::De(quem_).Obter<TFormLancamentosSemContrib>().exec();
}

void ServicosEcra::SomErro() { PlaySoundErro(); }
void ServicosEcra::SomOk() { PlaySoundOK(); }
void ServicosEcra::LimparTeclado() { FlushKeyboard(); }
