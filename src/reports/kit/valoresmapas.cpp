/*
 * Wraps AvaliadorMapas for the two chart cursors of the data module. Each GetValores-style call
 * records its period range in a file-level Periodos for its year, and the matching ApuraRelativo
 * reads that range. ApuraRelativo therefore depends on a previous GetValores of the same year.
 * Every call builds a fresh PlanoMapasTabela and evaluator over the cursor and sends errors to the
 * avisos it was given.
 */
#include "reports/kit/valoresmapas.h"

#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "reports/mapas/planomapastabela.h"

namespace {

// Until a GetValores runs for a year, ApuraRelativo for that year gets the range 0 to -1.
struct Periodos {
    int primeiro = 0;
    int ultimo = -1;
};
// The range ApuraRelativo nets over: that of the GetValores that calls it.
Periodos periodosActual, periodosAnterior;

auto caixaErro(Avisos &avisos)
{
    return [&avisos](const QString &texto) { avisos.Avisar({Aviso::Erro, texto}); };
}

Montante avaliar(TTable *plano, Periodos &periodos, const QString &tipo, int primeiro, int ultimo,
                 const QString &l1, const QString &l2, const QString &l3, const QString &l4, Avisos &avisos)
{
    // The range is recorded before evaluation, so it stays even when the evaluation reports an
    // error.
    periodos = {primeiro, ultimo};
    PlanoMapasTabela p(*plano);
    return AvaliadorMapas(p, caixaErro(avisos)).GetValores(tipo, primeiro, ultimo, l1, l2, l3, l4);
}

Montante apurar(TTable *plano, const Periodos &periodos, const QString &prefixo, const QString &tipo, Avisos &avisos)
{
    PlanoMapasTabela p(*plano);
    return AvaliadorMapas(p, caixaErro(avisos)).ApuraRelativo(prefixo, tipo, periodos.primeiro, periodos.ultimo);
}

} // namespace

Montante GetValores(const QString &tipo, int primeiro, int ultimo, const QString &l1, const QString &l2,
                    const QString &l3, const QString &l4, Avisos &avisos)
{
    // DM must exist; its chart cursor is used as it stands, wherever it is positioned.
    return avaliar(DM->tbSelPlaGer, periodosActual, tipo, primeiro, ultimo, l1, l2, l3, l4, avisos);
}

Montante ApuraRelativo(const QString &prefixo, const QString &tipo, Avisos &avisos)
{
    return apurar(DM->tbSelPlaGer, periodosActual, prefixo, tipo, avisos);
}

Montante GetValoresAnoAnterior(const QString &tipo, int primeiro, int ultimo, const QString &l1, const QString &l2,
                               const QString &l3, const QString &l4, Avisos &avisos)
{
    return avaliar(DM->tbNovoPlaGer, periodosAnterior, tipo, primeiro, ultimo, l1, l2, l3, l4, avisos);
}

Montante ApuraRelativoAnoAnterior(const QString &prefixo, const QString &tipo, Avisos &avisos)
{
    return apurar(DM->tbNovoPlaGer, periodosAnterior, prefixo, tipo, avisos);
}
