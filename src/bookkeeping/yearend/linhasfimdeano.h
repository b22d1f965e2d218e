#pragma once
// What the year-end operations share: the journals they offer, their notes and steps. Their lines
// are written by bookkeeping/posting/escritor_linhas.h.
#include "platform/sys/montante.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class TDatabase;

// One line of an operation's notes.
using Notas = std::function<void(const QString &)>;

struct DiarioFimDeAno {
    int codigo = 0;
    QString descricao;
};
// Tab_Diarios of the common database in code order (its index).
QList<DiarioFimDeAno> DiariosFimDeAno(TDatabase &comum);
// The journal with code 30, else the first; -1 when there is none.
int DiarioPorOmissao(const QList<DiarioFimDeAno> &diarios);
// The refusal when the operation has no journal to write into.
QString SemDiariosTexto();

// The notes' line of a balance moved: "  6211 -> 811  1.300,00 (saldo devedor)", without the arrow
// when there is no target account.
QString NotaSaldoMovido(const QString &conta, Montante valor, bool devedor, const QString &destino = QString());

// The steps of the year end, in the order the user runs them.
enum class PassoFimDeAno { Transferencias811, Transferencias818, Abertura, Saldos };
// What the user does once `feito` ended, run from year `ano`. `anoSeguinteAberto`: the next year's
// file is there and registered; `comErros`: the step left part of its work undone.
QString PassoSeguinte(PassoFimDeAno feito, int ano, bool anoSeguinteAberto, bool comErros = false);
