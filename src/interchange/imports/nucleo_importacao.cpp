#include "interchange/imports/nucleo_importacao.h"

#include "bookkeeping/posting/escritor_linhas.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "bookkeeping/posting/verificacao_documentos.h"
#include "bookkeeping/tables/taxonomias.h"
#include "core/app/periodos.h"
#include "core/app/routines.h"
#include "core/app/tipoconta.h"
#include "interchange/imports/importacoes_concluidas.h"
#include "interchange/imports/texto_ficheiro.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"
#include "platform/sys/progresso.h"
#include "platform/sys/espalhamento.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <unordered_set>

namespace importacao {

namespace {

void registar(const ContextoImportacao &ctx, const QString &linha)
{
    if (ctx.registar)
        ctx.registar(linha);
}

// The periods and codes of the whole plan are checked before the transaction writes anything.
// The documents (period, number) with stored lines over the run's range of numbers, read at
// once through the numbers' index.
QSet<QPair<int, qint64>> documentosGuardados(TDatabase &db, const PlanoImportacao &plano)
{
    qint64 menor = std::numeric_limits<qint64>::max(), maior = std::numeric_limits<qint64>::min();
    qint64 n = plano.primeiroNumero;
    for (const DocumentoPlaneado &d : plano.documentos) {
        for (const LinhaPlaneada &l : d.linhas) {
            menor = std::min(menor, d.numerar ? n : l.nint);
            maior = std::max(maior, d.numerar ? n : l.nint);
        }
        if (d.numerar && !d.linhas.isEmpty())
            ++n;
    }
    QSet<QPair<int, qint64>> r;
    if (menor > maior)
        return r;
    TStatement q(db, "SELECT DISTINCT MovMes, MovNint FROM PLA_MOV WHERE MovNint BETWEEN ?1 AND ?2", TStatement::Prepare::Own);
    q.bind(1, menor).bind(2, maior);
    while (q.step())
        r.insert({int(q.toInt64(0)), q.toInt64(1)});
    return r;
}

void verificarPlano(TDatabase &db, const PlanoImportacao &plano, const ContextoImportacao &ctx)
{
    QStringList longos;
    auto codigo = [&](const QString &c) {
        if (c.size() > TamanhoMaximoConta && !longos.contains(c))
            longos << c;
    };
    for (const Parte &p : plano.partes)
        codigo(p.codigo);
    QSet<int> periodos;
    for (const DocumentoPlaneado &d : plano.documentos) {
        for (const Parte &p : d.abrir)
            codigo(p.codigo);
        for (const LinhaPlaneada &l : d.linhas) {
            codigo(l.conta);
            codigo(l.analitica);
            codigo(l.custo);
            periodos.insert(l.mes);
        }
    }
    if (!longos.isEmpty())
        Recusar(QStringLiteral("As contas seguintes têm mais de %1 caracteres:\r\n\r\n%2")
                         .arg(TamanhoMaximoConta)
                         .arg(longos.join(QStringLiteral("\r\n"))));
    if (ctx.periodoBloqueado) {
        QList<int> ordenados = periodos.values();
        std::sort(ordenados.begin(), ordenados.end());
        QStringList bloqueados;
        for (int p : ordenados)
            if (ctx.periodoBloqueado(p))
                bloqueados << NomePeriodo(p);
        if (!bloqueados.isEmpty())
            Recusar(QStringLiteral("O ficheiro tem movimentos em períodos bloqueados:\r\n\r\n%1")
                             .arg(bloqueados.join(QStringLiteral(", "))));
    }
    if (plano.recusarNumerosUsados) {
        const QSet<QPair<int, qint64>> emUso = documentosGuardados(db, plano);
        qint64 numero = plano.primeiroNumero;
        QStringList usados;
        for (const DocumentoPlaneado &d : plano.documentos) {
            if (!d.numerar || d.linhas.isEmpty())
                continue;
            if (emUso.contains({d.linhas.first().mes, numero}))
                usados << QString::number(numero);
            ++numero;
        }
        if (!usados.isEmpty())
            Recusar(QStringLiteral("Já existem movimentos com esse número interno: %1")
                             .arg(usados.join(QStringLiteral(", "))));
    }
}

QString contribDe(TStatement &q, int coluna)
{
    return q.isNull(coluna) ? QString() : q.toText(coluna);
}

// The parties a run found in the chart with nothing to change or say: met again (a customer's
// every invoice opens it), they are not looked up again. The run alone changes those accounts.
class PartesConferidas {
public:
    bool contem(const Parte &p) const { return chaves_.count(Chave{p.codigo, p.contrib, p.completa}) > 0; }
    void juntar(const Parte &p) { chaves_.insert(Chave{p.codigo, p.contrib, p.completa}); }

private:
    // Checked for every document: the fields themselves, not a text joined from them each time.
    struct Chave {
        QString codigo, contrib;
        bool completa;
        bool operator==(const Chave &o) const = default;
    };
    struct Espalhar {
        // codes from the company's own files
        std::size_t operator()(const Chave &c) const
        {
            return espalhamento::texto(c.codigo) ^ (espalhamento::texto(c.contrib) * 31) ^ std::size_t(c.completa);
        }
    };
    std::unordered_set<Chave, Espalhar> chaves_;
};

// `antesDeCriar` is told the code of an account about to be created; true when it has changed the
// chart meanwhile (the look-up is then made again).
void abrirParte(TDatabase &db, const Parte &p, const ContextoImportacao &ctx, PartesConferidas &conferidas,
                const std::function<bool(const QString &)> &antesDeCriar = {})
{
    // A party with nothing to fill in changes nothing, found or not: it needs no look-up.
    if (conferidas.contem(p) || (!p.completa && p.contrib.trimmed().isEmpty()))
        return;
    TStatement q(db, "SELECT rowid, PlaContrib FROM PLA_GER WHERE PlaCon = ?1");
    q.bind(1, p.codigo);
    if (q.step()) {
        const qint64 id = q.rowIdAt(0);
        const QString guardado = contribDe(q, 1);
        const bool temParte = p.completa ? !p.contrib.isEmpty() : !p.contrib.trimmed().isEmpty();
        if (guardado.trimmed().isEmpty()) {
            if (!temParte) {
                conferidas.juntar(p);
                return;
            }
            const QString fullNif = p.pais + UpperAlphaNum(p.contrib);
            TStatement u(db, "UPDATE PLA_GER SET PlaPais = ?1, PlaContrib = ?2, PlaFullNIF = ?3 WHERE rowid = ?4");
            u.bind(1, p.pais.left(2)).bind(2, p.contrib.left(TamanhoContribConta)).bind(3, fullNif.left(17)).bind(4, id);
            u.execute();
            registar(ctx, p.notaContribuinte + QStringLiteral("%1 %2").arg(p.codigo, p.nome));
        } else if (temParte && guardado != p.contrib.left(TamanhoContribConta)
                   && UpperAlphaNum(guardado) != UpperAlphaNum(p.contrib.left(TamanhoContribConta))) {
            // Cut numbers make two parties share an account: say so rather than merge unseen.
            registar(ctx, QStringLiteral(" - ATENÇÃO: a conta %1 tem o contribuinte %2 e não %3 (%4)")
                              .arg(p.codigo, guardado.trimmed(), p.contrib, p.nome));
        } else {
            conferidas.juntar(p);
        }
        return;
    }
    if (!p.completa && p.contrib.trimmed().isEmpty())
        return;
    if (antesDeCriar && antesDeCriar(p.codigo)) {
        abrirParte(db, p, ctx, conferidas);
        return;
    }
    const QString fullNif = p.pais + UpperAlphaNum(p.contrib);
    TStatement i(db, "INSERT INTO PLA_GER (PlaTip, PlaCon, PlaAna, PlaCus, PlaDAI, PlaDes, PlaPais, PlaContrib, "
                     "PlaFullNIF, PlaTaxoType, PlaTaxoCode, PlaMorada, PlaCodPostal, PlaLocal, PlaNumGes) "
                     "VALUES (?13, ?1, ?2, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    i.bind(13, TipoConta(TipoConta::Movimento).texto());
    i.bind(1, p.codigo).bind(3, p.nome.left(50)).bind(4, p.pais.left(2)).bind(5, p.contrib.left(TamanhoContribConta));
    i.bind(6, fullNif.left(17));
    if (p.completa) {
        i.bind(2, QStringLiteral(""));
        i.bind(7, ctx.taxoType);
        if (const auto codigo = CodigoTaxonomia(db, ctx.taxoType, p.codigo))
            i.bind(8, *codigo);
        i.bind(9, p.morada.left(50)).bind(10, p.codPostal.left(8)).bind(11, p.local.left(42));
        if (p.numGes)
            i.bind(12, *p.numGes);
    }
    i.execute();
    registar(ctx, QStringLiteral(" - Nova conta: %1 %2").arg(p.codigo, p.nome));
    // Met again, the account just made would be found with nothing to change or say.
    if (!p.contrib.left(TamanhoContribConta).trimmed().isEmpty())
        conferidas.juntar(p);
}

// A stored line of a document the run writes into, matched at most once by a line of the file.
struct LinhaGuardada {
    LinhaLancamento linha;
    bool usada = false;
};

bool igual(const LinhaGuardada &g, const LinhaPlaneada &l)
{
    const LinhaLancamento &a = g.linha;
    return !g.usada && a.conta == l.conta && a.analitica == l.analitica && a.custo == l.custo && a.dia == l.dia
        && a.diario == l.diario && a.debito == l.debito && a.valor.arredondado(2) == l.valor.arredondado(2);
}

QList<LinhaGuardada> linhasGuardadas(TDatabase &db, int mes, qint64 nint)
{
    QList<LinhaGuardada> r;
    TStatement q(db, "SELECT MovCon, MovAna, MovCus, MovDia, MovDiario, MovDeb, MovValor FROM PLA_MOV "
                     "WHERE MovMes = ?1 AND MovNint = ?2 ORDER BY MovId");
    q.bind(1, mes).bind(2, nint);
    while (q.step()) {
        LinhaGuardada g;
        LinhaLancamento &l = g.linha;
        l.conta = q.toText(0);
        l.analitica = q.toText(1);
        l.custo = q.toText(2);
        l.mes = mes;
        l.nint = nint;
        l.dia = int(q.toInt64(3));
        l.diario = int(q.toInt64(4));
        l.debito = q.toInt64(5) != 0;
        l.valor = Montante::fromUnidades(q.toInt64(6));
        r << g;
    }
    return r;
}

} // namespace

LinhaPlaneada LinhaDeDocumento(const QString &conta, int mes, int dia, int diario, const QString &descricao, bool debito,
                               Montante valor)
{
    LinhaPlaneada l;
    l.conta = conta;
    l.mes = mes;
    l.dia = dia;
    l.diario = diario;
    l.descricao = descricao;
    l.debito = debito;
    l.valor = valor;
    return l;
}

void Recusar(const QString &texto)
{
    Levantar({CodigoErro::Recusado, texto, {}});
}

void RecusarLinha(int linha, const QString &texto)
{
    Recusar(QStringLiteral("Linha %1: %2").arg(linha).arg(TextoVisivel(texto)));
}

QString NomeConta(const QString &prefixo, const QString &numero, int digitos)
{
    if (digitos <= 0)
        return prefixo + numero;
    return prefixo + (QStringLiteral("000000000") + numero).right(digitos);
}

std::optional<int> CodigoTaxonomia(TDatabase &db, const QString &taxoType, const QString &conta)
{
    return taxonomias::CodigoPara(db, taxonomias::TipoDaFirma(taxoType), conta);
}

namespace {

// The posting of a run's lines. Set-based, the lines wait until a batch is posted together; the
// log waits with them, so that each engine message takes its line's place in it.
class LancamentoDaImportacao {
public:
    // `partesPorDocumento`: some document opens a party before its lines.
    LancamentoDaImportacao(TDatabase &db, const ContextoImportacao &ctx, bool partesPorDocumento)
        : ctx_(ctx), partesPorDocumento_(partesPorDocumento),
          escritor_(db, ctx.maxIntermedias,
                    ctx.lancamento == ContextoImportacao::Lancamento::PorConjuntos ? EscritorLinhas::Lancamento::PorConjuntos
                                                                                    : EscritorLinhas::Lancamento::LinhaALinha)
    {
    }

