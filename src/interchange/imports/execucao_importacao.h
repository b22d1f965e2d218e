#pragma once
// The run of an import: the session's company-year, the question on a repeated file, the
// refusals and failures rolled back and returned, the notes log from its first line to its last.
// What it asks, and where the log goes, is the window's (PerguntasImportacao); the windows run it
// through the CorrerImportacao that takes their notes and shows the boxes.
#include "interchange/imports/nucleo_importacao.h"

#include <QStringList>

#include <functional>

class NotesMemo;
class Progresso;
class QWidget;
class SessaoFirma;
class TDatabase;

namespace importacao {

// What a run asks of its window and tells it. A test answers it.
class PerguntasImportacao {
public:
    virtual ~PerguntasImportacao() = default;
    // A yes or no, No by default (a file imported before, the import's own questions).
    virtual bool Confirmar(const QString &pergunta) = 0;
    // A change to a year whose balances were carried into `anoSeguinte` (anotransportado::PorConfirmar);
    // a yes is remembered in `sessao`.
    virtual bool ConfirmarAnoTransportado(TDatabase &firma, SessaoFirma &sessao, int anoSeguinte) = 0;
    // Another workstation holds the file: true to try again.
    virtual bool RepetirBloqueado() = 0;
    // The log: cleared as the run starts, its lines added as it ends.
    virtual void LimparNotas() = 0;
    virtual void Anotar(const QStringList &linhas) = 0;
};

// Runs the plan into the session's company-year (its taxonomy type and period locks apply), posting
// with the journal options' cap `maxIntermedias`, the log going to `janela`. Fails with Abandonado when the user declined a repeat or a change to a
// carried year (nothing logged), or as importacao::Executar does: a refusal (Recusado) is logged
// too, anything else was rolled back whole. `confirmar`, when given, asks the import's own
// questions after the one on a repeat; false declines the run.
Resultado<ResumoImportacao> CorrerImportacao(const PlanoImportacao &plano, SessaoFirma &sessao, int maxIntermedias,
                                             PerguntasImportacao &janela, Progresso *barra = nullptr,
                                             const std::function<bool()> &confirmar = {});

// The same as a window runs it (janelaimportacao.cpp): the questions in boxes over `dono`, the log
// in `notas`, a refusal in the imports' warning, a failure in its box, a completed run's sound.
Resultado<ResumoImportacao> CorrerImportacao(const PlanoImportacao &plano, SessaoFirma &sessao, int maxIntermedias,
                                             NotesMemo *notas, QWidget *dono, Progresso *barra = nullptr,
                                             const std::function<bool()> &confirmar = {});

// A warning with the imports' caption (janelaimportacao.cpp).
void AvisoImportacao(const QString &texto, QWidget *dono);

} // namespace importacao
