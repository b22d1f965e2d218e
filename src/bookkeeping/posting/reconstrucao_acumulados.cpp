#include "bookkeeping/posting/reconstrucao_acumulados.h"

#include "bookkeeping/posting/calculo_acumulados.h"
#include "bookkeeping/posting/motor_lancamentos.h"
#include "core/app/tipoconta.h"
#include "platform/db/dberror.h"
#include "platform/db/mappedread.h"
#include "platform/db/memoryrows.h"
#include "platform/db/readersbeside.h"
#include "platform/db/recordbuffer.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

const QByteArray kLinhasPorConta =
    "SELECT MovId, MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV ORDER BY MovCon, MovId";
const QByteArray kLinhasEntre =
    "SELECT MovId, MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV WHERE MovId BETWEEN ?1 AND ?2";

// Fewer lines than this to each reader would cost more in starting it than it saves.
constexpr qint64 kLinhasPorLeitor = 25000;
constexpr int kMaxLeitores = 8;
// Ranges per reader, taken in turn by whichever is free: one reader slowed down by the machine
// leaves its share to the others.
constexpr int kPartesPorLeitor = 4;

LinhaJornal lerLinha(const TStatement &q)
{
    LinhaJornal l;
    l.movId = q.toInt64(0);
    l.movConNulo = q.isNull(1);
    l.linha.movCon = q.toText(1);
    l.linha.movAna = q.toText(2);
    l.linha.movCus = q.toText(3);
    const qint64 mes = q.toInt64(4);
    l.linha.movMes = mes < std::numeric_limits<int>::min() || mes > std::numeric_limits<int>::max() ? -1 : int(mes);
    l.linha.movDeb = q.toInt64(5) != 0;
    l.linha.movValor = Montante::fromUnidades(q.toInt64(6));
    return l;
}

// "{tabela}", "{conta}", "{tipo}" and "{descricao}" of the chart put into a statement.
QByteArray sqlPlano(Plano p, const char *modelo)
{
    const DescritorPlano &d = descritorPlano(p);
    return QString::fromLatin1(modelo)
        .replace(QLatin1String("{tabela}"), QLatin1String(d.tabela))
        .replace(QLatin1String("{conta}"), QLatin1String(d.campoConta))
        .replace(QLatin1String("{tipo}"), QLatin1String(d.campoTipo))
        .replace(QLatin1String("{descricao}"), QLatin1String(d.campoDescricao))
        .toUtf8();
}

qint64 contarContas(TDatabase &db)
{
    qint64 n = 0;
    for (Plano p : TodosPlanos) {
        TStatement q(db, sqlPlano(p, "SELECT COUNT(*) FROM {tabela}"));
        if (q.step())
            n += q.toInt64(0);
    }
    return n;
}

// The three charts as they stand.
void lerPlanos(TDatabase &db, CalculoAcumulados &calculo)
{
    for (Plano p : TodosPlanos) {
        QList<CalculoAcumulados::Conta> contas;
        TStatement q(db, sqlPlano(p, "SELECT {conta}, {tipo} FROM {tabela} WHERE {conta} IS NOT NULL"));
        while (q.step())
            contas.append({q.toText(0), q.toText(1)});
        calculo.definirPlano(p, contas);
    }
}

// The lowest and highest row id of the journal; nothing when it is empty.
std::optional<std::pair<qint64, qint64>> limitesDoJornal(TDatabase &db)
{
    // One aggregate per SELECT: each is then read off the end of the table, not by a scan of it.
    TStatement q(db, "SELECT (SELECT MIN(MovId) FROM PLA_MOV), (SELECT MAX(MovId) FROM PLA_MOV)");
    if (!q.step() || q.isNull(0))
        return std::nullopt;
    return std::pair{q.toInt64(0), q.toInt64(1)};
}

void concluir(CalculoAcumulados &calculo)
{
    try {
        calculo.concluir();
    } catch (const std::range_error &) {
        // The same error the engine raises for a slot that leaves 64 bits.
        throw EDatabaseError(dbeOther, textoTotalForaDosLimites());
    }
}

