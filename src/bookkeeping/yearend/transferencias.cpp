/*
 * Closes the result accounts of the company database into their group targets. verificarDestinos
 * checks the target of every ticked group before anything is written. transferir reads every chart
 * row in code order, keeps the movement accounts of ticked groups whose balance is not zero, and
 * posts each as a source and target pair through EscritorLinhas in its own transaction, counting
 * committed and failed pairs. Executar runs the two steps and turns any exception that escapes
 * them into a Falha. Notes are optional: nota does nothing when none were set.
 */
#include "bookkeeping/yearend/transferencias.h"

#include "bookkeeping/posting/escritor_linhas.h"
#include "bookkeeping/posting/somas_periodo.h"
#include "core/app/routines.h"
#include "core/app/tipoconta.h"
#include "platform/db/db.h"
#include "platform/sys/progresso.h"

#include <vector>

int TransferenciasFimDeAno::GrupoDaConta(Janela j, const QString &codigo)
{
    // For 818 the first three characters decide. For example "8150" gives "815" and group 0, while
    // "81" is too short and "818" is out of range, so both give -1.
    if (j == Para818) {
        const QString p = codigo.left(3);
        return p.size() == 3 && p >= QLatin1String("811") && p <= QLatin1String("817") ? 0 : -1;
    }
    // For 811 the first two characters decide, compared as text. For example "6211" gives group 0,
    // "681" gives 1, "792" gives 2, and "60" or "7" give -1.
    const QString p = codigo.left(2);
    if (p.size() < 2)
        return -1;
    if ((p >= QLatin1String("61") && p <= QLatin1String("67")) || (p >= QLatin1String("71") && p <= QLatin1String("77")))
        return 0;
    if (p == QLatin1String("68") || p == QLatin1String("78"))
        return 1;
    if (p == QLatin1String("69") || p == QLatin1String("79"))
        return 2;
    return -1;
}

