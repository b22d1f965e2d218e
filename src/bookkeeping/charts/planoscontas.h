#pragma once
// The rules of the three charts that need no window: what a code may be, which summary accounts a
// new account brings, how an account and those ancestors are saved together, what deleting one
// asks first, and the balance evolution of one account.
#include "bookkeeping/posting/planos.h"
#include "core/app/tipoconta.h"
#include "platform/sys/montante.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class TDatabase;
class TTable;

// The column names and texts of one chart as its editor uses them.
struct RegrasPlano {
    Plano plano;
    QString tabela, campoConta, campoTipo, campoDescricao;
    QList<TipoConta> tiposValidos; // in the order the editor offers them
    QString mensagemPrimeiro;   // the refusal of a wrong first character
    bool primeiroValido(QChar c) const;
};
const RegrasPlano &regrasPlano(Plano plano);

// A refusal: text and caption of its error box.
struct RecusaEstrutura {
    QString mensagem;
    QString titulo;
    bool operator==(const RecusaEstrutura &) const = default;
};

// The code check of the editors, against the accounts already in the chart. An empty code
// passes (the save refuses it on its own); a code already there is refused only when inserting.
std::optional<RecusaEstrutura> ValidarEstrutura(TDatabase &db, Plano plano, const QString &tipo, const QString &codigo,
                                                bool insercao);

// One proposed summary account: its code, and the description of the account when it exists.
struct Acumuladora {
    QString codigo;          // empty: none proposed
    bool existe = false;
    QString descricao;       // of the existing account
};
struct PropostaAcumuladoras {
    Acumuladora razao, intermedia;
};
// Ledger (first 2 characters, codes of 3 or more) and intermediate (first 3, longer codes whose
// third character is not "0"), for kinds M and I only.
PropostaAcumuladoras PrepararAcumuladoras(TDatabase &db, Plano plano, const QString &tipo, const QString &codigo);

// The ancestors to create on save, with what the user typed for each.
struct NovasAcumuladoras {
    QString codigoRazao, descricaoRazao;
    QString codigoIntermedia, descricaoIntermedia;
};

// Posts the cursor's row (insert or edit) and creates the ancestors still missing (R, then I when
// its description is given), in one transaction: a failure anywhere leaves nothing saved and the
// row still in its state. A new summary account (the row itself when of kind C, R or I, and each
// ancestor) starts with the totals a rebuild would give it. When an ancestor was made, the cursor
// is put back on the account. Throws the database's error.
void GravarConta(TTable &cursor, Plano plano, const NovasAcumuladoras &novas, int maxIntermedias);

// What deleting an account asks before the confirmation.
struct DecisaoApagar {
    bool recusar = false;       // kind C
    bool avisoRazao = false;
    bool avisoMovimentos = false;
};
DecisaoApagar DecidirApagar(const QString &tipo, bool temMovimentos);

// One row of the balance evolution; empty cells have no value.
struct LinhaSalEvo {
    QString mes;
    std::optional<Montante> debito, credito, saldoMes, saldoTotal;
};
// The 15 rows of periods 0 to 14 (period 15 is not shown) from the 16 debit and credit totals.
// A running balance shows up to the current period, and later only where there was movement.
QList<LinhaSalEvo> CalcularSaldosEvolutivos(const std::array<Montante, NumPeriodos> &debitos,
                                            const std::array<Montante, NumPeriodos> &creditos, int mesActual);
// "Abe", "Jan", ... "Enc", "---".
QString NomeCurtoPeriodo(int periodo);
