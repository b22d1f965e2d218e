/*
 * Writes typed journal lines and their automatic counterparts into the company database, and
 * answers the look-ups the typing needs (accounts, entry-type codes, next number, document state).
 * Each write runs in its own transaction and is posted by EscritorLinhas. A database exception
 * becomes an Erro, and a locked file is always told apart as FicheiroBloqueado with the same text.
 * Entry-type codes are read from the common database and everything else from the company's. The
 * file also splits a value into base and VAT and builds the texts of the cancelled-operation
 * boxes.
 */
#include "bookkeeping/journal/gravacaolancamentos.h"

#include "bookkeeping/posting/escritor_linhas.h"
#include "core/app/routines.h"
#include "core/data/saldodocumento.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

namespace {

// a / b rounded half away from zero, without overflow for any amount.
int64_t dividirArredondado(__int128 a, __int128 b)
{
    // Traced for a = 7, b = 2: q = 3 and r = 1, and since 2 >= 2 the result rounds to 4. For a =
    // -7, b = 2: q = -3 and r = -1, the signs differ, so the result is -4. For a = 5, b = 3: r =
    // 2, 4 >= 3, so 1.67 becomes 2.
    const __int128 q = a / b, r = a % b;
    if (2 * (r < 0 ? -r : r) >= (b < 0 ? -b : b))
        return int64_t(q + ((a < 0) == (b < 0) ? 1 : -1));
    return int64_t(q);
}

// Cents into the Montante's own units. It assumes Escala is a multiple of 100.
Montante centimos(int64_t c) { return Montante::fromUnidades(c) * (Montante::Escala / 100); }

const QString Linha57 = QString(57, QLatin1Char('_'));

// Every cancellation box has the same layout: the opening line, the error, a separator, the
// cancellation banner and the advice, with CRLF line breaks.
QString caixa(const QString &inicio, const QString &erro, const QString &cancelada, const QString &conselho)
{
    return inicio + QStringLiteral("\r\n\r\nERRO:\r\n") + erro + QStringLiteral("\r\n") + Linha57
        + QStringLiteral("\r\n\r\n") + cancelada + QStringLiteral("\r\n\r\n") + conselho;
}

} // namespace

DivisaoIva DividirIva(Montante valor, int taxa, bool iva50)
{
    // A zero or unrecognised rate puts the whole value in the base and leaves the VAT at zero.
    if (taxa == 0 || !TaxaValida(taxa))
        return {valor, Montante()};
    // The base in cents is value / (100 + rate) of the value's units.
    const Montante base = centimos(dividirArredondado(valor.unidades(), 100 + taxa));
    Montante iva = valor - base;
    if (!iva50)
        return {base, iva};
    // With iva50 the VAT is halved and rounded to the cent, and the base takes the other half.
    // Base plus VAT still equals the value.
    iva = centimos(dividirArredondado(iva.unidades(), 2 * (Montante::Escala / 100)));
    return {valor - iva, iva};
}

QString TextoLinhaCancelada(const QString &erro)
{
    return caixa(QStringLiteral("Ocorreu um erro durante a gravação do documento."), erro,
                 QStringLiteral("      >>>   A OPERAÇÃO FOI CANCELADA   <<<"),
                 QStringLiteral("          Por favor, tente novamente mais tarde."));
}

QString TextoContrapartidaCancelada(const QString &erro, ParteContrapartida parte, const QString &conta, Montante valor,
                                    bool debito)
{
    // The box names which counterpart failed, so the user can post it by hand with the account,
    // amount and side shown.
    const QString qual = parte == ParteContrapartida::Base ? QStringLiteral("Contrapartida da base")
                         : parte == ParteContrapartida::Iva ? QStringLiteral("Contrapartida do IVA")
                                                            : QStringLiteral("Contrapartida");
    return caixa(QStringLiteral("Ocorreu um erro durante a gravação da contrapartida automática do documento."), erro,
                 QStringLiteral("    >>>   A CONTRAPARTIDA FOI CANCELADA   <<<"),
                 QStringLiteral("       %1: conta %2, %3 € a %4.\r\n").arg(qual, conta, valor.toDisplayString(2),
                                                                          debito ? QStringLiteral("débito") : QStringLiteral("crédito"))
                     + QStringLiteral("       Por favor, lance a contrapartida manualmente."));
}

QString TextoAnulacaoCancelada(const QString &erro, bool apagar)
{
    return caixa(QStringLiteral("Ocorreu um erro durante a anulação do documento."), erro,
                 apagar ? QStringLiteral("      >>>   A ANULAÇÃO FOI CANCELADA   <<<")
                        : QStringLiteral("      >>>   A OPERAÇÃO FOI CANCELADA   <<<"),
                 QStringLiteral("          Por favor, tente novamente mais tarde."));
}

QString TextoEmendaCancelada(const QString &erro)
{
    return caixa(QStringLiteral("Ocorreu um erro durante a emenda do documento."), erro,
                 QStringLiteral("      >>>   A OPERAÇÃO FOI CANCELADA   <<<"),
                 QStringLiteral("          Por favor, tente novamente mais tarde."));
}