    bool porConjuntos() const { return escritor_.modo() == EscritorLinhas::Lancamento::PorConjuntos; }
    // The run writes this many lines and reads the journal before integrar() only by document.
    void preverLinhas(qint64 linhas) { escritor_.PreverLinhas(linhas); }

    void registar(const QString &linha)
    {
        if (porConjuntos() && escritor_.PorLancar() > 0)
            registo_ << linha;
        else
            importacao::registar(ctx_, linha);
    }

    // Writes the line; posted at once, or waiting for the set.
    void lancar(const LinhaLancamento &l, const QString &descricao)
    {
        const Resultado<void> lancada = escritor_.Gravar(l, descricao);
        if (!porConjuntos()) {
            if (!lancada)
                importacao::registar(ctx_, mensagem(l.nint, lancada.erro().texto));
            return;
        }
        pendentes_.push_back({l.nint, registo_.size()});
        if (partesPorDocumento_ && !l.conta.isEmpty() && l.conta != ultimoCodigo_) {
            ultimoCodigo_ = l.conta;
            codigos_.insert(l.conta);
            codigos_.insert(l.conta.left(2));
        }
    }

    // An account is about to be created: the waiting lines that would have opened it first are
    // posted now. True when something was posted.
    bool antesDeCriar(const QString &codigo)
    {
        if (codigos_.count(codigo) == 0)
            return false;
        integrar();
        return true;
    }

