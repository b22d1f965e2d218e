#pragma once
// The supervisor's bulk changes to a company-year's journal, without a window: deleting a range
// of documents of a period, moving and renumbering a range, emptying a period or the year. Each
// runs in one transaction with the rebuild of every total: the journal and its totals change
// together or not at all.
#include "core/app/resultado.h"

#include <QString>
#include <QStringList>

#include <functional>

class Progresso;
class TDatabase;

// The rebuild of all period totals of the three charts from the journal, done by the posting
// engine. Runs inside the caller's transaction; gives the number of lines the engine refused,
// each told to `erro` (when given) with all its events; raises the database's error.
using ErroDeLinha = std::function<void(const QStringList &eventos)>;
using ReconstruirAcumulados =
    std::function<qint64(TDatabase &db, Progresso *limpeza, Progresso *integracao, const ErroDeLinha &erro)>;
// The engine's rebuild as the composition root gives it, walking at most `maxIntermedias`
// intermediate accounts (the journal options' cap, handed in by whoever runs it).
using ReconstruirComLimite = std::function<qint64(TDatabase &db, int maxIntermedias, Progresso *limpeza, Progresso *integracao,
                                                  const ErroDeLinha &erro)>;
extern ReconstruirComLimite ReconstrucaoDaManutencao;
// That rebuild with the cap given; empty while the composition root has given none.
ReconstruirAcumulados ReconstrucaoDaManutencaoCom(int maxIntermedias);

class ManutencaoMovimentos {
public:
    struct Parametros {
        int mes = 0;
        int numIni = 0;
        int numFim = 0;
        bool mover = false;
        int novoMes = 0;
        bool renumerar = false;
        int novoNumero = 0;
    };
    struct Destino {
        int mes = 0;
        int de = 0;
        int ate = 0;
    };
    // Where a move or renumbering puts the range: the same numbers unless renumbered, the same
    // period unless moved.
    static Destino destino(const Parametros &p);

    // True when some line of `mes` has an internal number in de..ate.
    using Conflito = std::function<bool(int mes, int de, int ate)>;
    // The notes of every failed check, in order; empty when the parameters may run. `apagar`:
    // only the checks of the delete (numbers given, in order). The conflict is asked only once
    // the other checks passed.
    static QStringList verificar(const Parametros &p, bool apagar, const Conflito &conflito);
    // The conflict as the company-year's journal answers it (one indexed query).
    static bool haConflito(TDatabase &db, int mes, int de, int ate);

    // A line's day once moved to `periodo` of `ano`: months cap it at their last day; the
    // opening, adjustments and closing periods keep it.
    static int diaNoPeriodo(int dia, int periodo, int ano);

    struct Alteracao {
        qint64 linhas = 0;           // journal lines deleted or changed
        qint64 documentos = 0;       // documents moved or renumbered
        qint64 linhasComErro = 0;    // lines the rebuild could not post
    };
    // On a failure, the database's message: nothing was changed.
    using Resultado = ::Resultado<Alteracao>;

    ManutencaoMovimentos(TDatabase &db, ReconstruirAcumulados reconstruir);
    void setProgresso(Progresso *limpeza, Progresso *integracao);

    Resultado apagarIntervalo(int mes, int de, int ate);
    Resultado moverRenumerar(const Parametros &p, int ano);
    Resultado apagarPeriodo(int mes);
    Resultado esvaziarAno();

private:
    Resultado executar(const std::function<void(Alteracao &)> &alterar);

    TDatabase &db_;
    ReconstruirAcumulados reconstruir_;
    Progresso *limpeza_ = nullptr;
    Progresso *integracao_ = nullptr;
};