// A 2-character prefix always takes the engine's own name; a movement account the name its
// opening line asked for.
void abrirContas(TDatabase &db, int maxIntermedias, const CalculoAcumulados &calculo,
                 const std::function<const QString &(qint64 movId)> &descricao)
{
    MotorLancamentos motor(db, maxIntermedias);
    for (const auto &a : calculo.contasAbertas())
        motor.AbrirConta(a.plano, a.codigo, a.tipo,
                         ContaMovimento(a.tipo) ? descricao(a.movId) : descricaoAbertaAutomaticamente());
}

// The totals of the accounts that received something, as rows for one statement: the code
// (c0), then each slot by indiceSlot (c1 ...).
class TotaisEmLinhas : public MemoryRows {
public:
    explicit TotaisEmLinhas(const QHash<QString, TotaisConta> &totais)
    {
        for (auto it = totais.cbegin(); it != totais.cend(); ++it)
            if (!std::all_of(it.value().begin(), it.value().end(), [](qint64 v) { return v == 0; }))
                linhas_.push_back({it.key().toUtf8(), &it.value()});
    }
    qsizetype rowCount() const override { return qsizetype(linhas_.size()); }
    void column(qsizetype linha, int n, ColumnValue &v) const override
    {
        const Linha &l = linhas_[size_t(linha)];
        if (n == 0)
            v.setUtf8(l.codigo);
        else if (n <= 2 * NumPeriodos)
            v.setInt64((*l.totais)[size_t(n - 1)]);
    }

private:
    struct Linha {
        QByteArray codigo;
        const TotaisConta *totais;
    };
    std::vector<Linha> linhas_;
};
static_assert(2 * NumPeriodos + 1 <= MemoryRows::MaxColumns);

// Writes the totals of every account that received something, in one statement per chart: in
// place of the stored ones, or added to them. An addition that leaves 64 bits raises the
// engine's error.
void escreverTotais(TDatabase &db, const CalculoAcumulados &calculo, bool somar)
{
    for (Plano p : TodosPlanos) {
        const QHash<QString, TotaisConta> totais = calculo.totais(p);
        const TotaisEmLinhas linhas(totais);
        if (linhas.rowCount() == 0)
            continue;
        const DescritorPlano &d = descritorPlano(p);
        QStringList sets, inteiros;
        for (int per = 0; per < NumPeriodos; ++per)
            for (bool deb : {true, false}) {
                const QString slot = nomeSlot(p, deb, per);
                sets << (somar ? QStringLiteral("%1 = %1 + n.c%2") : QStringLiteral("%1 = n.c%2"))
                            .arg(slot)
                            .arg(indiceSlot(per, deb) + 1);
                inteiros << QStringLiteral("typeof(%1) = 'integer'").arg(slot);
            }
        QString sql = QStringLiteral("UPDATE %1 SET %2 FROM calv_rows(?1) AS n WHERE %1.%3 = n.c0")
                          .arg(QLatin1String(d.tabela), sets.join(QLatin1String(", ")), QLatin1String(d.campoConta));
        if (somar)
            sql += QStringLiteral(" RETURNING ") + inteiros.join(QLatin1String(" AND "));
        TStatement q(db, sql.toUtf8(), TStatement::Prepare::Own);
        q.bindRows(1, linhas);
        if (!somar) {
            q.execute();
            continue;
        }
        while (q.step())
            if (q.toInt64(0) == 0)
                throw EDatabaseError(dbeOther, textoTotalForaDosLimites());
    }
}

// A code as stored, without turning it into text (a column of text affinity holds text or NULL).
QByteArrayView bytes(const TStatement &q, int coluna, RecordBuffer &numero, QByteArray &convertido, bool *nulo = nullptr)
{
    DbValue::Kind k;
    const QByteArrayView b = q.utf8(coluna, k);
    if (nulo)
        *nulo = k == DbValue::Kind::Null;
    if (k == DbValue::Kind::Integer || k == DbValue::Kind::Float) {
        q.load(numero, coluna, 1);
        convertido = numero.text(0).toUtf8();
        return convertido;
    }
    return b;
}

