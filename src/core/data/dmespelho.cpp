// The data module's reactions to moves and changes of its datasets: list mirroring, the chart's
// calculated totals and the taxonomy filter.
#include "core/data/tdm.h"

#include "core/data/mostradores.h"

namespace {

bool temLinha(TDataSet *ds)
{
    return ds && ds->active() && !(ds->eof() && ds->bof());
}

// The key of a list's line in its table, by tag; an empty name means the row id.
QStringList chaveDaLista(int tag)
{
    switch (tag) {
    case 1011: return {QStringLiteral("LanCodigo")};
    case 1012: return {QStringLiteral("DiaCod")};
    case 1013: return {QStringLiteral("Q6_Codigo")};
    case 1014: return {QStringLiteral("AL_Quadro"), QStringLiteral("AL_Codigo")};
    case 1015: return {QStringLiteral("BC_Ordem")};
    case 1016: return {QStringLiteral("FC_Ordem")};
    case 1017: return {QStringLiteral("DF_Ordem")};
    case 1018: return {QStringLiteral("DN_Ordem")};
    case 1019: return {QStringLiteral("A4_Ordem")};
    case 1020: return {QStringLiteral("A3_Ordem")};
    case 1021: return {QStringLiteral("I5_Ordem")};
    case 1091: return {QStringLiteral("AT_Codigo")};
    default: return {};
    }
}

// The column of the list located after a change of the table, by the table's tag.
QString colunaAposMudanca(int tag)
{
    switch (tag) {
    case 2011: return QStringLiteral("LanCodigo");
    case 2012: return QStringLiteral("DiaCod");
    case 2013: return QStringLiteral("Q6_Codigo");
    case 2014: return QStringLiteral("AL_Codigo");
    case 2091: return QStringLiteral("AT_Codigo");
    default: return {};
    }
}

} // namespace

TTable *TDM::tabelaDaLista(int tag) const
{
    for (TTable *t : {tbTabLan, tbTabDia, tbTabIvaMes, tbTabIvaAno, tbTabBalCon, tbTabFluxos, tbTabDemFun, tbTabDemNat,
                      tbTabBalA04, tbTabDemA03, tbTabDemI05, tbTabAutoTit, tbTabAutoDet})
        if (t->tag() == tag + 1000)
            return t;
    return nullptr;
}

TQuery *TDM::listaDaTabela(int tag) const
{
    for (TQuery *q : {mQ_TabLan, mQ_TabDia, mQ_TabIvaMes, mQ_TabIvaAno, mQ_TabBalCon, mQ_TabFluxos, mQ_TabDemFun,
                      mQ_TabDemNat, mQ_TabBalA04, mQ_TabDemA03, mQ_TabDemI05, mQ_TabAutoTit, mQ_TabAutoDet})
        if (q->tag() == tag - 1000)
            return q;
    return nullptr;
}

void TDM::ligarHandlers()
{
    for (TTable *t : TabelasEditaveis()) {
        t->onDeleteError = [this](TDataSet &ds, const EDatabaseError &e) { return TableDeleteError(ds, e); };
        t->onEditError = [this](TDataSet &ds, const EDatabaseError &e) { return TableEditError(ds, e); };
        t->onPostError = [this](TDataSet &ds, const EDatabaseError &e) { return TablePostError(ds, e); };
    }

    for (TQuery *q : {mQ_TabLan, mQ_TabDia, mQ_TabIvaMes, mQ_TabIvaAno, mQ_TabBalCon, mQ_TabFluxos, mQ_TabDemFun,
                      mQ_TabDemNat, mQ_TabBalA04, mQ_TabDemA03, mQ_TabDemI05, mQ_TabAutoDet}) {
        const int tag = q->tag();
        connect(q, &TDataSet::recordChanged, this, [this, tag] { MEM_mdsDataChange(tag); });
        connect(q, &TDataSet::dataSetChanged, this, [this, tag] { MEM_mdsDataChange(tag); });
    }
    connect(mQ_TabAutoTit, &TDataSet::recordChanged, this, &TDM::mdsTabAutoTitDataChange);
    connect(mQ_TabAutoTit, &TDataSet::dataSetChanged, this, &TDM::mdsTabAutoTitDataChange);

    for (TTable *t : {tbTabLan, tbTabDia, tbTabIvaMes, tbTabIvaAno, tbTabAutoTit, tbTabAutoDet}) {
        t->afterPost = [this](TDataSet &ds) { MEM_tbAfterChanges(ds); };
        t->afterDelete = [this](TDataSet &ds) { MEM_tbAfterChanges(ds); };
    }

    const auto periodo = [this](TTable *t, const char *coluna) {
        if (!temLinha(t))
            return;
        emit periodoFirmaMudou(qMax(0, t->fieldByName(QString::fromLatin1(coluna)).asInteger()));
        emit fecharQueryEstadoFirma();
    };
    connect(tbFirmas, &TDataSet::recordChanged, this, [this, periodo] { periodo(tbFirmas, "FirMesCorr"); });
    connect(tbFirCtr, &TDataSet::recordChanged, this, [this, periodo] { periodo(tbFirCtr, "FMes"); });

    connect(tbTabTaxoM, &TDataSet::recordChanged, this, [this] { TaxonomiaDataChange(*tbTabTaxoM, *tbPlaTaxoM); });
    connect(tbTabTaxoS, &TDataSet::recordChanged, this, [this] { TaxonomiaDataChange(*tbTabTaxoS, *tbPlaTaxoS); });
}

