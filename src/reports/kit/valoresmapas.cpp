#include "reports/kit/valoresmapas.h"

#include "core/app/msgdlg.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "reports/mapas/planomapastabela.h"

namespace {

struct Periodos {
    int primeiro = 0;
    int ultimo = -1;
};
// The range ApuraRelativo nets over: that of the GetValores that calls it.
Periodos periodosActual, periodosAnterior;

void caixaErro(const QString &texto) { MsgDlg(texto, mtError, mbOK); }

Montante avaliar(TTable *plano, Periodos &periodos, const QString &tipo, int primeiro, int ultimo,
                 const QString &l1, const QString &l2, const QString &l3, const QString &l4)
{
    periodos = {primeiro, ultimo};
    PlanoMapasTabela p(*plano);
    return AvaliadorMapas(p, caixaErro).GetValores(tipo, primeiro, ultimo, l1, l2, l3, l4);
}

Montante apurar(TTable *plano, const Periodos &periodos, const QString &prefixo, const QString &tipo)
{
    PlanoMapasTabela p(*plano);
    return AvaliadorMapas(p, caixaErro).ApuraRelativo(prefixo, tipo, periodos.primeiro, periodos.ultimo);
}

} // namespace

Montante GetValores(const QString &tipo, int primeiro, int ultimo, const QString &l1, const QString &l2,
                    const QString &l3, const QString &l4)
{
    return avaliar(DM->tbSelPlaGer, periodosActual, tipo, primeiro, ultimo, l1, l2, l3, l4);
}

Montante ApuraRelativo(const QString &prefixo, const QString &tipo)
{
    return apurar(DM->tbSelPlaGer, periodosActual, prefixo, tipo);
}

Montante GetValoresAnoAnterior(const QString &tipo, int primeiro, int ultimo, const QString &l1, const QString &l2,
                               const QString &l3, const QString &l4)
{
    return avaliar(DM->tbNovoPlaGer, periodosAnterior, tipo, primeiro, ultimo, l1, l2, l3, l4);
}

Montante ApuraRelativoAnoAnterior(const QString &prefixo, const QString &tipo)
{
    return apurar(DM->tbNovoPlaGer, periodosAnterior, prefixo, tipo);
}
