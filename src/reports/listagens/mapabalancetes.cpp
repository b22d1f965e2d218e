#include "reports/listagens/mapabalancetes.h"

#include "core/app/periodos.h"
#include "platform/report/expression.h"

QStringList ItensMesBalancete()
{
    QStringList itens;
    for (int p = 0; p <= 12; ++p)
        itens << NomePeriodo(p);
    itens << QStringLiteral("Regularizações (mês 13)") << QStringLiteral("Encerramento (mês 14)")
          << QStringLiteral("Antes do Fecho (mês 13)") << QStringLiteral("Depois do Fecho (mês 14)");
    return itens;
}

int PeriodoDoItemBalancete(int item)
{
    return item == 15 ? 13 : item == 16 ? 14 : item;
}

TPedidoListagem PedidoBalancete(const TOpcoesBalancete &o)
{
    using report::quotedLiteral;
    const TPlanoListagem plano = PlanoListagem(o.plano);
    const QString base = QStringLiteral("MapaBalancete") + plano.sufixo;
    static const QString titulos[] = {QStringLiteral("Balancete do Razão - "), QStringLiteral("Balancete Intermédio - "),
                                      QStringLiteral("Balancete Intermédio - "), QStringLiteral("Balancete Analítico - ")};
    TPedidoListagem p;
    p.ficheiroSQL = QStringLiteral("System/SQL/") + base + QStringLiteral(".sql");
    p.modelo = QStringLiteral("System/Reports/") + base + QStringLiteral(".fr3");
    p.mestre = CursorPlano(o.plano);
    p.parametros = {{QStringLiteral("Par_CONTA_I"), ContaInicial(o.contaIni)},
                    {QStringLiteral("Par_CONTA_F"), ContaFinal(o.contaFim)},
                    {QStringLiteral("Par_TIPOS"), o.nivel + 1},
                    {QStringLiteral("Par_MES"), PeriodoDoItemBalancete(o.mesItem)}};
    p.variaveis = {{QStringLiteral("Nivel do Plano"), o.nivel + 1},
                   {QStringLiteral("Saldos Acumulados"), o.saldos + 1},
                   {QStringLiteral("Usar Razão para soma"), o.somaRazao ? 2 : 1},
                   {QStringLiteral("Titulo do Mapa"), quotedLiteral(titulos[qBound(0, o.nivel, 3)] + plano.nome)},
                   {QStringLiteral("Mes do Mapa"),
                    quotedLiteral(NomePeriodo(o.mesItem) + QStringLiteral(" / ") + QString::number(o.ano))},
                   {QStringLiteral("Fontes pequenas"), o.fontesPequenas},
                   {QStringLiteral("Pagina infinita"), o.paginaInfinita}};
    return p;
}
