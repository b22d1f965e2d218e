#pragma once
// Period sums of the current row of a chart cursor (tbPlaGer, tbPlaAna, tbPlaCus): the slots
// first..last added in order, exactly; an empty range gives 0; NULL slots read 0.
#include "bookkeeping/posting/planos.h"
#include "platform/sys/montante.h"

class TDataSet;

Montante somaPeriodos(TDataSet &conta, Plano plano, bool debito, int primeiro, int ultimo);

inline Montante GetDebitosGer(TDataSet &t, int primeiro, int ultimo) { return somaPeriodos(t, Plano::Geral, true, primeiro, ultimo); }
inline Montante GetCreditosGer(TDataSet &t, int primeiro, int ultimo) { return somaPeriodos(t, Plano::Geral, false, primeiro, ultimo); }
inline Montante GetDebitosCus(TDataSet &t, int primeiro, int ultimo) { return somaPeriodos(t, Plano::CentroCusto, true, primeiro, ultimo); }
inline Montante GetCreditosCus(TDataSet &t, int primeiro, int ultimo) { return somaPeriodos(t, Plano::CentroCusto, false, primeiro, ultimo); }

// Some debit or credit of periods 0..15 is not zero (lines of value 0 leave it false).
bool temMovimentos(TDataSet &conta, Plano plano);
inline bool TemMovimentosGer(TDataSet &t) { return temMovimentos(t, Plano::Geral); }
inline bool TemMovimentosCus(TDataSet &t) { return temMovimentos(t, Plano::CentroCusto); }