    // The lines waiting written and posted.
    void integrar()
    {
        const auto eventos = escritor_.Integrar();
        if (pendentes_.empty())
            return;
        size_t e = 0;
        for (qsizetype pos = 0; pos <= registo_.size(); ++pos) {
            for (; e < eventos.size() && pendentes_[size_t(eventos[e].indice)].posicao == pos; ++e)
                importacao::registar(ctx_, mensagem(pendentes_[size_t(eventos[e].indice)].nint,
                                                    eventos[e].eventos.constLast()));
            if (pos < registo_.size())
                importacao::registar(ctx_, registo_[pos]);
        }
        descartar();
    }

    // A failed run: what was logged stays in the log, nothing is posted.
    void falhou()
    {
        for (const QString &l : std::as_const(registo_))
            importacao::registar(ctx_, l);
        descartar();
    }

private:
    static QString mensagem(qint64 nint, const QString &msg)
    {
        return QStringLiteral(" - Nº %1 Conta %2").arg(nint).arg(msg);
    }
    void descartar()
    {
        registo_.clear();
        pendentes_.clear();
        codigos_.clear();
        ultimoCodigo_.clear();
    }

    struct Pendente {
        qint64 nint;
        qsizetype posicao; // in registo_: the log lines written after it come from there on
    };
    const ContextoImportacao &ctx_;
    bool partesPorDocumento_;
    EscritorLinhas escritor_;
    std::vector<Pendente> pendentes_;
    QStringList registo_;
    std::unordered_set<QString, espalhamento::Texto> codigos_; // general codes of the waiting lines and their 2-character prefixes
    QString ultimoCodigo_;  // the last one put there
};

ResumoImportacao executar(TDatabase &db, const PlanoImportacao &plano, const ContextoImportacao &ctx)
{
    verificarPlano(db, plano, ctx);

    ResumoImportacao r;
    qint64 totalLinhas = 0;
    for (const DocumentoPlaneado &d : plano.documentos)
        totalLinhas += d.linhas.size();
    const qint64 passos = totalLinhas + plano.partes.size();
    TrabalhoMostrado trabalho(ctx.progresso, QStringLiteral("A importar movimentos"), passos);
    // Not at every line: a window's bar moved for each of a hundred thousand lines took many
    // times longer than writing them.
    PassoProgresso passo(trabalho, passos);
    const auto avancar = [&passo] { passo.avancar(); };

    LancamentoDaImportacao lancamento(db, ctx, std::any_of(plano.documentos.cbegin(), plano.documentos.cend(),
                                                           [](const DocumentoPlaneado &d) { return !d.abrir.isEmpty(); }));
    ContextoImportacao local = ctx;
    local.registar = [&lancamento](const QString &linha) { lancamento.registar(linha); };
    const auto antesDeCriar = [&lancamento](const QString &codigo) { return lancamento.antesDeCriar(codigo); };

    std::vector<LinhaEscrita> escritas;
    escritas.reserve(size_t(totalLinhas));
    PartesConferidas conferidas;
    TTransaction t(db);
    QSet<QPair<int, qint64>> comGuardadas;
    try {
        CriarTabelaConcluidas(db);
        for (const Parte &p : plano.partes) {
            abrirParte(db, p, local, conferidas);
            avancar();
        }

        QHash<QPair<int, qint64>, QList<LinhaGuardada>> guardadas;
        // The documents that have stored lines, read at once: the others need no look-up, and
        // those made of the run's lines alone are judged without reading them back.
        comGuardadas = documentosGuardados(db, plano);
        lancamento.preverLinhas(totalLinhas);
        qint64 numero = plano.primeiroNumero;
        for (const DocumentoPlaneado &d : plano.documentos) {
            for (const QString &nota : d.notas)
                registar(local, nota);
            if (d.linhas.isEmpty())
                continue;
            for (const Parte &p : d.abrir)
                abrirParte(db, p, local, conferidas, antesDeCriar);
            for (const LinhaPlaneada &l : d.linhas) {
                const qint64 nint = d.numerar ? numero : l.nint;
                const QPair<int, qint64> chave(l.mes, nint);
                avancar();
                // Only a document with stored lines can repeat one.
                if (plano.saltarDuplicados && comGuardadas.contains(chave)) {
                    auto it = guardadas.find(chave);
                    if (it == guardadas.end())
                        it = guardadas.insert(chave, linhasGuardadas(db, l.mes, nint));
                    bool repetida = false;
                    for (LinhaGuardada &g : *it) {
                        if (igual(g, l)) {
                            g.usada = true;
                            repetida = true;
                            break;
                        }
                    }
                    if (repetida) {
                        ++r.ignoradas;
                        registar(local, QStringLiteral(" * IGNORADO Nº %1 Conta %2 = %3 €")
                                            .arg(nint)
                                            .arg(l.conta.leftJustified(TamanhoMaximoConta, QLatin1Char(' ')),
                                                 l.valor.arredondado(2).toPlainString(2)));
                        continue;
                    }
                }
                // Written as planned, unless the run numbers it or dates it.
                LinhaLancamento outra;
                const bool comoPlaneada = nint == l.nint && l.dataLancamento.isValid();
                if (!comoPlaneada) {
                    outra = l;
                    outra.nint = nint;
                    if (!outra.dataLancamento.isValid())
                        outra.dataLancamento = ctx.dataTrabalho;
                }
                lancamento.lancar(comoPlaneada ? static_cast<const LinhaLancamento &>(l) : outra, d.nomeAbertura);
                ++r.linhas;
                escritas.push_back({ChaveDocumento{l.mes, nint}, SaldoDocumento::contaNoSaldo(l.conta), l.dia, l.diario,
                                    l.debito, l.valor, l.erro});
            }
            if (d.numerar)
                ++numero;
            ++r.documentos;
        }
        passo.concluir();
        lancamento.integrar();
    } catch (...) {
        lancamento.falhou();
        throw;
    }

    VerificacaoDocumentos verificacao(db);
    for (const ChaveDocumento &c : verificacao.verificarEscritas(escritas, comGuardadas)) {
        r.desequilibrados << qMakePair(c.mes, c.nint);
        registar(ctx, TextoDocumentoErrado(c.nint, verificacao.motivos(c.mes, c.nint)));
    }

    RegistarConcluida(db, plano.sha256, plano.tipo, ctx.utilizador, r.linhas);
    t.commit();
    return r;
}

} // namespace

Resultado<ResumoImportacao> Executar(TDatabase &db, const PlanoImportacao &plano, const ContextoImportacao &ctx)
{
    try {
        return executar(db, plano, ctx);
    } catch (const std::exception &e) {
        return ErroDe(e);
    }
}

QString TextoDocumentoErrado(qint64 nint, int motivos)
{
    QStringList porque;
    if (motivos & JuizDocumento::Desequilibrado)
        porque << QStringLiteral("desequilibrado");
    if (motivos & JuizDocumento::VariosDiarios)
        porque << QStringLiteral("com linhas de vários diários");
    if (motivos & JuizDocumento::VariosDias)
        porque << QStringLiteral("com linhas de vários dias");
    if (porque.isEmpty())
        porque << QStringLiteral("errado");
    return QStringLiteral(" - Documento Nº %1 ").arg(nint) + porque.join(QStringLiteral(" e "));
}

QStringList FimRegisto(const PlanoImportacao &plano, const ResumoImportacao &r)
{
    QStringList l{QString(58, QLatin1Char('_')), QString(),
                  QStringLiteral("Importação concluída. Importadas %1 linhas de movimentos.").arg(r.linhas)};
    const int ignoradas = r.ignoradas + plano.ignoradasNaLeitura;
    if (ignoradas > 0 && !plano.textoIgnoradas.isEmpty())
        l << QStringLiteral("\r\n") + plano.textoIgnoradas.arg(ignoradas);
    l << QString();
    return l;
}

} // namespace importacao
