#include "bookkeeping/posting/reconstrucao_acumulados.h"

#include "bookkeeping/posting/calculo_acumulados.h"
#include "bookkeeping/posting/motor_lancamentos.h"
#include "platform/db/dberror.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

const QByteArray kLinhasPorConta =
    "SELECT MovId, MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV ORDER BY MovCon, MovId";
const QByteArray kLinhas = "SELECT MovId, MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV";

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

QByteArray sqlEscreverTotais(Plano p)
{
    const DescritorPlano &d = descritorPlano(p);
    QStringList sets;
    for (int per = 0; per < NumPeriodos; ++per)
        for (bool deb : {true, false})
            sets << QStringLiteral("%1 = ?%2").arg(nomeSlot(p, deb, per)).arg(indiceSlot(per, deb) + 1);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
        .arg(QLatin1String(d.tabela), sets.join(QLatin1String(", ")), QLatin1String(d.campoConta))
        .arg(2 * NumPeriodos + 1)
        .toUtf8();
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

ResultadoReconstrucao ReconstrucaoAcumulados::executar(Metodo metodo)
{
    // Inside the caller's transaction a savepoint: an interrupted rebuild undoes only itself.
    TTransaction t(db_);
    const qint64 contasAntes = contarContas(db_);
    ResultadoReconstrucao r = metodo == Metodo::LinhaALinha ? linhaALinha() : porConjuntos();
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
    motor.LimparAcumulados(limpeza_);
    PassoProgresso progresso(integracao_, contarLinhas());
    TStatement q(db_, kLinhasPorConta);
    QStringList eventos;
    while (q.step()) {
        const LinhaJornal l = lerLinha(q);
        eventos.clear();
        motor.IntegrarMovimento(l.linha, false, true, true, descricaoAbertaAutomaticamente(), &eventos);
        ++r.linhas;
        if (!eventos.isEmpty()) {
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

ResultadoReconstrucao ReconstrucaoAcumulados::porConjuntos()
{
    ResultadoReconstrucao r;
    CalculoAcumulados calculo(maxIntermedias_);
    for (Plano p : TodosPlanos) {
        QList<CalculoAcumulados::Conta> contas;
        TStatement q(db_, sqlPlano(p, "SELECT {conta}, {tipo} FROM {tabela} WHERE {conta} IS NOT NULL"));
        while (q.step())
            contas.append({q.toText(0), q.toText(1)});
        calculo.definirPlano(p, contas);
    }

    MotorLancamentos(db_, maxIntermedias_).LimparAcumulados(limpeza_);

    PassoProgresso progresso(integracao_, contarLinhas());
    try {
        TStatement q(db_, kLinhas);
        while (q.step()) {
            calculo.acrescentar(lerLinha(q));
            progresso.avancar();
        }
        calculo.concluir();
    } catch (const std::range_error &) {
        // The same error the engine raises for a slot that leaves 64 bits.
        throw EDatabaseError(dbeOther, textoTotalForaDosLimites());
    }
    r.linhas = calculo.linhas();

    for (const auto &e : calculo.linhasComErro()) {
        ++r.linhasComErro;
        if (registo_ && !registo_->linhaComErro(e.movId, e.linha, e.eventos)) {
            r.interrompida = true;
            return r;
        }
    }

    for (const auto &a : calculo.contasAbertas()) {
        TStatement(db_, sqlPlano(a.plano, "INSERT INTO {tabela} ({tipo}, {conta}, {descricao}) VALUES (?1, ?2, ?3)"))
            .bind(1, a.tipo)
            .bind(2, a.codigo)
            .bind(3, descricaoAbertaAutomaticamente())
            .execute();
    }

    for (Plano p : TodosPlanos) {
        TStatement q(db_, sqlEscreverTotais(p));
        const QHash<QString, TotaisConta> totais = calculo.totais(p);
        for (auto it = totais.cbegin(); it != totais.cend(); ++it) {
            const TotaisConta &t = it.value();
            if (std::all_of(t.begin(), t.end(), [](qint64 v) { return v == 0; }))
                continue;
            for (int i = 0; i < 2 * NumPeriodos; ++i)
                q.bind(i + 1, t[size_t(i)]);
            q.bind(2 * NumPeriodos + 1, it.key());
            q.execute();
        }
    }
    progresso.concluir();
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
