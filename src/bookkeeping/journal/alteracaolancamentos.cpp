/*
 * Amends and deletes stored journal lines of PLA_MOV, refusing when the row changed since it was
 * read. Ler keeps every column of the row; executar first runs Permitida, then inside one
 * TTransaction compares the row again, runs the body and commits only when the body succeeds. Each
 * body reverses the line's posted effect through MotorLancamentos before rewriting or deleting
 * rows, and an amendment posts the new line afterwards. Documents left unbalanced are marked by
 * VerificacaoDocumentos instead of refused, and a failure's text says whether the reversal or the
 * amendment was cancelled.
 */
#include "bookkeeping/journal/alteracaolancamentos.h"

#include "bookkeeping/posting/motor_lancamentos.h"
#include "bookkeeping/posting/verificacao_documentos.h"
#include "core/firmas/anotransportado.h"
#include "core/app/routines.h"
#include "platform/db/dberror.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <QHash>

namespace {


// The stored row by MovId: every column, in the table's order.
std::optional<DbValues> lerColunas(TDatabase &db, qint64 movId, QStringList *nomes = nullptr)
{
    // Every column, so the later comparison sees a change to any of them, including columns Ler
    // does not read.
    TStatement q(db, "SELECT * FROM PLA_MOV WHERE MovId = ?1");
    q.bind(1, movId);
    if (!q.step())
        return std::nullopt;
    DbValues v;
    // Names are gathered only when asked for; aindaIgual compares values alone.
    for (int i = 0; i < q.columnCount(); ++i) {
        v << q.value(i);
        if (nomes)
            *nomes << q.columnName(i);
    }
    return v;
}

// A null column gives an invalid QDate; otherwise the text is read as an ISO date.
QDate data(const DbValue &v)
{
    return v.isNull() ? QDate() : QDate::fromString(v.toString(), Qt::ISODate);
}

} // namespace

AlteracaoLancamentos::AlteracaoLancamentos(TDatabase &firma, SessaoFirma &sessao, int maxIntermedias)
    : maxIntermedias(maxIntermedias), firma_(firma), sessao_(sessao)
{
}

std::optional<LinhaGuardada> AlteracaoLancamentos::Ler(qint64 movId)
{
    QStringList nomes;
    const std::optional<DbValues> v = lerColunas(firma_, movId, &nomes);
    if (!v)
        return std::nullopt;
    QHash<QString, DbValue> c;
    // Keys are lower-cased so the lookups below match whatever case the database reports the
    // column names in.
    for (qsizetype i = 0; i < nomes.size(); ++i)
        c.insert(nomes[i].toLower(), v->at(i));
    const auto texto = [&c](const char *n) { return c.value(QString::fromLatin1(n).toLower()).toString(); };
    const auto inteiro = [&c](const char *n) { return c.value(QString::fromLatin1(n).toLower()).toInt64(); };
    LinhaGuardada g;
    g.movId = movId;
    // The whole row is kept for aindaIgual to compare later.
    g.colunas = *v;
    LinhaLancamento &l = g.linha;
    l.conta = texto("MovCon");
    l.analitica = texto("MovAna");
    l.custo = texto("MovCus");
    l.mes = int(inteiro("MovMes"));
    l.dia = int(inteiro("MovDia"));
    l.diario = int(inteiro("MovDiario"));
    l.nint = inteiro("MovNint");
    l.descricao = texto("MovDes");
    l.codigoDescricao = int(inteiro("MovDesCod"));
    l.valor = Montante::fromUnidades(inteiro("MovValor"));
    l.debito = inteiro("MovDeb") != 0;
    l.dataLancamento = data(c.value(QStringLiteral("movdatalan")));
    l.pais = texto("MovPais");
    l.contrib = texto("MovContrib");
    l.dataDocumento = data(c.value(QStringLiteral("movdatadoc")));
    return g;
}