Resultado<void> TransferenciasFimDeAno::verificarDestinos(const Pedido &p)
{
    // Only ticked groups are checked; value(g) gives false for a missing entry, so a short grupos
    // list counts as unticked.
    for (int g = 0; g < NumeroGrupos(p.janela); ++g) {
        if (!p.grupos.value(g))
            continue;
        const QString conta = p.destinos.value(g).trimmed();
        const auto recusa = [g](const QString &texto) { return Erro{CodigoErro::Recusado, texto, CampoDestino(g)}; };
        // The target must exist in PLA_GER, must be a movement account by its PlaTip, and must not
        // fall into a ticked group of this window. For example, with the 68/78 group ticked, a
        // target "681" is refused because it would itself be closed.
        TStatement st(db_, QByteArrayLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = ?"));
        st.bind(1, conta);
        // An empty target is refused without stepping the statement.
        if (conta.isEmpty() || !st.step())
            return recusa(QStringLiteral("A conta ") + conta + QStringLiteral(" não existe"));
        if (!ContaMovimento(st.toText(0)))
            return recusa(QStringLiteral("A conta ") + conta + QStringLiteral(" não é de movimento"));
        // Posting into an account that is itself moved would leave a balance behind.
        const int grupo = GrupoDaConta(p.janela, conta);
        if (grupo >= 0 && p.grupos.value(grupo))
            return recusa(QStringLiteral("A conta ") + conta + QStringLiteral(" é uma das contas a transferir e não pode receber as transferências"));
    }
    // The journal is checked only after all targets, so a bad target is reported first; the
    // journal refusal names no field.
    if (p.diario < 0)
        return Erro{CodigoErro::Recusado, SemDiariosTexto(), {}};
    return {};
}

Resultado<TransferenciasFimDeAno::Contagem> TransferenciasFimDeAno::Executar(const Pedido &p)
{
    try {
        // Database errors of a single pair are caught inside transferir, so only errors outside
        // the pairs reach the catch here.
        if (Resultado<void> destinos = verificarDestinos(p); !destinos)
            return destinos.erro();
        return transferir(p);
    } catch (const std::exception &e) {
        return Erro{CodigoErro::Falha, QString::fromUtf8(e.what()), {}};
    }
}

TransferenciasFimDeAno::Contagem TransferenciasFimDeAno::transferir(const Pedido &p)
{
    Contagem r;

    nota(p.janela == Para811 ? QStringLiteral("TRANSFERÊNCIA DE MOVIMENTOS PARA A CLASSE 8 ...")
                             : QStringLiteral("TRANSFERÊNCIA DE MOVIMENTOS PARA A CONTA 818 ..."));
    nota(QString());

    struct Saldo {
        QString conta;
        int grupo;
        Montante saldo;
    };
    // Every balance is collected, and the query closed, before the first pair is written.
    std::vector<Saldo> saldos;
    qint64 linhas = 0;
    {
        TQuery q(&db_);
        q.setSQL(QStringLiteral("SELECT * FROM PLA_GER ORDER BY PlaCon"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // linhas counts every chart row, movement account or not, and is the bar's total. The
            // bar moves one step per pair and jumps to linhas at the end.
            ++linhas;
            if (!ContaMovimento(q.fieldByName(QStringLiteral("PlaTip")).asString()))
                continue;
            const QString conta = q.fieldByName(QStringLiteral("PlaCon")).asString();
            const int grupo = GrupoDaConta(p.janela, conta);
            if (grupo < 0 || !p.grupos.value(grupo))
                continue;
            // The balance is debits minus credits over periods 0 to 14; accounts with a zero
            // balance are skipped.
            const Montante s = GetDebitosGer(q, 0, 14) - GetCreditosGer(q, 0, 14);
            if (!s.isZero())
                saldos.push_back({conta, grupo, s});
        }
    }

    TrabalhoMostrado barra(barra_, QString(), linhas);
    EscritorLinhas escritor(db_, p.maxIntermedias);
    const QString agora = GetDateTimeISO();
    int feitos = 0;
    for (const Saldo &s : saldos) {
        const QString destino = p.destinos.value(s.grupo).trimmed();
        // Credits at least the debits: the source is debited to close it.
        const bool debitaOrigem = s.saldo.unidades() < 0;
        LinhaLancamento origem;
        origem.conta = s.conta;
        origem.mes = p.mes;
        // Every pair goes on day 31 of p.mes, with the same journal and document number.
        origem.dia = 31;
        origem.diario = p.diario;
        origem.nint = p.numero;
        origem.descricao = QStringLiteral("Transferência para a ") + destino;
        origem.valor = s.saldo.abs();
        origem.debito = debitaOrigem;
        origem.dataLancamento = p.dataLan;
        origem.sysDate = agora;
        // The target line copies the source, changing only the account, description and side, so
        // both lines carry the same value and the pair balances.
        LinhaLancamento alvo = origem;
        alvo.conta = destino;
        alvo.descricao = QStringLiteral("Transferência da ") + s.conta;
        alvo.debito = !debitaOrigem;

        QString erro;
        try {
            // Each pair has its own transaction, committed only when Gravar succeeds; otherwise it
            // goes out of scope uncommitted and the error text is kept.
            TTransaction t(db_);
            if (const Resultado<void> m = escritor.Gravar({origem, alvo}); m)
                t.commit();
            else
                erro = m.erro().texto;
        } catch (const EDatabaseError &e) {
            erro = e.message();
        } catch (const std::exception &e) {
            erro = QString::fromUtf8(e.what());
        }
        // An empty error text is the test for a committed pair.
        if (erro.isEmpty()) {
            ++r.pares;
            nota(NotaSaldoMovido(s.conta, origem.valor, !debitaOrigem, destino));
        } else {
            ++r.falhados;
            nota(QStringLiteral("  ERRO na transferência da conta ") + s.conta);
            nota(QStringLiteral("     ") + erro);
        }
        barra.posicionar(++feitos);
    }
    barra.posicionar(linhas);
    // The closing note says either that nothing needed moving or how many pairs were committed and
    // how many failed.
    if (saldos.empty())
        nota(QStringLiteral("Não há saldos a transferir: as contas escolhidas estão saldadas."));
    else
        nota(QStringLiteral("%1 conta(s) transferida(s), %2 com erro.").arg(r.pares).arg(r.falhados));
    return r;
}
