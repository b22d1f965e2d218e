#pragma once
// What the year-end operations share: the journal lines they write and the journals they offer.
#include "bookkeeping/posting/linha_movimento.h"
#include "platform/sys/montante.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class TDatabase;

// A journal line written by a year-end operation: no entry type, no tax data.
struct LinhaFimDeAno {
    QString con, ana, cus;
    int mes = 0;
    int dia = 1;
    int diario = 0;
    qint64 nint = 0;
    QString des;
    Montante valor;       // never negative
    bool deb = true;      // MovTipo "1" when true, else "2"
    QDate dataLan;
    QString sysDate;      // "yyyy-mm-ddThh:mm:ss"

    LinhaMovimento paraMotor() const { return {con, ana, cus, mes, deb, valor}; }
};

// Appends the line to PLA_MOV with MovErro False.
void GravarLinhaFimDeAno(TDatabase &db, const LinhaFimDeAno &l);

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