GravacaoLancamentos::GravacaoLancamentos(TDatabase &firma, TDatabase &comum, SessaoFirma &sessao, int maxIntermedias)
    : maxIntermedias(maxIntermedias), firma_(firma), comum_(comum), sessao_(sessao)
{
}

namespace {

const QString TextoFicheiroBloqueado = QStringLiteral("O ficheiro está bloqueado por outro utilizador.");

bool bloqueado(const EDatabaseError &e)
{
    return e.nativeError() == dbeFileLocked;
}

// The line as the journal stores a typed one, written and posted inside the caller's transaction.
Resultado<void> inserirEIntegrar(TDatabase &db, int maxIntermedias, const LinhaLancamento &l)
{
    LinhaLancamento linha = l;
    // A cleared document date is no date at all, not a date that reads as none.
    if (linha.dataDocumento.isValid() && linha.dataDocumento.year() <= 1999)
        linha.dataDocumento = QDate();
    // The full tax number is the country followed by the number in upper case, letters and digits
    // only.
    linha.fullNif = linha.pais + UpperAlphaNum(linha.contrib);
    return EscritorLinhas(db, maxIntermedias).Gravar(linha);
}

} // namespace

bool ContribuinteValido(const QString &contrib, const QString &pais)
{
    return contrib.trimmed().isEmpty() || CheckNIF(contrib.trimmed(), pais.trimmed().isEmpty() ? QStringLiteral("PT") : pais);
}

QString TextoContribuinteInvalido()
{
    return QStringLiteral("Esse numero de contribuinte parece inválido !");
}

QString TextoPeriodoBloqueado()
{
    return QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.");
}

QString TextoSoPeriodoCorrente(bool emendar)
{
    return emendar ? QStringLiteral("Só pode emendar movimentos do mês corrente.")
                   : QStringLiteral("Só pode apagar movimentos do mês corrente.");
}

Resultado<void> GravacaoLancamentos::GravarLinha(const LinhaLancamento &l, bool *documentoCerto)
{
    try {
        // The line, its posting and the document check share this transaction. An early return
        // skips the commit, so a failed line writes nothing.
        TTransaction t(firma_);
        const Resultado<void> lancada = inserirEIntegrar(firma_, maxIntermedias, l);
        if (!lancada)
            return lancada;
        // The verdict goes with the document's last write: one commit less per posting.
        if (documentoCerto) {
            // Judged before the commit, inside the same transaction, so the check sees the line
            // just written.
            const Resultado<bool> julgado = VerificarDocumento(l.mes, l.nint);
            if (!julgado)
                return julgado.erro();
            *documentoCerto = *julgado;
        }
        t.commit();
    } catch (const EDatabaseError &e) {
        // A locked file is the one failure callers may retry, so it gets its own code. Any other
        // database or standard exception becomes Falha with its message.
        if (bloqueado(e))
            return Erro{CodigoErro::FicheiroBloqueado, TextoFicheiroBloqueado, {}};
        return Erro{CodigoErro::Falha, e.message(), {}};
    } catch (const std::exception &e) {
        return Erro{CodigoErro::Falha, ErroDe(e).texto, {}};
    }
    return {};
}

Resultado<GravacaoLancamentos::Contrapartidas> GravacaoLancamentos::ContrapartidasDe(const LinhaLancamento &linha)
{
    try {
        return contrapartidas(linha);
    } catch (const EDatabaseError &e) {
        // Only a locked file becomes a result here. Any other database error propagates to the
        // caller.
        if (!bloqueado(e))
            throw;
    }
    return Erro{CodigoErro::FicheiroBloqueado, TextoFicheiroBloqueado, {}};
}

GravacaoLancamentos::Contrapartidas GravacaoLancamentos::contrapartidas(const LinhaLancamento &linha)
{
    Contrapartidas r;
    // An empty result means no counterpart: no code, an unknown or non-automatic code, or accounts
    // not filled in.
    if (linha.codigoDescricao <= 0)
        return r;
    const std::optional<CodigoLancamento> c = Codigo(linha.codigoDescricao);
    if (!c || !c->automatico)
        return r;
    const auto movimento = [this](const QString &conta) {
        const auto k = Conta(Carta::Geral, conta);
        return k && k->movimento();
    };
    bool valido;
    if (c->taxa != 0) {
        if (c->conta.isEmpty() || c->contaIva.isEmpty())
            return r;
        valido = TaxaValida(c->taxa) && movimento(c->conta) && movimento(c->contaIva);
    } else {
        if (c->conta.isEmpty())
            return r;
        valido = movimento(c->conta);
    }
    // The code asks for counterparts but its rate or one of its accounts does not qualify. aviso
    // tells the caller, and no lines are produced.
    if (!valido) {
        r.aviso = true;
        return r;
    }
    const DivisaoIva d = DividirIva(linha.valor, c->taxa, c->iva50);
    // The base goes to the code's account. The VAT goes to its VAT account only when the code has
    // a rate.
    r.linhas << qMakePair(c->conta, d.base);
    if (c->taxa != 0)
        r.linhas << qMakePair(c->contaIva, d.iva);
    return r;
}

