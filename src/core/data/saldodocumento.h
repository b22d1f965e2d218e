#pragma once
// A document's balance (one period, one internal number): the debits and credits of its lines
// that name a general account. Analytic-only and note lines move no general ledger, so they
// neither need nor give a counterpart. The journal's totals, its automatic counterpart and the
// document check all read the balance here.
#include "platform/sys/montante.h"

#include <QByteArray>
#include <QString>

class TDatabase;

struct SaldoDocumento {
    Montante debitos, creditos;

    // Whether a line with this general account counts in its document's balance.
    static bool contaNoSaldo(const QString &movCon) { return !movCon.isEmpty(); }
    // The same test in SQL over PLA_MOV.
    static constexpr const char *SqlContaNoSaldo = "COALESCE(MovCon, '') <> ''";
    // The totals query: columns "Mês", NInt, TotDebitos, TotCreditos, PorLancar (credits minus
    // debits); no row for a document without such lines. The parameters are spelled by the caller.
    static QByteArray sqlTotais(const QByteArray &parMes, const QByteArray &parNint);

    void somar(bool debito, Montante valor) { (debito ? debitos : creditos) += valor; }
    // What is still to post: credits minus debits.
    Montante porLancar() const { return creditos - debitos; }
    bool equilibrado() const { return debitos == creditos; }
};

SaldoDocumento saldoDocumento(TDatabase &db, int mes, qint64 nint);
