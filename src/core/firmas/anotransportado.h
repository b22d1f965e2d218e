#pragma once
// A year whose closing balances were carried into the next year's file stays in step with it:
// every change to its journal (a typed line, an automated group, an amendment, a deletion, an
// import, a closing transfer, the maintenance's deletions) asks first, and the carry-forward can then be run again.
//
// The year counts as carried while the next year's file (the same company's file of year + 1
// beside it) holds opening lines written by the carry-forward. Those lines are told apart from
// anything typed by what only the carry-forward writes together: period 0, the description
// "Abertura - Saldo", no entry type, kind "1" or "2", no document date and no tax number.
#include <QString>

#include <optional>

class TDatabase;

namespace anotransportado {

// The description of the lines the carry-forward writes.
QString DescricaoAbertura();

// The WHERE condition (on PLA_MOV) of the lines the carry-forward writes.
QString CondicaoLinhasDeAbertura();

// The next year's file of a company-year file named as the program names them; empty when the
// name is not one of them. *anoSeguinte gets that year.
QString FicheiroAnoSeguinte(const QString &ficheiroAno, int *anoSeguinte = nullptr);

// True when the next year's file exists and holds the carry-forward's opening lines. A file that
// cannot be read counts as not carried.
bool SaldosTransportados(const QString &ficheiroAno, int *anoSeguinte = nullptr);

// The question asked before a change to a carried year.
QString Pergunta(int anoSeguinte);

// The next year when a change to the journal of `firma` waits for the user's yes: the year was
// carried and the user has not agreed since the carry-forward last ran. Asks nothing.
std::optional<int> PorConfirmar(TDatabase &firma);

// Before a change to the journal of `firma`: true when the year was not carried, or the user
// agreed (asked once per company-year until the carry-forward runs again).
bool ConfirmarAlteracao(TDatabase &firma);
// The question for a carry into `anoSeguinte` already found (PorConfirmar): true when the user
// agreed, which is remembered as above.
bool Confirmar(TDatabase &firma, int anoSeguinte);

// The carry-forward ran again: the next change asks anew.
void Esquecer();

} // namespace anotransportado
