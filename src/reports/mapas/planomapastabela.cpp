/*
 * Adapts an open chart-of-accounts table to the PlanoMapas interface that the map evaluation
 * walks. The constructor looks up the account, type and sixteen debit and credit period fields
 * once, and the accessors then read them at wherever the cursor stands.
 */
#include "reports/mapas/planomapastabela.h"

#include "platform/db/db.h"
#include "reports/kit/mapaskit.h"

PlanoMapasTabela::PlanoMapasTabela(TTable &tabela)
    : tabela_(tabela)
    , conta_(&tabela.fieldByName(QStringLiteral("PlaCon")))
    , tipo_(&tabela.fieldByName(QStringLiteral("PlaTip")))
{
    for (int n = 0; n < Periodos; ++n) {
        deb_[size_t(n)] = &tabela.fieldByName(QStringLiteral("PLADEB%1").arg(n));
        cre_[size_t(n)] = &tabela.fieldByName(QStringLiteral("PLACRE%1").arg(n));
    }
}

bool PlanoMapasTabela::findKey(const QString &conta) { return tabela_.findKey(DbValue(conta)); }

bool PlanoMapasTabela::next()
{
    // At the end of the table the cursor is not moved again. Otherwise the result says whether the
    // step landed on a row, so next() on the last row returns false.
    if (tabela_.eof())
        return false;
    tabela_.next();
    return !tabela_.eof();
}

QString PlanoMapasTabela::conta() const { return tabela_.eof() ? QString() : conta_->asString(); }

QString PlanoMapasTabela::tipo() const { return tipo_->asString(); }

// A period outside the chart's 16 slots holds nothing.
Montante PlanoMapasTabela::debito(int periodo) const
{
    return periodo >= 0 && periodo < Periodos ? VarToCurrency(*deb_[size_t(periodo)]) : Montante();
}

Montante PlanoMapasTabela::credito(int periodo) const
{
    return periodo >= 0 && periodo < Periodos ? VarToCurrency(*cre_[size_t(periodo)]) : Montante();
}