// The lines of row ids [de, ate] into a calculation; after each, lida(its row id), which returns
// false to stop.
template <class Lida>
void lerIntervalo(TStatement &q, qint64 de, qint64 ate, CalculoAcumulados &calculo, Lida &&lida)
{
    q.bind(1, DbValue(de)).bind(2, DbValue(ate));
    RecordBuffer numero;
    QByteArray convertidos[3];
    while (q.step()) {
        LinhaJornalBruta l;
        l.movId = q.rowIdAt(0);
        l.movCon = bytes(q, 1, numero, convertidos[0], &l.movConNulo);
        l.movAna = bytes(q, 2, numero, convertidos[1]);
        l.movCus = bytes(q, 3, numero, convertidos[2]);
        const qint64 mes = q.toInt64(4);
        l.movMes = mes < std::numeric_limits<int>::min() || mes > std::numeric_limits<int>::max() ? -1 : int(mes);
        l.movDeb = q.toInt64(5) != 0;
        l.movValor = q.toInt64(6);
        calculo.acrescentar(l);
        if (!lida(l.movId))
            break;
    }
    q.reset();
}

// The journal's row ids from `primeiro` to `ultimo` cut into ranges, handed out one at a time
// to whichever reader asks (any thread).
class Intervalos {
public:
    Intervalos(qint64 primeiro, qint64 ultimo, int partes) : primeiro_(primeiro), ultimo_(ultimo), partes_(partes) {}
    bool proximo(qint64 &de, qint64 &ate)
    {
        for (int k = proxima_++; k < partes_; k = proxima_++) {
            de = limite(k);
            ate = k + 1 == partes_ ? ultimo_ : limite(k + 1) - 1;
            if (de <= ate)
                return true;
        }
        return false;
    }

private:
    qint64 limite(int k) const
    {
        const __int128 extensao = __int128(ultimo_) - primeiro_ + 1;
        return qint64(primeiro_ + extensao * k / partes_);
    }
    const qint64 primeiro_, ultimo_;
    const int partes_;
    std::atomic<int> proxima_{0};
};

// What the readers share: their ranges, the progress none has shown yet and whether one failed.
struct LeituraConjunta {
    Intervalos intervalos;
    std::atomic<qint64> avanco{0};
    std::atomic<bool> falhou{false};
};

// Every 4096 lines a reader hands on how far it went, and looks whether it should stop.
constexpr qint64 kLinhasPorAviso = 4096;

// A reader beside the caller's connection: a copy of `base` given the ranges it takes.
void lerAoLado(const std::stop_token &parar, const ReadersBeside &lado, const CalculoAcumulados &base,
               LeituraConjunta &conjunta, std::optional<CalculoAcumulados> &parte) noexcept
{
    try {
        TDatabase db;
        lado.open(db);
        const MappedRead mapa(db);
        TStatement q(db, kLinhasEntre);
        parte.emplace(base);
        qint64 de = 0, ate = 0;
        while (!parar.stop_requested() && !conjunta.falhou && conjunta.intervalos.proximo(de, ate)) {
            qint64 posicao = de - 1, lidas = 0;
            lerIntervalo(q, de, ate, *parte, [&](qint64 movId) {
                if (++lidas % kLinhasPorAviso != 0)
                    return true;
                conjunta.avanco += movId - posicao;
                posicao = movId;
                return !parar.stop_requested() && !conjunta.falhou;
            });
            conjunta.avanco += ate - posicao;
        }
    } catch (...) {
        // The caller's connection reads the journal again alone, and meets the same failure
        // itself if it was not only this connection's.
        conjunta.falhou = true;
    }
}

// This thread's share, on the caller's connection: ranges taken until none is left, the bar
// moved by its own lines and by what the readers beside have handed on.
void lerNesteFio(TDatabase &db, LeituraConjunta &conjunta, CalculoAcumulados &calculo, PassoProgresso &progresso)
{
    const MappedRead mapa(db);
    TStatement q(db, kLinhasEntre);
    qint64 de = 0, ate = 0;
    while (!conjunta.falhou && conjunta.intervalos.proximo(de, ate)) {
        qint64 posicao = de - 1, lidas = 0;
        lerIntervalo(q, de, ate, calculo, [&](qint64 movId) {
            progresso.avancar(movId - posicao);
            posicao = movId;
            if (++lidas % kLinhasPorAviso == 0)
                progresso.avancar(conjunta.avanco.exchange(0));
            return true;
        });
        progresso.avancar(ate - posicao + conjunta.avanco.exchange(0));
    }
}

} // namespace

