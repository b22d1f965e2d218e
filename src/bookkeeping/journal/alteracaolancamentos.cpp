#include "bookkeeping/journal/alteracaolancamentos.h"

#include "bookkeeping/posting/motor_lancamentos.h"
#include "bookkeeping/posting/verificacao_documentos.h"
#include "core/firmas/anotransportado.h"
#include "core/app/msgdlg.h"
#include "core/app/routines.h"
#include "platform/db/dberror.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <QHash>

namespace {

const QString AvisoBloqueado = QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.");

QString textoDe(const std::exception &e)
{
    const QString t = QString::fromUtf8(e.what());
    return t.isEmpty() ? QStringLiteral("Erro desconhecido") : t;
}

// The stored row by MovId: every column, in the table's order.
std::optional<DbValues> lerColunas(TDatabase &db, qint64 movId, QStringList *nomes = nullptr)
{
    TStatement q(db, "SELECT * FROM PLA_MOV WHERE MovId = ?1");
    q.bind(1, movId);
    if (!q.step())
        return std::nullopt;
    DbValues v;
    for (int i = 0; i < q.columnCount(); ++i) {
        v << q.value(i);
        if (nomes)
            *nomes << q.columnName(i);
    }
    return v;
}

QDate data(const DbValue &v)
{
    return v.isNull() ? QDate() : QDate::fromString(v.toString(), Qt::ISODate);
}

} // namespace

AlteracaoLancamentos::AlteracaoLancamentos(TDatabase &firma, int maxIntermedias)
    : maxIntermedias(maxIntermedias), firma_(firma)
{
}