// Checked in order: the period lock, then that the line belongs to the current period mes, then a
// transported next year still to confirm, whose question text comes back with the AnoTransportado
// code.
Resultado<void> AlteracaoLancamentos::Permitida(const LinhaGuardada &aberta, bool emendar) const
{
    if (bloqueado)
        return Erro{CodigoErro::Recusado, TextoPeriodoBloqueado(), {}};
    if (aberta.linha.mes != mes)
        return Erro{CodigoErro::Recusado, TextoSoPeriodoCorrente(emendar), {}};
    if (const std::optional<int> anoSeguinte = anotransportado::PorConfirmar(firma_, sessao_))
        return Erro{CodigoErro::AnoTransportado, anotransportado::Pergunta(*anoSeguinte), {}};
    return {};
}

Resultado<void> AlteracaoLancamentos::aindaIgual(const LinhaGuardada &aberta)
{
    // Read again inside the transaction, so the comparison and the change see the same row.
    const std::optional<DbValues> agora = lerColunas(firma_, aberta.movId);
    if (!agora)
        return Erro{CodigoErro::RegistoApagado, QStringLiteral("O registo foi apagado por outro utilizador."), {}};
    // Any column that differs counts as modified, shown or not.
    if (*agora != aberta.colunas)
        return Erro{CodigoErro::RegistoAlterado, QStringLiteral("O registo foi modificado por outro utilizador."), {}};
    return {};
}

Resultado<void> AlteracaoLancamentos::anular(const LinhaLancamento &linha)
{
    // The line's own movement posted with reverter set, which takes its amount back out.
    return MotorLancamentos(firma_, maxIntermedias).IntegrarMovimento(MovimentoDe(linha), {.reverter = true}, descricaoAbertaAutomaticamente());
}

Resultado<void> AlteracaoLancamentos::executar(const LinhaGuardada &aberta, bool emendar,
                                               const std::function<Resultado<void>(bool *)> &corpo)
{
    if (Resultado<void> p = Permitida(aberta, emendar); !p)
        return p;
    Erro erro;
    // Stays true until the body has finished the reversal, so the failure text can say which step
    // was cancelled.
    bool naAnulacao = true;
    try {
        TTransaction t(firma_);
        // Returning here leaves the transaction without commit.
        if (Resultado<void> igual = aindaIgual(aberta); !igual)
            return igual;
        const Resultado<void> feito = corpo(&naAnulacao);
        if (feito) {
            t.commit();
            return {};
        }
        erro = feito.erro();
    } catch (const EAbort &) {
        // Abandoned on purpose by whoever raised it: nothing more to tell.
        return Erro{CodigoErro::Abandonado, {}, {}};
    } catch (const std::exception &e) {
        // A locked file keeps its own code and text; any other exception becomes Falha.
        erro = ErroDe(e);
        // Another workstation holds the file: nothing was written, and it may be tried again.
        if (erro.codigo == CodigoErro::FicheiroBloqueado)
            return erro;
        erro.codigo = CodigoErro::Falha;
    }
    // A deletion always gets the reversal text; an amendment gets it only when it failed before
    // its reversal was done, and the amendment text afterwards.
    erro.texto = !emendar || naAnulacao ? TextoAnulacaoCancelada(erro.texto, !emendar) : TextoEmendaCancelada(erro.texto);
    return erro;
}