ReconstrucaoAcumulados::ReconstrucaoAcumulados(TDatabase &db, int maxIntermedias)
    : db_(db), maxIntermedias_(normalizarMaxIntermedias(maxIntermedias))
{
}

qint64 ReconstrucaoAcumulados::contarLinhas()
{
    TStatement q(db_, "SELECT COUNT(*) FROM PLA_MOV");
    return q.step() ? q.toInt64(0) : 0;
}

int ReconstrucaoAcumulados::leitoresPara(qint64 primeiro, qint64 ultimo) const
{
    if (leitores_ > 0)
        return leitores_;
    const __int128 linhas = __int128(ultimo) - primeiro + 1; // at most: row ids may have gaps
    const int nucleos = std::clamp(QThread::idealThreadCount(), 1, kMaxLeitores);
    return linhas < 2 * kLinhasPorLeitor ? 1 : int(std::min<__int128>(linhas / kLinhasPorLeitor, nucleos));
}

ResultadoReconstrucao ReconstrucaoAcumulados::executar(Metodo metodo)
{
    // Readers beside this connection see only what it has committed: none inside the caller's
    // transaction. Whether they are worth starting is judged before the transaction begins; what
    // they read, inside it.
    std::optional<ReadersBeside> lado;
    if (metodo == Metodo::PorConjuntos && !db_.inTransaction()) {
        const auto limites = limitesDoJornal(db_);
        if (limites && leitoresPara(limites->first, limites->second) > 1)
            lado.emplace(db_);
    }
    // Inside the caller's transaction a savepoint: an interrupted rebuild undoes only itself.
    TTransaction t(db_);
    const qint64 contasAntes = contarContas(db_);
    ResultadoReconstrucao r =
        metodo == Metodo::LinhaALinha ? linhaALinha() : porConjuntos(lado && lado->available() ? &*lado : nullptr);
    r.contasAbertas = contarContas(db_) - contasAntes;
    if (r.interrompida) {
        t.rollback();
        r.contasAbertas = 0;
    } else {
        // A commit the file refuses (another connection reading) is undone like any failure.
        t.commit();
    }
    return r;
}

ResultadoReconstrucao ReconstrucaoAcumulados::linhaALinha()
{
    ResultadoReconstrucao r;
    MotorLancamentos motor(db_, maxIntermedias_);
    motor.LimparAcumulados(limpeza_).valor();
    PassoProgresso progresso(integracao_, contarLinhas());
    TStatement q(db_, kLinhasPorConta);
    QStringList eventos;
    while (q.step()) {
        const LinhaJornal l = lerLinha(q);
        eventos.clear();
        const auto lancada = motor.IntegrarMovimento(l.linha, {}, descricaoAbertaAutomaticamente(), &eventos);
        ++r.linhas;
        if (!lancada) {
            ++r.linhasComErro;
            if (registo_ && !registo_->linhaComErro(l.movId, l.linha, eventos)) {
                r.interrompida = true;
                return r;
            }
        }
        progresso.avancar();
    }
    progresso.concluir();
    return r;
}

