#include "reports/listagens/mapaexploracao.h"

#include "platform/report/expression.h"

int ItemMesExploracao(int periodoCorrente)
{
    return qBound(1, periodoCorrente, 12) - 1;
}

void AlternarContaExploracao(std::array<bool, 8> &usar, int conta, bool marcada)
{
    const bool usa31 = conta == 31 ? marcada : !marcada;
    usar[0] = usa31;
    usar[7] = !usa31;
    for (size_t i = 1; i <= 6; ++i)
        usar[i] = usa31;
}

TPedidoListagem PedidoExploracao(const TOpcoesExploracao &o)
{
    using report::quotedLiteral;
    const int mes = qBound(0, o.mesItem, 11) + 1;
    TPedidoListagem p;
    p.ficheiroSQL = o.milhares ? QStringLiteral("System/SQL/MapaExploracaoMilhares.sql")
                               : QStringLiteral("System/SQL/MapaExploracao.sql");
    p.modelo = QStringLiteral("System/Reports/MapaExploracao.fr3");
    p.mestre = CursorPlano(0);
    p.parametros = {{QStringLiteral("Par_MesLim"), mes}};
    p.variaveis = {{QStringLiteral("Titulo do Mapa"), quotedLiteral(QStringLiteral("Mapa de Exploração"))},
                   {QStringLiteral("Mes do Mapa"), quotedLiteral(QString::number(o.ano))},
                   {QStringLiteral("MesLimite"), mes}};
    for (size_t i = 0; i < ContasExploracao.size(); ++i)
        p.variaveis.append({QStringLiteral("Usar %1").arg(ContasExploracao[i]), o.usar[i]});
    p.variaveis.append({QStringLiteral("InverterSinal"), o.inverter});
    p.variaveis.append({QStringLiteral("ValoresEmMilhares"), o.milhares});
    p.variaveis.append({QStringLiteral("Angola"), false});
    return p;
}
