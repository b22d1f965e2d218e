#include "reports/listagens/mapaextractos.h"

#include "core/app/periodos.h"
#include "platform/report/expression.h"
#include "platform/report/reportmodel.h"

#include <utility>

QStringList ItensMesExtracto()
{
    QStringList itens{QStringLiteral("ANUAL"), QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"),
                      QStringLiteral("3º Trimestre"), QStringLiteral("4º Trimestre")};
    for (int p = 0; p <= 12; ++p)
        itens << NomePeriodo(p);
    itens << QStringLiteral("Regularizações (mês 13)") << QStringLiteral("Encerramento (mês 14)")
          << QStringLiteral("Antes do Fecho (mês 13)") << QStringLiteral("Depois do Fecho (mês 14)");
    return itens;
}

std::pair<int, int> PeriodosDoItemExtracto(int item)
{
    if (item <= 0)
        return {0, 14};
    if (item <= 4)
        return {item * 3 - 2, item * 3};
    const int periodo = item - 5;
    const int real = periodo == 15 ? 13 : periodo == 16 ? 14 : periodo;
    return {real, real};
}

QString LegendaContaOrigem(int plano)
{
    return plano == 0 ? QStringLiteral("Imprimir a conta Analítica e Custo") : QStringLiteral("Imprimir a conta origem");
}

TPedidoListagem PedidoExtracto(const TOpcoesExtracto &o)
{
    using report::quotedLiteral;
    const TPlanoListagem plano = PlanoListagem(o.plano);
    const QString base = QStringLiteral("MapaExtracto") + plano.sufixo;
    const auto [primeiro, ultimo] = PeriodosDoItemExtracto(o.mesItem);
    const QString nomeMes = o.mesItem <= 4 ? ItensMesExtracto().value(qMax(0, o.mesItem)) : NomePeriodo(o.mesItem - 5);
    TPedidoListagem p;
    p.ficheiroSQL = QStringLiteral("System/SQL/") + base + (o.soMes ? QStringLiteral("Todos.sql") : QStringLiteral(".sql"));
    p.modelo = QStringLiteral("System/Reports/") + base + QStringLiteral(".fr3");
    p.esperar = true;
    p.detalhe = CursorSelPlano(o.plano);
    p.mestre = CursorPlano(o.plano);
    p.parametros = {{QStringLiteral("Par_CONTA_I"), ContaInicial(o.contaIni)},
                    {QStringLiteral("Par_CONTA_F"), ContaFinal(o.contaFim)},
                    {QStringLiteral("Par_MES_I"), primeiro},
                    {QStringLiteral("Par_MES_F"), ultimo},
                    {QStringLiteral("Par_CONTA_ORIGEM"), o.contaOrigem}};
    if (o.umaPagina)
        p.ajustarModelo = [](report::Report &r) {
            if (report::Band *b = r.band(QStringLiteral("Conta")))
                b->startNewPage = true;
        };
    p.variaveis = {{QStringLiteral("Titulo do Mapa"), quotedLiteral(QStringLiteral("Extractos de Conta - ") + plano.nome)},
                   {QStringLiteral("Mes do Mapa"), quotedLiteral(nomeMes + QStringLiteral(" / ") + QString::number(o.ano))},
                   {QStringLiteral("Uma conta por pagina"), o.umaPagina},
                   {QStringLiteral("Titulo so na primeira pagina"), o.tituloSoPrimeiraPagina}};
    return p;
}
