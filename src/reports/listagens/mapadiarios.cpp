#include "reports/listagens/mapadiarios.h"

#include "core/app/periodos.h"
#include "platform/report/expression.h"

TDatasDiario SeleccaoRapidaDiario(int item, int periodoCorrente)
{
    if (item == 1)
        return {1, 0, 31, 14};
    return {1, periodoCorrente, UltimoDiaPeriodo(periodoCorrente), periodoCorrente};
}

TPedidoListagem PedidoDiario(const TOpcoesDiario &o)
{
    using report::quotedLiteral;
    const TPlanoListagem plano = PlanoListagem(o.plano);
    const bool todos = o.diario == 0;
    const int ordem = o.ordem == 1 ? 4 : o.ordem == 2 ? 5 : 6 + qBound(0, o.plano, 2);
    const auto data = [&](int dia, int mes) {
        return QStringLiteral("%1/%2/%3").arg(dia, 2, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0')).arg(o.ano, 4, 10, QLatin1Char('0'));
    };
    TPedidoListagem p;
    p.ficheiroSQL = QStringLiteral("System/SQL/MapaDiario") + plano.sufixo + QStringLiteral(".sql");
    p.modelo = QStringLiteral("System/Reports/MapaDiario.fr3");
    p.duasPassagens = true;
    p.mestre = CursorPlano(o.plano);
    p.parametros = {{QStringLiteral("Par_DIARIO_I"), todos ? 0 : o.diario},
                    {QStringLiteral("Par_DIARIO_F"), todos ? 9999 : o.diario},
                    {QStringLiteral("Par_MES_DIA_I"), o.mesIni * 100 + o.diaIni},
                    {QStringLiteral("Par_MES_DIA_F"), o.mesFim * 100 + o.diaFim},
                    {QStringLiteral("Par_CONTA_I"), ContaInicial(o.contaIni)},
                    {QStringLiteral("Par_CONTA_F"), ContaFinal(o.contaFim)},
                    {QStringLiteral("Par_NINT_I"), o.nintIni},
                    {QStringLiteral("Par_NINT_F"), o.nintFim == 0 ? qint64(9999999999) : o.nintFim},
                    {QStringLiteral("Par_ORDEM"), ordem}};
    const QString diario = todos ? QStringLiteral("Diário GERAL de ")
                                 : QStringLiteral("Diário de ") + o.diarioNome + QStringLiteral(" de ");
    p.variaveis = {{QStringLiteral("Titulo do Mapa 1"), quotedLiteral(QStringLiteral("Diário de Movimentos - ") + plano.nome)},
                   {QStringLiteral("Titulo do Mapa 2"),
                    quotedLiteral(diario + data(o.diaIni, o.mesIni) + QStringLiteral(" a ") + data(o.diaFim, o.mesFim))},
                   {QStringLiteral("Ordem"), ordem},
                   {QStringLiteral("Pagina infinita"), o.paginaInfinita}};
    return p;
}
