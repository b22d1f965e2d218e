/*
 * Adds a chart row's per-period debit or credit slots over a range, and tells whether any
 * whole-year side total is nonzero.
 */
#include "bookkeeping/posting/somas_periodo.h"

#include "platform/db/tdataset.h"

Montante somaPeriodos(TDataSet &conta, Plano plano, bool debito, int primeiro, int ultimo)
{
    Montante soma;
    // The range is clipped to valid periods: -2..3 reads slots 0..3.
    for (int p = qMax(primeiro, 0); p <= qMin(ultimo, NumPeriodos - 1); ++p)
        soma += conta.fieldByName(nomeSlot(plano, debito, p)).asCurrency();
    return soma;
}

bool temMovimentos(TDataSet &conta, Plano plano)
{
    return !somaPeriodos(conta, plano, true, 0, NumPeriodos - 1).isZero()
        || !somaPeriodos(conta, plano, false, 0, NumPeriodos - 1).isZero();
}
