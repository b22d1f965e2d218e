#pragma once
// The posting engine: the only writer of the 16 period totals of the three charts. A journal
// line reaches its own account and every existing ancestor that is not a movement account.
//
// The engine opens no transaction when the caller has one (the caller commits or rolls back
// on the returned error); a call made outside a transaction runs in one of its own.
#include "bookkeeping/posting/linha_movimento.h"
#include "bookkeeping/posting/planos.h"
#include "core/app/resultado.h"
#include "platform/sys/progresso.h"

#include <QStringList>

class TDatabase;
class TDataSet;

// How a journal line is posted: added or taken out, and whether its analytic and cost-centre
// accounts are posted besides the general one.
struct OpcoesIntegracao {
    bool reverter = false;
    bool analitico = true;
    bool centroCusto = true;
};

class MotorLancamentos {
public:
    explicit MotorLancamentos(TDatabase &db, int maxIntermedias = MaxIntermediasPadrao);

    int maxIntermedias() const { return maxIntermedias_; }
    void setMaxIntermedias(int valor) { maxIntermedias_ = normalizarMaxIntermedias(valor); }
    QString GetContaPai(const QString &codigo) const { return ::GetContaPai(codigo, maxIntermedias_); }

    // Posts (or, reversed, takes out) one journal line. Anything it reports (an account opened,
    // missing or not a movement account) fails it with CodigoErro::Lancamento: the last event's
    // text and the line's column of that account ("MovCon", "MovAna", "MovCus"); every event, in
    // order, is appended to `eventos` when given. A line whose period names no slot is refused
    // whole (code + " -> Período inválido"). A database fault raises.
    Resultado<void> IntegrarMovimento(const LinhaMovimento &linha, const OpcoesIntegracao &opcoes,
                                      const QString &descricao, QStringList *eventos = nullptr);

    // Adds `valor` to the debit or credit slot of `periodo` of the account row.
    void AcumularNoPeriodo(Plano plano, qint64 rowId, int periodo, bool debito, Montante valor);
    // A summary account just made: its slots become the sums of the movement accounts whose
    // ancestor walk reaches its code, which is what a rebuild would give it.
    void AcumularDasContasMovimento(Plano plano, const QString &codigo);
    // Inserts an account row of that kind; its slots start at 0. The description is cut to its
    // column's width.
    void AbrirConta(Plano plano, const QString &codigo, const QString &tipo, const QString &descricao);
    // Zeroes the 32 slots of one account row.
    void LimparAcumuladosConta(Plano plano, qint64 rowId);
    // Zeroes every slot of the three charts, inside the caller's transaction when there is one;
    // the bar is sized by their row counts. On the database's error nothing is zeroed.
    Resultado<void> LimparAcumulados(Progresso *barra = nullptr);

private:
    struct Conta {
        qint64 rowId = 0;
        QString tipo;
    };
    bool procurar(Plano plano, const QString &codigo, Conta *conta);
    void integrarNoPlano(Plano plano, const QString &codigo, int periodo, bool debito, Montante valor,
                         const QString &descricao, QStringList &eventos);
    static QString campoDaLinha(Plano plano);
    void acumularAscendentes(Plano plano, const QString &codigo, int periodo, bool debito, Montante valor);

    TDatabase &db_;
    int maxIntermedias_;
};

// The columns posting needs, from the current row of a journal cursor (PLA_MOV).
LinhaMovimento linhaMovimentoDe(TDataSet &plaMov);
