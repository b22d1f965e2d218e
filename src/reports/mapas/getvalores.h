#pragma once
// Evaluation of one statutory-map line over the general chart's period totals.
#include "platform/sys/montante.h"

#include <QString>
#include <QStringList>
#include <functional>

// The chart as the map evaluation walks it: exact look-up by code, then forward in code order.
class PlanoMapas {
public:
    virtual ~PlanoMapas() = default;
    virtual bool findKey(const QString &conta) = 0;
    virtual bool next() = 0; // false past the last account
    virtual QString conta() const = 0;
    virtual QString tipo() const = 0;
    virtual Montante debito(int periodo) const = 0;
    virtual Montante credito(int periodo) const = 0;
};

class AvaliadorMapas {
public:
    using ErroFn = std::function<void(const QString &)>;

    // The error box of a wrong mode; the default shows nothing (tests and batch callers).
    explicit AvaliadorMapas(PlanoMapas &plano, ErroFn erro = {});

    Montante GetValores(const QString &tipo, int primeiro, int ultimo, const QString &l1,
                        const QString &l2, const QString &l3, const QString &l4);
    // Whether the code is an account of the chart (the cursor moves to it).
    bool ContaExiste(const QString &conta) { return plano_.findKey(conta); }
    // Per-account netting of mode "R", from the account the cursor is on.
    Montante ApuraRelativo(const QString &prefixo, const QString &tipo, int primeiro, int ultimo);

    static QStringList linhasDaLista(const QString &lista);
    static QString textoErro(const QString &rotina, const QString &tipo);

private:
    PlanoMapas &plano_;
    ErroFn erro_;
};