void TDM::MEM_mdsDataChange(int tag)
{
    TQuery *lista = listaDaTabela(tag + 1000);
    TTable *tabela = tabelaDaLista(tag);
    if (!temLinha(lista) || !tabela || !tabela->active())
        return;
    // Following the list would post the line being edited unchecked; its editor saves it first.
    if (tabela->state() == TDataSetState::Edit || tabela->state() == TDataSetState::Insert)
        return;
    bool encontrado = false;
    if (tag == 1092) {
        encontrado = tabela->gotoRowId(lista->fieldByName(QStringLiteral("AD_RowId")).asLargeInt());
    } else {
        DbValues chave;
        for (const QString &c : chaveDaLista(tag))
            chave << lista->fieldByName(c).asDbValue();
        if (chave.isEmpty())
            return;
        encontrado = tabela->findKey(chave);
    }
    if (tag >= 1015 && tag <= 1021 && encontrado)
        emit editoresMapaMudaram(EstadoEditores(tag, *lista, *tabela, encontrado));
}

TEstadoEditoresMapa TDM::EstadoEditores(int tag, TDataSet &lista, TDataSet &tabela, bool encontrado)
{
    TEstadoEditoresMapa e;
    e.tag = tag;
    e.encontrado = encontrado;
    if (!encontrado)
        return e;
    static const QMap<int, QString> prefixos = {
        {1015, QStringLiteral("BC_")}, {1016, QStringLiteral("FC_")}, {1017, QStringLiteral("DF_")}, {1018, QStringLiteral("DN_")}};
    if (prefixos.contains(tag)) {
        const QString p = prefixos.value(tag);
        const bool calculada = lista.fieldByName(p + QStringLiteral("Total")).asString() == QLatin1String("C");
        e.contasActivas = calculada;
        e.anoAnteriorVisivel = calculada;
        e.painelAnoAnteriorVisivel = calculada && tabela.fieldByName(p + QStringLiteral("Diferente_1")).asBoolean();
    } else if (tag == 1019) {
        e.brutoActivo = lista.fieldByName(QStringLiteral("A4_PedeAB")).asBoolean();
        e.amortizacaoActivo = lista.fieldByName(QStringLiteral("A4_PedeAA")).asBoolean();
    } else if (tag == 1020) {
        const QString quadro = tabela.fieldByName(QStringLiteral("A3_Quadro")).asString();
        e.contasActivas = !quadro.isEmpty() && quadro != QLatin1String("A0122");
    }
    return e;
}

void TDM::mdsTabAutoTitDataChange()
{
    if (!temLinha(mQ_TabAutoTit))
        return;
    const DbValue codigo = mQ_TabAutoTit->fieldByName(QStringLiteral("AT_Codigo")).asDbValue();
    if (tbTabAutoTit->active())
        tbTabAutoTit->findKey(codigo);
    mQ_TabAutoDet->close();
    mQ_TabAutoDet->setParam(QStringLiteral("P_Codigo"), codigo);
    mQ_TabAutoDet->open();
    CabecalhoAutoDet = QStringLiteral("  Detalhes do lançamento Nº ") + codigo.toString() + QStringLiteral("  ::  ")
        + mQ_TabAutoTit->fieldByName(QStringLiteral("AT_Descricao")).asString() + QStringLiteral("  ::");
    emit cabecalhoAutoDetMudou(CabecalhoAutoDet);
}

void TDM::MEM_tbAfterChanges(TDataSet &tabela)
{
    TQuery *lista = listaDaTabela(tabela.tag());
    if (!lista || !lista->active())
        return;
    lista->disableControls();
    try {
        lista->refresh();
        if (!(tabela.eof() && tabela.bof())) {
            if (tabela.tag() == 2092) {
                lista->locate(QStringLiteral("AD_RowId"), {qint64(tabela.rowId())});
            } else {
                const QString coluna = colunaAposMudanca(tabela.tag());
                lista->locate(coluna, {tabela.fieldByName(coluna).asDbValue()});
            }
        }
    } catch (...) {
        lista->enableControls();
        throw;
    }
    lista->enableControls();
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
