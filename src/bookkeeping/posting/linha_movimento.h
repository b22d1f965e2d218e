#pragma once
// The columns of a journal line that posting needs.
#include "platform/sys/montante.h"

#include <QString>

struct LinhaMovimento {
    QString movCon;
    QString movAna;
    QString movCus;
    int movMes = 0;
    bool movDeb = true;
    Montante movValor;
};

// What the posting engine takes of a line typed, amended or imported (any line with conta,
// analitica, custo, mes, debito and valor).
template <class Linha>
LinhaMovimento MovimentoDe(const Linha &l)
{
    return {l.conta, l.analitica, l.custo, l.mes, l.debito, l.valor};
}

// Slot index in a row of 32 totals: debit and credit interleaved by period.
inline int indiceSlot(int periodo, bool debito) { return periodo * 2 + (debito ? 0 : 1); }
inline bool periodoValido(int periodo) { return periodo >= 0 && periodo <= 15; }
