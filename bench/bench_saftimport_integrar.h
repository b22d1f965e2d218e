#pragma once
// The integration half of the SAF-T invoicing benchmark, and what it measured for the summary line.
#include "interchange/imports/nucleo_importacao.h"
#include "interchange/saftfaturacao/saftlistas.h"

#include <QElapsedTimer>

class Progresso;

namespace bench {
// Milliseconds of the last integration run of generated lists; 0 when none ran.
extern double saftIntegradoMs;

// Plans and posts `listas` into an empty copy of the posting benchmark's year (made before the
// clock starts), the lines posted together, the run shown on `barra` when given; `relogio` is
// started when the copy is ready unless the caller started it already.
importacao::ResumoImportacao integrarSaft(const saftfaturacao::Listas &listas, QElapsedTimer &relogio,
                                          importacao::ContextoImportacao::Lancamento lancamento =
                                              importacao::ContextoImportacao::Lancamento::PorConjuntos,
                                          Progresso *barra = nullptr);
} // namespace bench
