#pragma once
// The operating map's options, and the files, parameters and variables they give.
#include "reports/listagens/listagens.h"

#include <array>

// The accounts of the "Conta a Usar" and "Incluir as contas" boxes, in the order of Usar.
inline constexpr std::array<int, 8> ContasExploracao{31, 32, 33, 34, 35, 36, 38, 61};

struct TOpcoesExploracao {
    int mesItem = 0;                 // "Janeiro" .. "Dezembro"
    std::array<bool, 8> usar{true, true, true, true, true, true, true, false};
    bool inverter = false;
    bool milhares = false;
    int ano = 0;
};

// The month item shown for the current period: the month itself, "Janeiro" for the opening and
// "Dezembro" for the closing periods, so that a month is always chosen.
int ItemMesExploracao(int periodoCorrente);
// Ticking or unticking 31 or 61: the other one takes the opposite state, and 32 to 38 follow 31.
void AlternarContaExploracao(std::array<bool, 8> &usar, int conta, bool marcada);

TPedidoListagem PedidoExploracao(const TOpcoesExploracao &o);
