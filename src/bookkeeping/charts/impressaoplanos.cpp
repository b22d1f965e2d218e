#include "bookkeeping/charts/impressaoplanos.h"

TPedidoListagem PedidoMapaPlanos(const TOpcoesMapaPlanos &o)
{
    const QString base = QStringLiteral("MapaPlano") + PlanoListagem(o.plano).sufixo;
    const int ordem = o.alfabetica ? 3 : 2;
    TPedidoListagem p;
    p.ficheiroSQL = QStringLiteral("System/SQL/") + base + QStringLiteral(".sql");
    p.modelo = QStringLiteral("System/Reports/") + base + QStringLiteral(".fr3");
    p.mestre = CursorPlano(o.plano);
    p.parametros = {{QStringLiteral("Par_CONTA_I"), ContaInicial(o.contaIni)},
                    {QStringLiteral("Par_CONTA_F"), ContaFinal(o.contaFim)},
                    {QStringLiteral("Par_TIPOS"), o.nivel + 1},
                    {QStringLiteral("Par_ORDEM"), ordem}};
    p.variaveis = {{QStringLiteral("Nivel do Plano"), o.nivel + 1}, {QStringLiteral("Ordem do Plano"), ordem}};
    return p;
}
