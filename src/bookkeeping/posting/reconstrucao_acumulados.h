#pragma once
// The one rebuild of all period totals of a company-year: every slot of the three charts set to
// zero, then every journal line posted in account order (MovCon, then row id) as the engine
// posts it, naming the accounts it opens as the engine does (descricaoAbertaAutomaticamente()).
//
// Everything runs in one transaction (a savepoint inside the caller's, when it has one): an
// error, or a log that asks to stop, leaves the totals exactly as they were before.
//
// Two paths give the same totals, opened accounts and error lines:
// - PorConjuntos (the default): one pass over the journal summing per account, period and side,
//   carried to the ancestors in memory, then one write per account. A large journal is read in
//   ranges of row ids by several connections at once, each summing its own ranges, the sums then
//   put together (only outside the caller's transaction: uncommitted lines are the caller's
//   connection's alone);
// - LinhaALinha: the engine itself on every line (what the sums are checked against).
//
// IntegracaoEmConjunto puts the same calculation to the lines an import has just written.
#include "bookkeeping/posting/linha_movimento.h"
#include "bookkeeping/posting/planos.h"
#include "platform/sys/progresso.h"

#include <QStringList>

#include <functional>
#include <vector>

class TDatabase;

// Receives every line the engine reports on, in account order, with all its events (the last
// one is the engine's message). Returning false stops the rebuild and rolls it back.
class RegistoReconstrucao {
public:
    virtual ~RegistoReconstrucao() = default;
    virtual bool linhaComErro(qint64 movId, const LinhaMovimento &linha, const QStringList &eventos) = 0;
};

struct ResultadoReconstrucao {
    qint64 linhas = 0;
    qint64 linhasComErro = 0;
    qint64 contasAbertas = 0;
    bool interrompida = false; // stopped by the log: nothing changed
    int leitores = 1;          // connections that read the journal at once (set-based path)
};

class ReconstrucaoAcumulados {
public:
    enum class Metodo { PorConjuntos, LinhaALinha };

    explicit ReconstrucaoAcumulados(TDatabase &db, int maxIntermedias = MaxIntermediasPadrao);

    // The clearing and the integration may share one bar or use two.
    void setProgressoLimpeza(Progresso *barra) { limpeza_ = barra; }
    void setProgressoIntegracao(Progresso *barra) { integracao_ = barra; }
    void setRegisto(RegistoReconstrucao *registo) { registo_ = registo; }
    // How the set-based path reads the journal: `leitores` connections at once over `partes`
    // ranges of row ids. By default (0) from the machine's cores and the journal's size.
    void setLeitura(int leitores, int partes = 0)
    {
        leitores_ = leitores;
        partes_ = partes;
    }

    // Throws the database's error after rolling back.
    ResultadoReconstrucao executar(Metodo metodo = Metodo::PorConjuntos);

private:
    ResultadoReconstrucao linhaALinha();
    ResultadoReconstrucao porConjuntos(const class ReadersBeside *lado);
    qint64 contarLinhas();
    int leitoresPara(qint64 primeiro, qint64 ultimo) const;

    TDatabase &db_;
    int maxIntermedias_;
    Progresso *limpeza_ = nullptr;
    Progresso *integracao_ = nullptr;
    RegistoReconstrucao *registo_ = nullptr;
    int leitores_ = 0;
    int partes_ = 0;
};

// The rebuild for callers that only note the refused lines: each is handed to `erro` (when
// given) with all its events, and the rebuild goes on.
ResultadoReconstrucao ReconstruirNotando(TDatabase &db, int maxIntermedias, Progresso *limpeza, Progresso *integracao,
                                         const std::function<void(const QStringList &eventos)> &erro);

// Journal lines already written, posted together onto the totals as they stand: the same totals,
// opened accounts and events as the engine posting them one after the other in the order given
// (reverse off, analytic and cost-centre posting on). Runs in a savepoint of the caller's
// transaction; a failure (a total that leaves 64 bits: the engine's error) undoes it whole.
class IntegracaoEmConjunto {
public:
    explicit IntegracaoEmConjunto(TDatabase &db, int maxIntermedias = MaxIntermediasPadrao);

    // `descricao`: the name given to the movement account the line opens, when it opens one.
    void acrescentar(const LinhaMovimento &linha, const QString &descricao);
    qsizetype pendentes() const { return qsizetype(linhas_.size()); }

    struct LinhaComEventos {
        qint64 indice;       // among the lines added since the last integrar(), from 0
        QStringList eventos; // in the engine's order; the last is the engine's message
    };
    // Posts the lines added since the last call; returns, in their order, those with events.
    std::vector<LinhaComEventos> integrar();

private:
    TDatabase &db_;
    int maxIntermedias_;
    std::vector<LinhaMovimento> linhas_;
    std::vector<QString> descricoes_;
};
