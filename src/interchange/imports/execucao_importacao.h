#pragma once
// The run of an import window: the session's company-year, the question on a repeated file, the
// refusals as warnings, a failure rolled back and shown, the notes log from its first line to its
// last.
#include "interchange/imports/nucleo_importacao.h"

#include <functional>

class NotesMemo;
class Progresso;
class QWidget;
class SessaoFirma;

namespace importacao {

// Runs the plan into the session's company-year (its taxonomy type and period locks apply), posting
// with the journal options' cap `maxIntermedias`, the log going to `notas`, which is cleared first. Fails with Abandonado when the user declined a repeat
// or a change to a carried year, or as importacao::Executar does (the refusal or the failure
// shown in its box). `confirmar`, when given, asks the import's own questions after the one on a
// repeat; false declines the run.
Resultado<ResumoImportacao> CorrerImportacao(const PlanoImportacao &plano, const SessaoFirma &sessao, int maxIntermedias,
                                             NotesMemo *notas, QWidget *dono, Progresso *barra = nullptr,
                                             const std::function<bool()> &confirmar = {});

// A warning with the imports' caption.
void AvisoImportacao(const QString &texto, QWidget *dono);

} // namespace importacao
