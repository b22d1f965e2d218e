#pragma once
// Changing posted journal lines: amending one line, deleting one line or a whole document. Each
// change is one transaction: the stored line, read again by its MovId, is taken out of the totals
// by the posting engine, then rewritten in place and posted again, or deleted; the documents it
// touched are judged before the commit. An engine message or any error undoes all of it (rows,
// totals, accounts the engine opened) and is told in the journal's cancellation box.
//
// The line is the one read when the window opened on it, never a grid's copy: a line changed or
// deleted since then is told as the data module tells a stale row, and nothing is written.
#include "bookkeeping/journal/gravacaolancamentos.h"
#include "platform/db/dbvalue.h"

#include <functional>
#include <optional>

class EDatabaseError;
class TDatabase;

// A journal line as stored, taken when a window opens on it.
struct LinhaGuardada {
    qint64 movId = 0;
    LinhaLancamento linha;   // mes: MovMes; codigoDescricao: MovDesCod
    DbValues colunas;        // every column as read, to tell a change made since
};

class AlteracaoLancamentos {
public:
    AlteracaoLancamentos(TDatabase &firma, int maxIntermedias);

    // The context of the change: the current period and its lock.
    int mes = 0;
    bool bloqueado = false;
    int maxIntermedias;
    // Told a line changed (-4 amending, -5 deleting) or deleted (-6, -7) since it was read.
    // Unset: a warning with the error's text.
    std::function<void(const EDatabaseError &)> desactualizada;

    enum class Resultado {
        Feito,
        Recusado,         // locked period or a line of another period: told
        Desactualizada,   // changed or deleted since it was read: told, nothing written
        Cancelado,        // an engine message or an error: told, everything rolled back
    };

    std::optional<LinhaGuardada> Ler(qint64 movId);
    // False, after telling why, when the line may not be amended (or deleted) here.
    bool Permitida(const LinhaGuardada &aberta, bool emendar) const;

    // The line rewritten with `nova` in the current period (MovId, MovSysDate and the bank
    // marks kept, MovDesCod 0); the old and the new document judged again.
    Resultado Emendar(const LinhaGuardada &aberta, const LinhaLancamento &nova);
    // The line deleted; what is left of its document judged again.
    Resultado ApagarLinha(const LinhaGuardada &aberta);
    // Every line of the line's document (period and number, whatever a grid shows) deleted.
    Resultado ApagarDocumento(const LinhaGuardada &aberta);

private:
    // The change in one transaction: `corpo` runs once the line is found unchanged and returns
    // the error's text, empty to commit; *naAnulacao tells which box an amendment's failure gets.
    Resultado executar(const LinhaGuardada &aberta, bool emendar, const std::function<QString(bool *naAnulacao)> &corpo);
    // Inside the transaction: the stored line is still the one read; told otherwise.
    bool aindaIgual(const LinhaGuardada &aberta, bool emendar, std::optional<EDatabaseError> *erro);
    QString anular(const LinhaLancamento &linha);
    void avisarDesactualizada(const EDatabaseError &e) const;

    TDatabase &firma_;
};
