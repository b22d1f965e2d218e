/*
 * Implements PerguntasImportacao for an import window: questions appear in message boxes owned by
 * the window, and log lines go to its NotesMemo. Mostrar reports how a run ended. The
 * CorrerImportacao overload here wraps the window in that interface, runs the shared import with
 * it, shows the result and returns it unchanged.
 */
#include "interchange/imports/janelaimportacao.h"

#include "core/app/modulodados.h"
#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/firmas/anotransportado.h"
#include "platform/ui/notesmemo.h"

namespace importacao {

void AvisoImportacao(const QString &texto, QWidget *dono)
{
    MsgDlg(texto, mtWarning, mbOK, QStringLiteral(" ATENÇÃO"), dono);
}

bool JanelaImportacao::Confirmar(const QString &pergunta)
{
    // No is the default button, so Enter declines.
    return MsgDlgDefault(pergunta, mtConfirmation, mbYesNo, QString(), mbNo, dono_) == mrYes;
}

bool JanelaImportacao::ConfirmarAnoTransportado(TDatabase &firma, SessaoFirma &sessao, int anoSeguinte)
{
    return anotransportado::Confirmar(firma, sessao, anoSeguinte);
}

bool JanelaImportacao::RepetirBloqueado() { return RepetirFicheiroBloqueado(); }

void JanelaImportacao::LimparNotas()
{
    // With no notes widget, clearing and logging are silently skipped.
    if (notas_)
        notas_->clear();
}

void JanelaImportacao::Anotar(const QStringList &linhas)
{
    if (notas_)
        notas_->addLines(linhas);
}

void JanelaImportacao::Mostrar(const Resultado<ResumoImportacao> &r)
{
    // Outcomes: success plays a sound; Recusado shows the reader's text as a warning; Abandonado,
    // where the user declined, shows nothing; any other failure gets the error box with its
    // message.
    if (r)
        PlaySoundOK();
    else if (r.falhou(CodigoErro::Recusado))
        AvisoImportacao(r.erro().texto, dono_);
    else if (!r.falhou(CodigoErro::Abandonado))
        MsgDlg(QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\n") + r.erro().texto,
               mtError, mbOK, QString(), dono_);
}

Resultado<ResumoImportacao> CorrerImportacao(const PlanoImportacao &plano, SessaoFirma &sessao, int maxIntermedias,
                                             NotesMemo *notas, QWidget *dono, Progresso *barra, const std::function<bool()> &confirmar)
{
    JanelaImportacao janela(notas, dono);
    Resultado<ResumoImportacao> r = CorrerImportacao(plano, sessao, maxIntermedias, janela, barra, confirmar);
    janela.Mostrar(r);
    return r;
}

} // namespace importacao
