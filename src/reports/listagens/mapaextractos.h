#pragma once
// The account statements' options, and the files, parameters and variables they give.
#include "reports/listagens/listagens.h"

struct TOpcoesExtracto {
    int plano = 0;
    int mesItem = 0; // "ANUAL", four quarters, "Abertura" .. "Encerramento (mês 14)", "Antes/Depois do Fecho"
    QString contaIni, contaFim;
    bool soMes = false;       // "Imprimir contas sem movimentos no mês"
    bool umaPagina = false;   // "Imprimir apenas uma conta por página"
    bool contaOrigem = false; // the other charts' accounts of each line
    bool tituloSoPrimeiraPagina = false;
    int ano = 0;
};

QStringList ItensMesExtracto();
// The first and last period of a month item.
std::pair<int, int> PeriodosDoItemExtracto(int item);
// "Imprimir a conta Analítica e Custo" for the general chart, "Imprimir a conta origem" for the others.
QString LegendaContaOrigem(int plano);

TPedidoListagem PedidoExtracto(const TOpcoesExtracto &o);
