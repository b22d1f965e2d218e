#pragma once
// The journals listing's options, and the files, parameters and variables they give.
#include "reports/listagens/listagens.h"

struct TOpcoesDiario {
    int plano = 0;
    int ordem = 0;         // "&Número da Conta", "Data do &Lançamento", "Número In&terno"
    int diario = 0;        // journal code; 0 for "GERAL (Todos)"
    QString diarioNome;    // its description
    int diaIni = 1, mesIni = 0, diaFim = 31, mesFim = 14;
    QString contaIni, contaFim;
    qint64 nintIni = 0, nintFim = 0; // 0 in the last: no upper bound
    bool paginaInfinita = false;
    int ano = 0;
};

// The dates of the quick selection: "Mês corrente" (0) or "Ano completo" (1), as day and period
// of the first and the last date.
struct TDatasDiario {
    int diaIni, mesIni, diaFim, mesFim;
};
TDatasDiario SeleccaoRapidaDiario(int item, int periodoCorrente);

TPedidoListagem PedidoDiario(const TOpcoesDiario &o);
