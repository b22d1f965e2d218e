#pragma once
// The print request of a chart of accounts: files by chart, the range, level and order as the
// SQL file and the template receive them.
#include "reports/listagens/listagens.h"

struct TOpcoesMapaPlanos {
    int plano = 0;   // 0 general, 1 analytic, 2 cost centres
    int nivel = 3;   // 0 ledger, 1 first intermediate level, 2 every intermediate, 3 every account
    QString contaIni, contaFim;
    bool alfabetica = false;
};

TPedidoListagem PedidoMapaPlanos(const TOpcoesMapaPlanos &o);
