#pragma once
// Bank reconciliation over the company-year file: the bank accounts of the general chart, one
// account's journal lines with their reconciliation marks, and the account's totals. A mark
// writes the two mark columns of one line and nothing else, and only when the line still is
// as it was read: a line changed or removed on another workstation is refused and reloaded.
#include "platform/sys/montante.h"

#include <QDate>
#include <QString>

#include <memory>

class TDatabase;
class TQuery;

class ConciliacaoBancaria {
public:
    explicit ConciliacaoBancaria(TDatabase &db);
    ~ConciliacaoBancaria();

    // Accounts of class 12 and 13 of kind R or M, in code order.
    TQuery *Q_BancosLista() const { return lista_.get(); }
    // The chosen account's lines, in the order of the period, day and entry date.
    TQuery *Q_BancoDetalhe() const { return detalhe_.get(); }
    // One row: sumValor (debits less credits) and sumConciliado (the same over reconciled lines).
    TQuery *Q_BancoTotais() const { return totais_.get(); }

    void AbrirLista();
    void FecharLista();

    // The list's current row, when it is a movement account; empty otherwise.
    QString ContaEscolhivel() const;
    // Opens the account's lines on the last one and its totals.
    void Carregar(const QString &conta);
    void Fechar();
    const QString &Conta() const { return conta_; }

    enum class Resultado {
        Feito,
        JaEstava,    // already in the state asked: nothing to do
        Alterada,    // changed or removed elsewhere since it was read: reloaded, nothing written
        SemLinha,
    };
    // Marks (or unmarks) the current line as `hoje`'s reconciliation. Totals follow only while
    // automatic refreshing is on.
    Resultado Consolidar(bool marcar, const QDate &hoje = QDate::currentDate());

    void ActualizarTotais();
    bool ActualizacaoAutomatica() const { return automatica_; }
    void SetActualizacaoAutomatica(bool ligada) { automatica_ = ligada; }

    // Totals as last refreshed.
    Montante ValorLancado() const;
    Montante ValorConsolidado() const;

    // Hides the reconciled lines (on the first line left) or shows them all again (on the last).
    void SoPorConsolidar(bool so);
    bool SoPorConsolidarLigado() const { return soPorConsolidar_; }

    qint64 MovIdActual() const;
    // Back to the line of that id; else to the row now in its place.
    void Reposicionar(qint64 movId, int recNo);

private:
    void recarregarLinhas();

    TDatabase &db_;
    std::unique_ptr<TQuery> lista_, detalhe_, totais_;
    QString conta_;
    bool automatica_ = false;
    bool soPorConsolidar_ = false;
};
