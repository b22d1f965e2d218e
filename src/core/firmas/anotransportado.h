#pragma once
// A year whose closing balances were carried into the next year's file stays in step with it:
// every change to its journal (a typed line, an automated group, an amendment, a deletion, an
// import, a closing transfer, the maintenance's deletions) asks first, and the carry-forward can then be run again.
//
// The year counts as carried while the next year's file (the same company's file of year + 1
// beside it) records the documents the carry-forward wrote there. A file carried before that
// record existed is recognised by the lines' shape: period 0, the description "Abertura - Saldo",
// no entry type, kind "1" or "2", no document date and no tax number.
#include "core/app/avisos.h"

#include <QList>
#include <QString>

#include <optional>

class SessaoFirma;
class TDatabase;

namespace anotransportado {

// The description of the lines the carry-forward writes.
QString DescricaoAbertura();

// The WHERE condition (on PLA_MOV) of lines shaped as the carry-forward writes them; typed or
// imported lines may have that shape too.
QString CondicaoLinhasDeAbertura();

// A document the carry-forward wrote into the next year's opening period.
struct DocumentoDeAbertura {
    int diario = 0;
    qint64 nint = 0;
    bool operator==(const DocumentoDeAbertura &o) const { return diario == o.diario && nint == o.nint; }
};
// The documents the last carry-forward from year `anoOrigem` recorded in `seguinte` (the next
// year's file); empty when none is recorded. A record copied with the file by the opening of a
// later year carries from another year and does not count.
QList<DocumentoDeAbertura> DocumentosDeAbertura(TDatabase &seguinte, int anoOrigem);
// Replaces that record, inside the caller's transaction (the table is made when missing).
void RegistarDocumentosDeAbertura(TDatabase &seguinte, int anoOrigem, const QList<DocumentoDeAbertura> &documentos);
// Forgets any record (a new year's file, copied from one that has it).
void EsquecerDocumentosDeAbertura(TDatabase &ficheiro);

// The next year's file of a company-year file named as the program names them; empty when the
// name is not one of them. *anoSeguinte gets that year.
QString FicheiroAnoSeguinte(const QString &ficheiroAno, int *anoSeguinte = nullptr);

// True when the next year's file exists and holds opening lines in the documents it records of a
// carry-forward from this year (or, with no record, lines of the opening's shape). A file that
// cannot be read counts as not carried.
bool SaldosTransportados(const QString &ficheiroAno, int *anoSeguinte = nullptr);

// The question asked before a change to a carried year.
QString Pergunta(int anoSeguinte);

// The next year when a change to the journal of `firma` waits for the user's yes: the year was
// carried and the user has not agreed in `sessao` since the carry-forward last ran. Asks nothing.
std::optional<int> PorConfirmar(TDatabase &firma, const SessaoFirma &sessao);

// Before a change to the journal of `firma`: true when the year was not carried, or the user
// agreed (asked once per company-year of the session until the carry-forward runs again).
bool ConfirmarAlteracao(TDatabase &firma, SessaoFirma &sessao, Avisos &avisos = AvisosDoPrograma());
// The question for a carry into `anoSeguinte` already found (PorConfirmar): true when the user
// agreed, which the session remembers as above.
bool Confirmar(TDatabase &firma, SessaoFirma &sessao, int anoSeguinte, Avisos &avisos = AvisosDoPrograma());

// The carry-forward ran again: the session's next change asks anew.
void Esquecer(SessaoFirma &sessao);

} // namespace anotransportado
