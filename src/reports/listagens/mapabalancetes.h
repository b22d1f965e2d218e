#pragma once
// The trial balance's options, and the files, parameters and variables they give.
#include "reports/listagens/listagens.h"

struct TOpcoesBalancete {
    int plano = 0;   // chart item
    int nivel = 0;   // "&Razão", "Intermédio (&1º Nível)", "Int&ermédio (Todos)", "A&nalítico"
    int mesItem = 0; // "Abertura" .. "Encerramento (mês 14)", "Antes do Fecho (mês 13)", "Depois do Fecho (mês 14)"
    int saldos = 0;  // "Saldos Acumulados", "Saldos Mensais"
    QString contaIni, contaFim;
    bool somaRazao = false;
    bool fontesPequenas = false;
    bool paginaInfinita = false;
    int ano = 0;
};

// The month items of the window, and the period each stands for.
QStringList ItensMesBalancete();
int PeriodoDoItemBalancete(int item);

TPedidoListagem PedidoBalancete(const TOpcoesBalancete &o);
