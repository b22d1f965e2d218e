#pragma once
// Changing posted journal lines: amending one line, deleting one line or a whole document. Each
// change is one transaction: the stored line, read again by its MovId, is taken out of the totals
// by the posting engine, then rewritten in place and posted again, or deleted; the documents it
// touched are judged before the commit. An engine message or any error undoes all of it (rows,
// totals, accounts the engine opened) and is returned with the journal's cancellation box.
//
// The line is the one read when the window opened on it, never a grid's copy: a line changed or
// deleted since then is returned as such, and nothing is written. Nothing is shown or asked here:
// bookkeeping/journal/escritadiario.h does that for the windows.
#include "bookkeeping/journal/gravacaolancamentos.h"
#include "platform/db/dbvalue.h"

#include <functional>
#include <optional>

class EDatabaseError;
class SessaoFirma;
class TDatabase;

// A journal line as stored, taken when a window opens on it.
struct LinhaGuardada {
    qint64 movId = 0;
    LinhaLancamento linha;   // mes: MovMes; codigoDescricao: MovDesCod
    DbValues colunas;        // every column as read, to tell a change made since
};

class AlteracaoLancamentos {
public:
    // `sessao` remembers whether the user agreed to change a carried year.
    AlteracaoLancamentos(TDatabase &firma, SessaoFirma &sessao, int maxIntermedias);

    // The context of the change: the current period and its lock.
    int mes = 0;
    bool bloqueado = false;
    int maxIntermedias;

    TDatabase &Firma() const { return firma_; }
    SessaoFirma &Sessao() const { return sessao_; }
    std::optional<LinhaGuardada> Ler(qint64 movId);
    // Fails when the line may not be changed here: Recusado (a locked period, another period's
    // line; the text is the box's) or AnoTransportado (the year's balances were carried and the
    // user has not agreed to change it; the text is the question).
    Resultado<void> Permitida(const LinhaGuardada &aberta, bool emendar) const;

    // Each change fails as Permitida does, with RegistoAlterado or RegistoApagado when the line
    // changed or went since it was read, FicheiroBloqueado while another workstation holds the
    // file, or with Lancamento (the engine reported; the account's column in the field) or Falha
    // (raised on the way), the text being the cancellation box's. Nothing is written on any
    // failure.
    //
    // The line rewritten with `nova` in the current period (MovId, MovSysDate and the bank
    // marks kept, MovDesCod 0); the old and the new document judged again.
    Resultado<void> Emendar(const LinhaGuardada &aberta, const LinhaLancamento &nova);
    // The line deleted; what is left of its document judged again.
    Resultado<void> ApagarLinha(const LinhaGuardada &aberta);
    // Every line of the line's document (period and number, whatever a grid shows) deleted.
    Resultado<void> ApagarDocumento(const LinhaGuardada &aberta);

private:
    // The change in one transaction: `corpo` runs once the line is found unchanged and returns
    // what the engine reported; *naAnulacao tells which box an amendment's failure gets.
    Resultado<void> executar(const LinhaGuardada &aberta, bool emendar,
                             const std::function<Resultado<void>(bool *naAnulacao)> &corpo);
    // Inside the transaction: the stored line is still the one read.
    Resultado<void> aindaIgual(const LinhaGuardada &aberta);
    Resultado<void> anular(const LinhaLancamento &linha);

    TDatabase &firma_;
    SessaoFirma &sessao_;
};