Resultado<void> GravacaoLancamentos::GravarContrapartida(const LinhaLancamento &linha, const QString &conta, bool debito,
                                                         Montante valor, bool *documentoCerto)
{
    LinhaLancamento l = linha;
    l.conta = conta;
    // The typed line's analytic and cost codes belong to its own account, so they are dropped.
    // With reflexoes they are taken from the counterpart's general account instead, and they stay
    // empty when that account is not found.
    l.analitica.clear();
    l.custo.clear();
    l.debito = debito;
    l.valor = valor;
    if (reflexoes) {
        if (const auto k = Conta(Carta::Geral, conta)) {
            l.analitica = k->analitica;
            l.custo = k->custo;
        }
    }
    return GravarLinha(l, documentoCerto);
}

Resultado<bool> GravacaoLancamentos::VerificarDocumento(int mes, qint64 nint)
{
    try {
        return VerificacaoDocumentos(firma_).verificarDocumento(mes, nint);
    } catch (const EDatabaseError &e) {
        if (!bloqueado(e))
            throw;
    }
    return Erro{CodigoErro::FicheiroBloqueado, TextoFicheiroBloqueado, {}};
}

QList<ChaveDocumento> GravacaoLancamentos::VerificarTodos()
{
    return VerificacaoDocumentos(firma_).verificarTodos();
}

qint64 GravacaoLancamentos::ProximoNumero(int mes)
{
    // The highest number in the month plus one; COALESCE makes an empty month start at 1.
    TStatement q(firma_, "SELECT COALESCE(MAX(MovNint), 0) + 1 FROM PLA_MOV WHERE MovMes = ?1");
    q.bind(1, mes);
    return q.step() ? q.toInt64(0) : 1;
}

bool GravacaoLancamentos::DocumentoFechado(int mes, qint64 nint)
{
    TStatement q(firma_, "SELECT COUNT(*), COALESCE(MAX(COALESCE(MovErro, 0)), 0) FROM PLA_MOV "
                         "WHERE MovMes = ?1 AND MovNint = ?2");
    q.bind(1, mes).bind(2, nint);
    // Closed means the document has at least one line and none has a non-zero MovErro (a NULL
    // counts as 0). A number with no lines is not closed.
    return q.step() && q.toInt64(0) > 0 && q.toInt64(1) == 0;
}

Montante GravacaoLancamentos::PorLancar(int mes, qint64 nint)
{
    return saldoDocumento(firma_, mes, nint).porLancar();
}

std::optional<ContaLancamento> GravacaoLancamentos::Conta(Carta carta, const QString &codigo)
{
    // An empty code is answered as not found, without querying.
    if (codigo.isEmpty())
        return std::nullopt;
    // Indexed by the Carta value, so the rows must follow Carta's order. Each query returns the
    // same seven columns so the reads below are shared, with NULL where a chart has no such field.
    static const QByteArray sql[] = {
        "SELECT PlaTip, PlaDes, PlaAna, PlaCus, PlaPais, PlaContrib, NULL FROM PLA_GER WHERE PlaCon = ?",
        "SELECT AnaTip, AnaDes, NULL, NULL, NULL, NULL, AnaGer FROM PLA_ANA WHERE AnaCon = ?",
        "SELECT CusTip, CusDes, NULL, NULL, NULL, NULL, NULL FROM PLA_CUS WHERE CusCon = ?",
    };
    TStatement q(firma_, sql[int(carta)]);
    q.bind(1, codigo);
    if (!q.step())
        return std::nullopt;
    ContaLancamento c;
    c.tipo = q.toText(0);
    c.descricao = q.toText(1);
    c.analitica = q.toText(2);
    c.custo = q.toText(3);
    c.pais = q.toText(4);
    c.contrib = q.toText(5);
    c.geral = q.toText(6);
    return c;
}

std::optional<CodigoLancamento> GravacaoLancamentos::Codigo(int codigo)
{
    // Entry-type codes live in the common database, unlike the accounts, which are per company.
    TStatement q(comum_, "SELECT LanDescri, LanAuto, LanConta1, LanPerIva1, LanContaIva1, LanIva50 FROM Tab_Lanca "
                         "WHERE LanCodigo = ?");
    q.bind(1, codigo);
    if (!q.step())
        return std::nullopt;
    CodigoLancamento c;
    c.codigo = codigo;
    c.descricao = q.toText(0);
    c.automatico = q.toInt64(1) != 0;
    c.conta = q.toText(2);
    c.taxa = int(q.toInt64(3));
    c.contaIva = q.toText(4);
    c.iva50 = q.toInt64(5) != 0;
    return c;
}
