#pragma once
// The journal's changes as its windows run them: what the write classes return turned into the
// questions (a file another workstation holds, a year whose balances were carried) and the boxes,
// told through the window's Avisos.
// A typed line is posted by the entry class (entradalancamentos.h), which asks through its services.
#include "bookkeeping/journal/alteracaolancamentos.h"
#include "bookkeeping/journal/gravacaolancamentos.h"
#include "bookkeeping/journal/lancamentosautomatizados.h"
#include "core/app/avisos.h"

#include <functional>

class TDataSet;

// Whether the line may be amended (or deleted) here: the refusal in its box, the question on a
// carried year.
bool PermitirAlteracao(AlteracaoLancamentos &alteracao, const LinhaGuardada &aberta, bool emendar,
                       Avisos &avisos = AvisosDoPrograma());
// A change of journal lines (`alterar` calls one of AlteracaoLancamentos' changes): a carried
// year, or a file another workstation holds, asks and, on a yes, the change is tried again; a
// failure is shown, a line changed or deleted since it was read as the data module tells a stale
// row of `tabela`.
Resultado<void> Alterar(AlteracaoLancamentos &alteracao, const std::function<Resultado<void>()> &alterar, bool emendar,
                        TDataSet *tabela = nullptr, Avisos &avisos = AvisosDoPrograma());

// Posts an automated group as its tab does: the warning on lines left out and the carried year
// asked first, a held file asked about and the run tried again, then a refusal's box, the box of
// each pair sent back and the run's summary.
LancamentosAutomatizados::Resultado LancarGrupo(LancamentosAutomatizados &grupo, const LancamentosAutomatizados::Pedido &pedido,
                                                Avisos &avisos = AvisosDoPrograma());
