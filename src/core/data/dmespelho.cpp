// The data module's reactions to moves and changes of its datasets: the shared error handlers on
// the editable tables, the chart's calculated totals and the taxonomy filter.
#include "core/data/tdm.h"

#include "core/app/periodos.h"
#include "core/data/colunasplanos.h"
#include "core/data/mostradores.h"
#include "core/data/sessaofirma.h"

#include <QRegularExpression>

namespace {

bool temLinha(TDataSet *ds)
{
    return ds && ds->active() && !(ds->eof() && ds->bof());
}

} // namespace

void TDM::ligarHandlers()
{
    for (TTable *t : TabelasEditaveis()) {
        t->onDeleteError = [this](TDataSet &ds, const EDatabaseError &e) { return TableDeleteError(ds, e); };
        t->onEditError = [this](TDataSet &ds, const EDatabaseError &e) { return TableEditError(ds, e); };
        t->onPostError = [this](TDataSet &ds, const EDatabaseError &e) { return TablePostError(ds, e); };
    }

    connect(tbTabTaxoM, &TDataSet::recordChanged, this, [this] { TaxonomiaDataChange(*tbTabTaxoM, *tbPlaTaxoM); });
    connect(tbTabTaxoS, &TDataSet::recordChanged, this, [this] { TaxonomiaDataChange(*tbTabTaxoS, *tbPlaTaxoS); });
}

void TDM::tbPlaGerCalcFields(TDataSet &ds)
{
    Montante deb, cre;
    for (int p = 0; p <= 15; ++p) {
        deb += ds.fieldByName(QStringLiteral("PLADEB%1").arg(p)).asCurrency();
        cre += ds.fieldByName(QStringLiteral("PLACRE%1").arg(p)).asCurrency();
    }
    ds.fieldByName(QStringLiteral("TotalDebitos")).setAsCurrency(deb);
    ds.fieldByName(QStringLiteral("TotalCreditos")).setAsCurrency(cre);
}

void TDM::TaxonomiaDataChange(TTable &taxonomias, TTable &plano)
{
    if (!TaxoSync || !temLinha(&taxonomias) || !plano.active())
        return;
    const QString conta = taxonomias.fieldByName(QStringLiteral("Conta")).asString();
    plano.setFiltered(false);
    plano.setFilter(QStringLiteral("substr(PlaCon, 1, ?) = ?"), {int(conta.size()), conta});
    plano.setFiltered(true);
}

void TDM::ProgressoCompactacaoFirma(int percentagem)
{
    if (CompactToProcessar && MostradoresDados.segundaBarra)
        MostradoresDados.segundaBarra->posicionar(percentagem);
    else
        emit progressoManutencao(QStringLiteral("firmaCompactacao"), percentagem);
}
