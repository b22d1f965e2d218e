#include "bookkeeping/tables/listastabelas.h"

#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "reports/editores/listaespelhada.h"

namespace {

bool temLinha(TDataSet *ds)
{
    return ds && ds->active() && !(ds->eof() && ds->bof());
}

} // namespace

ListasTabelas::ListasTabelas(QObject *parent) : QObject(parent)
{
    tipos_ = new ListaEspelhada(*DM->tbTabLan,
                                QStringLiteral("SELECT LanCodigo, LanComent, LanDescri, LanAuto, LanConta1, LanPerIva1, "
                                               "LanContaIva1, LanIva50 FROM Tab_Lanca ORDER BY LanCodigo"),
                                {QStringLiteral("LanCodigo")}, QString(), this);
    tipos_->SeguirGravacoes(QStringLiteral("LanCodigo"));
    diarios_ = new ListaEspelhada(*DM->tbTabDia, QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"),
                                  {QStringLiteral("DiaCod")}, QString(), this);
    diarios_->SeguirGravacoes(QStringLiteral("DiaCod"));
    // The group's table follows its list below, with the group's lines.
    grupos_ = new ListaEspelhada(*DM->tbTabAutoTit,
                                 QStringLiteral("SELECT AT_Codigo, AT_Descricao, AT_SoFirmaX FROM Tab_AutoTit ORDER BY AT_Codigo"),
                                 {}, QString(), this);
    grupos_->SeguirGravacoes(QStringLiteral("AT_Codigo"));
    // The lines have no key of their own: the row id tells them apart.
    linhas_ = new ListaEspelhada(*DM->tbTabAutoDet,
                                 QStringLiteral("SELECT AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, AD_Descricao, AD_Valor, "
                                                "rowid AS AD_RowId FROM Tab_AutoDet WHERE AD_Codigo = :P_Codigo "
                                                "ORDER BY AD_Codigo, rowid"),
                                 {}, QStringLiteral("AD_RowId"), this);
    linhas_->Lista()->setFieldType(QStringLiteral("AD_RowId"), TFieldType::Largeint);
    linhas_->SeguirGravacoes();
    connect(Grupos(), &TDataSet::recordChanged, this, &ListasTabelas::grupoMudou);
    connect(Grupos(), &TDataSet::dataSetChanged, this, &ListasTabelas::grupoMudou);
}

TQuery *ListasTabelas::TiposMovimento() const { return tipos_->Lista(); }
TQuery *ListasTabelas::Diarios() const { return diarios_->Lista(); }
TQuery *ListasTabelas::Grupos() const { return grupos_->Lista(); }
TQuery *ListasTabelas::LinhasGrupo() const { return linhas_->Lista(); }

int ListasTabelas::GrupoActual() const
{
    TQuery *g = Grupos();
    return g->active() && !g->isEmpty() ? g->fieldByName(QStringLiteral("AT_Codigo")).asInteger() : 0;
}

void ListasTabelas::grupoMudou()
{
    TQuery *grupos = Grupos();
    if (!temLinha(grupos))
        return;
    const DbValue codigo = grupos->fieldByName(QStringLiteral("AT_Codigo")).asDbValue();
    TTable *tabela = grupos_->Tabela();
    if (tabela->active())
        tabela->findKey(codigo);
    TQuery *linhas = LinhasGrupo();
    linhas->close();
    linhas->setParam(QStringLiteral("P_Codigo"), codigo);
    linhas->open();
    cabecalho_ = QStringLiteral("  Detalhes do lançamento Nº ") + codigo.toString() + QStringLiteral("  ::  ")
        + grupos->fieldByName(QStringLiteral("AT_Descricao")).asString() + QStringLiteral("  ::");
    emit cabecalhoLinhasMudou(cabecalho_);
}
