#pragma once
// The one writer of journal lines: each line inserted into PLA_MOV and posted onto the totals,
// under the caller's transaction (the writer opens none and commits nothing). The entry panel, the
// automated groups, the year end, the carry-forward and the imports all write through it; what a
// caller keeps besides a line (what a window shows, an import's plan) sits around the line.
#include "bookkeeping/posting/linha_lancamento.h"
#include "bookkeeping/posting/linha_movimento.h"
#include "bookkeeping/posting/motor_lancamentos.h"
#include "bookkeeping/posting/planos.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/app/resultado.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class SuspendedIndexes;
class TDatabase;

class EscritorLinhas {
public:
    // LinhaALinha: each line written and posted at once. PorConjuntos: the lines wait, and
    // Integrar() writes them and posts them together (the same totals, accounts and events).
    // PelaReconstrucao: written at once and never posted; the caller rebuilds the totals after.
    enum class Lancamento { LinhaALinha, PorConjuntos, PelaReconstrucao };

    EscritorLinhas(TDatabase &db, int maxIntermedias, Lancamento modo = Lancamento::LinhaALinha);
    ~EscritorLinhas();
    EscritorLinhas(const EscritorLinhas &) = delete;
    EscritorLinhas &operator=(const EscritorLinhas &) = delete;

    Lancamento modo() const { return modo_; }

    // Writes the line. Posted at once, it fails with what the engine reported (CodigoErro::
    // Lancamento, as MotorLancamentos gives it): the row stays, the caller rolls back.
    // `nomeAbertura` names a movement account the line opens. A database fault raises.
    Resultado<void> Gravar(const LinhaLancamento &linha,
                           const QString &nomeAbertura = descricaoAbertaAutomaticamente());
    // The lines in their order, stopping at the first the engine refuses.
    Resultado<void> Gravar(const QList<LinhaLancamento> &linhas,
                           const QString &nomeAbertura = descricaoAbertaAutomaticamente());

    // A caller about to write `linhas` lines that reads the journal before Integrar() only by
    // document (period and number): when they are many against the rows the journal holds, they
    // are written with its other indexes set aside (platform/db/suspendedindexes.h), made again
    // by Integrar() and at the latest by the commit. Only inside a transaction; otherwise, or for
    // fewer lines, nothing changes.
    void PreverLinhas(qint64 linhas);

    // PorConjuntos: the lines waiting written and posted; those the engine reported on, by their
    // place among the lines given since the last call. In any mode, the journal's indexes set
    // aside are made again.
    std::vector<IntegracaoEmConjunto::LinhaComEventos> Integrar();
    // The lines waiting to be posted.
    qsizetype PorLancar() const;

private:
    class Linhas;
    void escrever();

    TDatabase &db_;
    Lancamento modo_;
    MotorLancamentos motor_;
    IntegracaoEmConjunto conjunto_;
    std::unique_ptr<Linhas> linhas_;
    qint64 previstas_ = 0;   // lines announced and not yet written
    std::unique_ptr<SuspendedIndexes> semIndices_;
};