std::optional<LinhaGuardada> AlteracaoLancamentos::Ler(qint64 movId)
{
    QStringList nomes;
    const std::optional<DbValues> v = lerColunas(firma_, movId, &nomes);
    if (!v)
        return std::nullopt;
    QHash<QString, DbValue> c;
    for (qsizetype i = 0; i < nomes.size(); ++i)
        c.insert(nomes[i].toLower(), v->at(i));
    const auto texto = [&c](const char *n) { return c.value(QString::fromLatin1(n).toLower()).toString(); };
    const auto inteiro = [&c](const char *n) { return c.value(QString::fromLatin1(n).toLower()).toInt64(); };
    LinhaGuardada g;
    g.movId = movId;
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

bool AlteracaoLancamentos::Permitida(const LinhaGuardada &aberta, bool emendar) const
{
    if (bloqueado) {
        MsgDlg(AvisoBloqueado, mtWarning, mbOK);
        return false;
    }
    if (aberta.linha.mes != mes) {
        MsgDlg(emendar ? QStringLiteral("Só pode emendar movimentos dos mês corrente.")
                       : QStringLiteral("Só pode apagar movimentos dos mês corrente."),
               mtWarning, mbOK);
        return false;
    }
    return anotransportado::ConfirmarAlteracao(firma_);
}

bool AlteracaoLancamentos::aindaIgual(const LinhaGuardada &aberta, bool emendar, std::optional<EDatabaseError> *erro)
{
    const std::optional<DbValues> agora = lerColunas(firma_, aberta.movId);
    if (!agora)
        erro->emplace(emendar ? dbeEditDeleted : dbeDeleteDeleted,
                      QStringLiteral("O registo foi apagado por outro utilizador."));
    else if (*agora != aberta.colunas)
        erro->emplace(emendar ? dbeEditChanged : dbeDeleteChanged,
                      QStringLiteral("O registo foi modificado por outro utilizador."));
    return !erro->has_value();
}

void AlteracaoLancamentos::avisarDesactualizada(const EDatabaseError &e) const
{
    if (desactualizada)
        desactualizada(e);
    else
        MsgDlg(e.message(), mtWarning, mbOK);
}

QString AlteracaoLancamentos::anular(const LinhaLancamento &linha)
{
    return MotorLancamentos(firma_, maxIntermedias).IntegrarMovimento(MovimentoDe(linha), {.reverter = true}, AbertoAutomaticamente);
}

AlteracaoLancamentos::Resultado AlteracaoLancamentos::executar(const LinhaGuardada &aberta, bool emendar,
                                                              const std::function<QString(bool *)> &corpo)
{
    if (!Permitida(aberta, emendar))
        return Resultado::Recusado;
    std::optional<EDatabaseError> desactualizadaErro;
    QString erro;
    bool naAnulacao = true;
    try {
        TTransaction t(firma_);
        if (!aindaIgual(aberta, emendar, &desactualizadaErro))
            throw EAbort();
        erro = corpo(&naAnulacao);
        if (erro.isEmpty()) {
            t.commit();
            return Resultado::Feito;
        }
    } catch (const EAbort &) {
        // Chosen on purpose (a stale line, or abandoned by whoever raised it): told below, or not at all.
        if (!desactualizadaErro)
            return Resultado::Cancelado;
    } catch (const std::exception &e) {
        erro = textoDe(e);
    }
    if (desactualizadaErro) {
        avisarDesactualizada(*desactualizadaErro);
        return Resultado::Desactualizada;
    }
    MsgDlg(!emendar || naAnulacao ? TextoAnulacaoCancelada(erro, !emendar) : TextoEmendaCancelada(erro), mtError, mbOK);
    return Resultado::Cancelado;
}

AlteracaoLancamentos::Resultado AlteracaoLancamentos::Emendar(const LinhaGuardada &aberta, const LinhaLancamento &nova)
{
    LinhaLancamento l = nova;
    l.mes = mes;
    return executar(aberta, true, [&](bool *naAnulacao) {
        QString erro = anular(aberta.linha);
        if (!erro.isEmpty())
            return erro;
        *naAnulacao = false;
        TStatement u(firma_, "UPDATE PLA_MOV SET MovCon = ?1, MovAna = ?2, MovCus = ?3, MovMes = ?4, MovDia = ?5, "
                             "MovDiario = ?6, MovNint = ?7, MovDes = ?8, MovDesCod = 0, MovValor = ?9, MovDeb = ?10, "
                             "MovTipo = ?11, MovErro = 0, MovDataLan = ?12, MovPais = ?13, MovContrib = ?14, "
                             "MovFullNIF = ?15, MovDataDoc = ?16 WHERE MovId = ?17");
        u.bind(1, l.conta).bind(2, l.analitica).bind(3, l.custo).bind(4, l.mes).bind(5, l.dia).bind(6, l.diario);
        u.bind(7, l.nint).bind(8, l.descricao).bind(9, l.valor).bind(10, l.debito);
        u.bind(11, QString(l.debito ? QStringLiteral("1") : QStringLiteral("2")));
        u.bind(12, l.dataLancamento).bind(13, l.pais).bind(14, l.contrib);
        u.bind(15, QString(l.pais + UpperAlphaNum(l.contrib)));
        // A cleared document date is no date at all, not a date that reads as none.
        u.bind(16, l.dataDocumento.isValid() && l.dataDocumento.year() > 1999 ? DbValue(l.dataDocumento) : DbValue());
        u.bind(17, aberta.movId);
        u.execute();
        erro = MotorLancamentos(firma_, maxIntermedias).IntegrarMovimento(MovimentoDe(l), {}, AbertoAutomaticamente);
        if (erro.isEmpty())
            // A two-line correction passes through an unbalanced document: marked, not refused.
            VerificacaoDocumentos(firma_).verificarDocumentos({{aberta.linha.mes, aberta.linha.nint}, {l.mes, l.nint}});
        return erro;
    });
}

AlteracaoLancamentos::Resultado AlteracaoLancamentos::ApagarLinha(const LinhaGuardada &aberta)
{
    return executar(aberta, false, [&](bool *) {
        const QString erro = anular(aberta.linha);
        if (!erro.isEmpty())
            return erro;
        TStatement(firma_, "DELETE FROM PLA_MOV WHERE MovId = ?1").bind(1, aberta.movId).execute();
        // What is left of the document is judged now, not at the next whole-file check.
        VerificacaoDocumentos(firma_).verificarDocumento(aberta.linha.mes, aberta.linha.nint);
        return erro;
    });
}

AlteracaoLancamentos::Resultado AlteracaoLancamentos::ApagarDocumento(const LinhaGuardada &aberta)
{
    return executar(aberta, false, [&](bool *) {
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
        for (const LinhaLancamento &l : std::as_const(linhas))
            if (QString erro = anular(l); !erro.isEmpty())
                return erro;
        TStatement(firma_, "DELETE FROM PLA_MOV WHERE MovMes = ?1 AND MovNint = ?2")
            .bind(1, aberta.linha.mes)
            .bind(2, aberta.linha.nint)
            .execute();
        return QString();
    });
}