Resultado<void> AlteracaoLancamentos::Emendar(const LinhaGuardada &aberta, const LinhaLancamento &nova)
{
    LinhaLancamento l = nova;
    // The new line is always put in the current period, whatever period it came with.
    l.mes = mes;
    return executar(aberta, true, [&](bool *naAnulacao) {
        if (Resultado<void> anulada = anular(aberta.linha); !anulada)
            return anulada;
        *naAnulacao = false;
        // The description code and the error flag are reset, and MovTipo is "1" for a debit and
        // "2" for a credit.
        TStatement u(firma_, "UPDATE PLA_MOV SET MovCon = ?1, MovAna = ?2, MovCus = ?3, MovMes = ?4, MovDia = ?5, "
                             "MovDiario = ?6, MovNint = ?7, MovDes = ?8, MovDesCod = 0, MovValor = ?9, MovDeb = ?10, "
                             "MovTipo = ?11, MovErro = 0, MovDataLan = ?12, MovPais = ?13, MovContrib = ?14, "
                             "MovFullNIF = ?15, MovDataDoc = ?16 WHERE MovId = ?17");
        u.bind(1, l.conta).bind(2, l.analitica).bind(3, l.custo).bind(4, l.mes).bind(5, l.dia).bind(6, l.diario);
        u.bind(7, l.nint).bind(8, l.descricao).bind(9, l.valor).bind(10, l.debito);
        u.bind(11, QString(l.debito ? QStringLiteral("1") : QStringLiteral("2")));
        u.bind(12, l.dataLancamento).bind(13, l.pais).bind(14, l.contrib);
        // The full tax number is the country followed by the contributor number in upper case,
        // letters and digits only.
        u.bind(15, QString(l.pais + UpperAlphaNum(l.contrib)));
        // A cleared document date is no date at all, not a date that reads as none.
        u.bind(16, l.dataDocumento.isValid() && l.dataDocumento.year() > 1999 ? DbValue(l.dataDocumento) : DbValue());
        u.bind(17, aberta.movId);
        u.execute();
        Resultado<void> lancada =
            MotorLancamentos(firma_, maxIntermedias).IntegrarMovimento(MovimentoDe(l), {}, descricaoAbertaAutomaticamente());
        if (lancada)
            // A two-line correction passes through an unbalanced document: marked, not refused.
            VerificacaoDocumentos(firma_).verificarDocumentos({{aberta.linha.mes, aberta.linha.nint}, {l.mes, l.nint}});
        return lancada;
    });
}

Resultado<void> AlteracaoLancamentos::ApagarLinha(const LinhaGuardada &aberta)
{
    return executar(aberta, false, [&](bool *) {
        Resultado<void> anulada = anular(aberta.linha);
        if (!anulada)
            return anulada;
        // The row goes only after its reversal succeeded.
        TStatement(firma_, "DELETE FROM PLA_MOV WHERE MovId = ?1").bind(1, aberta.movId).execute();
        // What is left of the document is judged now, not at the next whole-file check.
        VerificacaoDocumentos(firma_).verificarDocumento(aberta.linha.mes, aberta.linha.nint);
        return anulada;
    });
}

Resultado<void> AlteracaoLancamentos::ApagarDocumento(const LinhaGuardada &aberta)
{
    return executar(aberta, false, [&](bool *) {
        // The lines are read in full first; the scope ends the query before the reversals write.
        QList<LinhaLancamento> linhas;
        {
            TStatement q(firma_, "SELECT MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV "
                                 "WHERE MovMes = ?1 AND MovNint = ?2 ORDER BY MovId");
            q.bind(1, aberta.linha.mes).bind(2, aberta.linha.nint);
            while (q.step()) {
                LinhaLancamento l;
                l.conta = q.toText(0);
                l.analitica = q.toText(1);
                l.custo = q.toText(2);
                l.mes = int(q.toInt64(3));
                l.debito = q.toInt64(4) != 0;
                l.valor = Montante::fromUnidades(q.toInt64(5));
                linhas << l;
            }
        }
        // The first reversal that fails stops the deletion and cancels the transaction.
        for (const LinhaLancamento &l : std::as_const(linhas))
            if (Resultado<void> anulada = anular(l); !anulada)
                return anulada;
        TStatement(firma_, "DELETE FROM PLA_MOV WHERE MovMes = ?1 AND MovNint = ?2")
            .bind(1, aberta.linha.mes)
            .bind(2, aberta.linha.nint)
            .execute();
        return Resultado<void>();
    });
}
