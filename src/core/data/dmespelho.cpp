// The data module's reactions to moves and changes of its datasets: the shared error handlers on
// the editable tables, the chart's calculated totals, the journal labels and the taxonomy filter.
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

    connect(tbPlaMov, &TDataSet::recordChanged, this, [this] {
        if (PaginaLancamentosVisivel())
            RefreshLancaLine();
    });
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

void TDM::lancaDiarioEData(TLancaLabels &l)
{
    const DbValue des = DatabaseComum.connected()
        ? DatabaseComum.selectValue(QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = ?"),
                                    {tbPlaMov->fieldByName(QStringLiteral("MovDiario")).asInteger()})
        : DbValue();
    l.diario = des.toString();
    // The opening and the closing periods have no month of their own: the year's first or last day.
    const QDate d = DataDoPeriodo(SessaoFirma::Actual().Ano(), tbPlaMov->fieldByName(QStringLiteral("MovMes")).asInteger(),
                                  tbPlaMov->fieldByName(QStringLiteral("MovDia")).asInteger());
    l.data = QStringLiteral("Data: ") + (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("---"));
}

void TDM::lancaDataDocumento(TLancaLabels &l)
{
    const QDate d = tbPlaMov->fieldByName(QStringLiteral("MovDataDoc")).asDate();
    if (!d.isValid() || d.year() < 2000) {
        l.documento = QStringLiteral("---");
        return;
    }
    l.documento = d.toString(QStringLiteral("dd/MM/yyyy"));
    const QString contrib = tbPlaMov->fieldByName(QStringLiteral("MovContrib")).asString();
    if (!contrib.isEmpty())
        l.documento += QStringLiteral("   ") + tbPlaMov->fieldByName(QStringLiteral("MovPais")).asString()
            + QLatin1Char(' ') + contrib;
}

void TDM::RefreshLancaLine()
{
    if (!temLinha(tbPlaMov))
        return;
    const DbValue mes = tbPlaMov->fieldByName(QStringLiteral("MovMes")).asDbValue();
    const DbValue nint = tbPlaMov->fieldByName(QStringLiteral("MovNint")).asDbValue();
    if (!(QueryLanca->params().value(QStringLiteral("ParMes")) == mes
          && QueryLanca->params().value(QStringLiteral("ParNint")) == nint)
        && !tbPlaMov->controlsDisabled())
        RefreshLancaDocument();

    emit abrirCursoresLancamentos();
    const auto descricao = [this](Plano plano, const char *movCol) {
        const QString conta = tbPlaMov->fieldByName(QString::fromLatin1(movCol)).asString();
        if (conta.isEmpty())
            return QString();
        const ColunasPlano &p = colunasPlano(plano);
        return DatabaseFirma
            .selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(QLatin1String(p.descricao().campo), QLatin1String(p.tabela), QLatin1String(p.conta().campo)),
                         {conta})
            .toString()
            .remove(QRegularExpression(QStringLiteral("^\\s+")));
    };
    LancaLabels.descGeral = descricao(Plano::Geral, "MovCon");
    LancaLabels.descAnalitica = descricao(Plano::Analitico, "MovAna");
    LancaLabels.descCusto = descricao(Plano::CentroCusto, "MovCus");
    lancaDataDocumento(LancaLabels);
    lancaDiarioEData(LancaLabels);
    emit lancaLabelsMudaram(LancaLabels);
}

void TDM::RefreshLancaDocument()
{
    if (!temLinha(tbPlaMov))
        return;
    QueryLanca->close();
    QueryLanca->setParam(QStringLiteral("ParMes"), tbPlaMov->fieldByName(QStringLiteral("MovMes")).asDbValue());
    QueryLanca->setParam(QStringLiteral("ParNint"), tbPlaMov->fieldByName(QStringLiteral("MovNint")).asDbValue());
    QueryLanca->open();
    lancaDiarioEData(LancaLabels);
    const QString em = QStringLiteral("Em ") + LancaLabels.data.mid(QStringLiteral("Data: ").size());
    LancaLabels.documentoMudou = LancaLabels.totais != em;
    LancaLabels.totais = em;
    if (temLinha(QueryLanca)) {
        LancaLabels.totDebitos = QueryLanca->fieldByName(QStringLiteral("TotDebitos")).asCurrency();
        LancaLabels.totCreditos = QueryLanca->fieldByName(QStringLiteral("TotCreditos")).asCurrency();
        LancaLabels.porLancar = QueryLanca->fieldByName(QStringLiteral("PorLancar")).asCurrency();
    } else {
        LancaLabels.totDebitos = LancaLabels.totCreditos = LancaLabels.porLancar = Montante();
    }
    LancaLabels.desequilibrado = !LancaLabels.porLancar.arredondado(2).isZero();
    lancaDataDocumento(LancaLabels);
    emit lancaLabelsMudaram(LancaLabels);
}

void TDM::ProgressoCompactacaoFirma(int percentagem)
{
    if (CompactToProcessar && MostradoresDados.segundaBarra)
        MostradoresDados.segundaBarra->posicionar(percentagem);
    else
        emit progressoManutencao(QStringLiteral("firmaCompactacao"), percentagem);
}
