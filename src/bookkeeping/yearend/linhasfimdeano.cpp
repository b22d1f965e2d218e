/*
 * Stateless helpers for the year-end operations. One query reads the journal list from the common
 * database and another function picks the default journal from it. The rest are fixed texts: the
 * no-journal refusal, one notes line for a moved balance, and the hint for the next step.
 */
#include "bookkeeping/yearend/linhasfimdeano.h"

#include "platform/db/db.h"

QList<DiarioFimDeAno> DiariosFimDeAno(TDatabase &comum)
{
    QList<DiarioFimDeAno> r;
    TStatement st(comum, QByteArrayLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
    while (st.step())
        r.append({int(st.toInt64(0)), st.toText(1)});
    return r;
}

// Code 30 wins wherever it is in the list. For example, {10, 30} gives 30, {10, 20} gives 10, and
// an empty list gives -1.
int DiarioPorOmissao(const QList<DiarioFimDeAno> &diarios)
{
    for (const DiarioFimDeAno &d : diarios)
        if (d.codigo == 30)
            return 30;
    return diarios.isEmpty() ? -1 : diarios.first().codigo;
}

QString SemDiariosTexto()
{
    return QStringLiteral("Não existe nenhum diário na tabela de diários.\r\n\r\n"
                          "Crie primeiro um diário para os movimentos de fim de ano.");
}

QString NotaSaldoMovido(const QString &conta, Montante valor, bool devedor, const QString &destino)
{
    // A single multi-argument arg fills %1 to %4 in one pass, so a '%' inside an account code is
    // not substituted again. For example, conta "6211" with destino "811" gives "  6211 -> 811
    // …"; with an empty destino it gives "  6211  …".
    return QStringLiteral("  %1%2  %3 (saldo %4)")
        .arg(conta, destino.isEmpty() ? QString() : QStringLiteral(" -> ") + destino, valor.toDisplayString(),
             devedor ? QStringLiteral("devedor") : QStringLiteral("credor"));
}

QString PassoSeguinte(PassoFimDeAno feito, int ano, bool anoSeguinteAberto, bool comErros)
{
    const QString p = QStringLiteral("Passo seguinte: ");
    // Errors come before the step: any step with comErros asks for the same step to be repeated.
    if (comErros)
        return p + QStringLiteral("corrija os erros indicados nas notas e repita esta operação.");
    switch (feito) {
    case PassoFimDeAno::Transferencias811:
        return p + QStringLiteral("Fim de ano » Transferências das contas 811 a 817 para a 818.");
    case PassoFimDeAno::Transferencias818:
        return p
            + (anoSeguinteAberto ? QStringLiteral("Fim de ano » Transferência de Saldos para o ano seguinte.")
                                 : QStringLiteral("Fim de ano » Abertura do novo Ano."));
    case PassoFimDeAno::Abertura:
        // The opening moved to the new year; the balances are carried from the year that ends.
        return p
            + QStringLiteral("seleccione de novo o ano %1 e faça Fim de ano » Transferência de Saldos para o ano seguinte.")
                  .arg(ano);
    // Saldos falls through to the final return, which points one year ahead: ano 2023 gives
    // "seleccione o ano 2024".
    case PassoFimDeAno::Saldos:
        break;
    }
    return p + QStringLiteral("seleccione o ano %1 na Selecção de firmas para trabalhar no novo ano.").arg(ano + 1);
}