ResultadoReconstrucao ReconstrucaoAcumulados::porConjuntos(const ReadersBeside *lado)
{
    ResultadoReconstrucao r;
    CalculoAcumulados base(maxIntermedias_);
    lerPlanos(db_, base);
    const auto limites = limitesDoJornal(db_);
    const qint64 primeiro = limites ? limites->first : 1, ultimo = limites ? limites->second : 0;
    // The bar goes by row ids, so their span sizes it without counting the lines.
    const qint64 extensao = qint64(std::clamp<__int128>(__int128(ultimo) - primeiro + 1, 0, std::numeric_limits<qint64>::max()));

    CalculoAcumulados calculo = base;
    r.leitores = lado ? leitoresPara(primeiro, ultimo) : 1;
    const int partes = r.leitores == 1 ? 1 : partes_ > 0 ? partes_ : r.leitores * kPartesPorLeitor;
    LeituraConjunta conjunta{Intervalos(primeiro, ultimo, partes)};
    std::optional<PassoProgresso> progresso;
    {
        std::vector<std::optional<CalculoAcumulados>> partesLidas(size_t(r.leitores - 1));
        std::vector<std::jthread> leitores;
        try {
            for (auto &parte : partesLidas)
                leitores.emplace_back([&](std::stop_token parar) { lerAoLado(parar, *lado, base, conjunta, parte); });
        } catch (const std::system_error &) {
            // No more threads to be had: those started take the ranges the others would have.
            partesLidas.resize(leitores.size());
            r.leitores = int(leitores.size()) + 1;
        }
        // The readers see only what is committed, and the clearing writes none of what they read.
        MotorLancamentos(db_, maxIntermedias_).LimparAcumulados(limpeza_).valor();
        progresso.emplace(integracao_, extensao);
        lerNesteFio(db_, conjunta, calculo, *progresso);
        // Joined here, not by their destructors: those tell them to stop, as they should when
        // this thread leaves by a failure.
        for (std::jthread &l : leitores)
            l.join();
        for (auto &parte : partesLidas)
            if (conjunta.falhou || !parte || !calculo.juntar(std::move(*parte))) {
                conjunta.falhou = true;
                break;
            }
    }
    if (conjunta.falhou) {
        // A reader that could not read, or amounts too large to add up in parts: the whole
        // journal once more, on this connection alone.
        r.leitores = 1;
        calculo = CalculoAcumulados(base);
        progresso.emplace(integracao_, extensao);
        LeituraConjunta so{Intervalos(primeiro, ultimo, 1)};
        lerNesteFio(db_, so, calculo, *progresso);
    }
    concluir(calculo);
    r.linhas = calculo.linhas();

    for (const auto &e : calculo.linhasComErro()) {
        ++r.linhasComErro;
        if (registo_ && !registo_->linhaComErro(e.movId, e.linha, e.eventos)) {
            r.interrompida = true;
            return r;
        }
    }

    abrirContas(db_, maxIntermedias_, calculo, [](qint64) -> const QString & { return descricaoAbertaAutomaticamente(); });
    escreverTotais(db_, calculo, false);
    progresso->concluir();
    return r;
}

IntegracaoEmConjunto::IntegracaoEmConjunto(TDatabase &db, int maxIntermedias)
    : db_(db), maxIntermedias_(normalizarMaxIntermedias(maxIntermedias))
{
}

void IntegracaoEmConjunto::acrescentar(const LinhaMovimento &linha, const QString &descricao)
{
    linhas_.push_back(linha);
    descricoes_.push_back(descricao);
}

std::vector<IntegracaoEmConjunto::LinhaComEventos> IntegracaoEmConjunto::integrar()
{
    std::vector<LinhaComEventos> r;
    if (linhas_.empty())
        return r;
    TTransaction t(db_);
    CalculoAcumulados calculo(maxIntermedias_, CalculoAcumulados::Ordem::PorLinha);
    lerPlanos(db_, calculo);
    for (size_t i = 0; i < linhas_.size(); ++i)
        calculo.acrescentar(LinhaJornal{qint64(i), false, linhas_[i]});
    concluir(calculo);
    abrirContas(db_, maxIntermedias_, calculo,
                [this](qint64 i) -> const QString & { return descricoes_[size_t(i)]; });
    escreverTotais(db_, calculo, true);
    t.commit();
    for (const auto &e : calculo.linhasComErro())
        r.push_back({e.movId, e.eventos});
    linhas_.clear();
    descricoes_.clear();
    return r;
}

ResultadoReconstrucao ReconstruirNotando(TDatabase &db, int maxIntermedias, Progresso *limpeza, Progresso *integracao,
                                         const std::function<void(const QStringList &eventos)> &erro)
{
    struct Notar : RegistoReconstrucao {
        const std::function<void(const QStringList &)> &erro;
        explicit Notar(const std::function<void(const QStringList &)> &e) : erro(e) {}
        bool linhaComErro(qint64, const LinhaMovimento &, const QStringList &eventos) override
        {
            erro(eventos);
            return true;
        }
    } notar(erro);
    ReconstrucaoAcumulados r(db, maxIntermedias);
    r.setProgressoLimpeza(limpeza);
    r.setProgressoIntegracao(integracao);
    if (erro)
        r.setRegisto(&notar);
    return r.executar();
}
