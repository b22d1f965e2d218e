#include "core/data/colunasplanos.h"

#include "platform/db/tdatasetmodel.h"

namespace {

constexpr const char *FormatoTotal = "#,##0.00";

constexpr ColunaPlano Geral[] = {
    {.campo = "PlaTip", .titulo = "Tipo", .largura = 4, .nomeMapa = "Tipo"},
    {.campo = "PlaCon", .titulo = "Conta", .largura = 14, .nomeMapa = "Conta"},
    {.campo = "PlaDes", .titulo = "Descrição", .largura = 58, .nomeMapa = "Descrição"},
    {.campo = "PlaAna", .titulo = "Analítica", .largura = 12, .nomeMapa = "Analítica"},
    {.campo = "PlaCus", .titulo = "C. Custo", .largura = 12, .nomeMapa = "C. Custo"},
    {.campo = "PlaDAI", .titulo = "DAI", .largura = 6, .visivel = false},
    // Shown instead of the reflections when the user asks for the values.
    {.campo = "TotalDebitos", .titulo = "Total Débitos", .largura = 16, .formato = FormatoTotal, .visivel = false,
     .calculado = true},
    {.campo = "TotalCreditos", .titulo = "Total Créditos", .largura = 16, .formato = FormatoTotal, .visivel = false,
     .calculado = true},
    {.campo = "PlaTaxoType", .titulo = "Taxonomia|Tipo", .largura = 8},
    {.campo = "PlaTaxoCode", .titulo = "Taxonomia|Código", .largura = 8, .editavel = true},
    {.campo = "PlaPais", .titulo = "País", .nomeMapa = "País"},
    {.campo = "PlaContrib", .titulo = "Contribuinte", .nomeMapa = "Contribuinte"},
};

constexpr ColunaPlano Analitico[] = {
    {.campo = "AnaTip", .titulo = "Tipo", .largura = 4, .nomeMapa = "Tipo"},
    {.campo = "AnaCon", .titulo = "Conta", .largura = 14, .nomeMapa = "Conta"},
    {.campo = "AnaDes", .titulo = "Descrição", .largura = 58, .nomeMapa = "Descrição"},
    {.campo = "AnaGer", .titulo = "Conta Geral", .largura = 14, .nomeMapa = "Geral"},
};

constexpr ColunaPlano CentroCusto[] = {
    {.campo = "CusTip", .titulo = "Tipo", .largura = 4, .nomeMapa = "Tipo"},
    {.campo = "CusCon", .titulo = "Centro", .largura = 14, .nomeMapa = "Conta"},
    {.campo = "CusDes", .titulo = "Descrição", .largura = 58, .nomeMapa = "Descrição"},
};

TGridColumn coluna(const ColunaPlano &c, int largura)
{
    TGridColumn g = TGridColumn::of(QLatin1String(c.campo), QString::fromUtf8(c.titulo), QLatin1String(c.formato), largura);
    g.visible = c.visivel;
    g.readOnly = !c.editavel;
    return g;
}

} // namespace

const ColunaPlano *ColunasPlano::coluna(const QString &campo) const
{
    for (const ColunaPlano &c : colunas)
        if (campo.compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ColunasPlano &colunasPlano(Plano plano)
{
    static const ColunasPlano ger{Plano::Geral, "PLA_GER", "PLA", "ixPlaCon", "ixPlaDes", Geral};
    static const ColunasPlano ana{Plano::Analitico, "PLA_ANA", "ANA", "ixAnaCon", "ixAnaDes", Analitico};
    static const ColunasPlano cus{Plano::CentroCusto, "PLA_CUS", "CUS", "ixCusCon", "ixCusDes", CentroCusto};
    switch (plano) {
    case Plano::Analitico: return ana;
    case Plano::CentroCusto: return cus;
    case Plano::Geral: break;
    }
    return ger;
}

QList<TGridColumn> ColunasGrelha(Plano plano)
{
    QList<TGridColumn> l;
    for (const ColunaPlano &c : colunasPlano(plano).colunas)
        if (c.largura > 0)
            l << coluna(c, c.largura);
    return l;
}

QList<TGridColumn> ColunasGrelha(Plano plano, std::initializer_list<std::pair<const char *, int>> camposLarguras)
{
    const ColunasPlano &p = colunasPlano(plano);
    QList<TGridColumn> l;
    for (const auto &[campo, largura] : camposLarguras)
        if (const ColunaPlano *c = p.coluna(QLatin1String(campo)))
            l << coluna(*c, largura);
    return l;
}

QHash<QString, QString> NomesMapa(Plano plano)
{
    QHash<QString, QString> h;
    for (const ColunaPlano &c : colunasPlano(plano).colunas)
        if (c.nomeMapa)
            h.insert(QString::fromUtf8(c.nomeMapa), QLatin1String(c.campo));
    return h;
}
