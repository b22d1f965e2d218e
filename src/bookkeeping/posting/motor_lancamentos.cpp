#include "bookkeeping/posting/motor_lancamentos.h"

#include "core/app/tipoconta.h"
#include "platform/db/dberror.h"
#include "platform/db/tdataset.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <array>

namespace {

constexpr int MaxAscendentes = 15; // the walk visits at most MaxIntermedias (<= 15) prefixes

// The statements of one chart, built once.
struct SqlPlano {
    QByteArray procurar, inserir, limparConta, limparTodas, contar;
    std::array<QByteArray, 2 * NumPeriodos> somar, somarAscendentes;
};

SqlPlano construir(Plano plano)
{
    const DescritorPlano &d = descritorPlano(plano);
    const QString tab = QLatin1String(d.tabela), tip = QLatin1String(d.campoTipo), con = QLatin1String(d.campoConta);
    SqlPlano s;
    s.procurar = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 = ?1").arg(tip, tab, con).toUtf8();
    s.inserir = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)")
                    .arg(tab, tip, con, QLatin1String(d.campoDescricao)).toUtf8();
    QStringList zeros;
    for (int p = 0; p < NumPeriodos; ++p)
        for (bool deb : {true, false})
            zeros << nomeSlot(plano, deb, p) + QLatin1String(" = 0");
    s.limparTodas = QStringLiteral("UPDATE %1 SET %2").arg(tab, zeros.join(QLatin1String(", "))).toUtf8();
    s.limparConta = s.limparTodas + " WHERE rowid = ?1";
    s.contar = QStringLiteral("SELECT COUNT(*) FROM %1").arg(tab).toUtf8();
    QStringList ps;
    for (int i = 0; i < MaxAscendentes; ++i)
        ps << QStringLiteral("?%1").arg(i + 2);
    for (int p = 0; p < NumPeriodos; ++p)
        for (bool deb : {true, false}) {
            const QString slot = nomeSlot(plano, deb, p);
            s.somar[indiceSlot(p, deb)] =
                QStringLiteral("UPDATE %1 SET %2 = %2 + ?1 WHERE rowid = ?2 RETURNING typeof(%2)").arg(tab, slot).toUtf8();
            s.somarAscendentes[indiceSlot(p, deb)] =
                QStringLiteral("UPDATE %1 SET %2 = %2 + ?1 WHERE %3 IN (%4) AND IFNULL(%5, '') <> '%6' RETURNING typeof(%2)")
                    .arg(tab, slot, con, ps.join(QLatin1String(", ")), tip, QLatin1String(TipoConta::TextoMovimento))
                    .toUtf8();
        }
    return s;
}

const SqlPlano &sql(Plano plano)
{
    static const std::array<SqlPlano, 3> todos{construir(Plano::Geral), construir(Plano::Analitico),
                                              construir(Plano::CentroCusto)};
    return todos[size_t(plano) - 1];
}

// SQLite turns an integer sum that leaves 64 bits into a real: refuse it, the caller rolls back.
void somarSemExcesso(TStatement &q)
{
    while (q.step())
        if (q.toText(0) != QLatin1String("integer"))
            throw EDatabaseError(dbeOther, textoTotalForaDosLimites());
}

const QString kMovimento = TipoConta(TipoConta::Movimento).texto();
const QString kResumo = TipoConta(TipoConta::Resumo).texto();

} // namespace

MotorLancamentos::MotorLancamentos(TDatabase &db, int maxIntermedias)
    : db_(db), maxIntermedias_(normalizarMaxIntermedias(maxIntermedias))
{
}

bool MotorLancamentos::procurar(Plano plano, const QString &codigo, Conta *conta)
{
    TStatement q(db_, sql(plano).procurar);
    q.bind(1, codigo);
    if (!q.step())
        return false;
    conta->rowId = q.toInt64(0);
    conta->tipo = q.toText(1);
    return true;
}

void MotorLancamentos::AbrirConta(Plano plano, const QString &codigo, const QString &tipo, const QString &descricao)
{
    // The slots start at their column default, 0. The description is cut to its column's 50
    // characters, as every other writer's is (an import may hand over a long text).
    constexpr qsizetype larguraDescricao = 50;
    QString des = descricao.isNull() ? QString(QLatin1String("")) : descricao;
    if (des.size() > larguraDescricao)
        des.truncate(des.at(larguraDescricao - 1).isHighSurrogate() ? larguraDescricao - 1 : larguraDescricao);
    TStatement q(db_, sql(plano).inserir);
    q.bind(1, tipo).bind(2, codigo).bind(3, des);
    q.execute();
}

void MotorLancamentos::AcumularNoPeriodo(Plano plano, qint64 rowId, int periodo, bool debito, Montante valor)
{
    if (!periodoValido(periodo))
        return;
    TStatement q(db_, sql(plano).somar[indiceSlot(periodo, debito)]);
    q.bind(1, valor.unidades()).bind(2, rowId);
    somarSemExcesso(q);
}

void MotorLancamentos::acumularAscendentes(Plano plano, const QString &codigo, int periodo, bool debito,
                                           Montante valor)
{
    TStatement q(db_, sql(plano).somarAscendentes[indiceSlot(periodo, debito)]);
    q.bind(1, valor.unidades());
    int n = 0;
    for (QString c = GetContaPai(codigo); !c.isEmpty() && n < MaxAscendentes; c = GetContaPai(c))
        q.bind(2 + n++, c);
    if (n == 0)
        return;
    for (; n < MaxAscendentes; ++n)
        q.bind(2 + n, DbValue());
    somarSemExcesso(q);
}

void MotorLancamentos::integrarNoPlano(Plano plano, const QString &codigo, int periodo, bool debito,
                                       Montante valor, const QString &descricao, QStringList &eventos)
{
    const DescritorPlano &d = descritorPlano(plano);
    Conta conta;
    bool existe = procurar(plano, codigo, &conta);
    if (!existe) {
        AbrirConta(plano, codigo, kMovimento, descricao);
        eventos << codigo + d.textoAberta;
    }
    if (codigo.size() > 2) {
        const QString prefixo = codigo.left(2);
        Conta p;
        if (!procurar(plano, prefixo, &p)) {
            AbrirConta(plano, prefixo, kResumo, descricaoAbertaAutomaticamente());
            eventos << prefixo + d.textoAberta;
        }
    }
    if (!existe)
        existe = procurar(plano, codigo, &conta);
    if (!existe) {
        eventos << codigo + d.textoNaoExiste;
        return;
    }
    if (!ContaMovimento(conta.tipo)) {
        eventos << codigo + d.textoNaoMovimento;
        return;
    }
    AcumularNoPeriodo(plano, conta.rowId, periodo, debito, valor);
    acumularAscendentes(plano, codigo, periodo, debito, valor);
}

QString MotorLancamentos::campoDaLinha(Plano plano)
{
    switch (plano) {
    case Plano::Analitico: return QStringLiteral("MovAna");
    case Plano::CentroCusto: return QStringLiteral("MovCus");
    case Plano::Geral: break;
    }
    return QStringLiteral("MovCon");
}

Resultado<void> MotorLancamentos::IntegrarMovimento(const LinhaMovimento &linha, const OpcoesIntegracao &opcoes,
                                                    const QString &descricao, QStringList *eventos)
{
    struct Alvo {
        Plano plano;
        QString codigo;
    };
    const Alvo alvos[] = {{Plano::Geral, linha.movCon},
                          {Plano::Analitico, opcoes.analitico ? linha.movAna : QString()},
                          {Plano::CentroCusto, opcoes.centroCusto ? linha.movCus : QString()}};
    QStringList ev;
    QString campo;
    const Alvo *primeiro = nullptr;
    for (const Alvo &a : alvos)
        if (!a.codigo.isEmpty()) {
            primeiro = &a;
            break;
        }
    if (primeiro && !periodoValido(linha.movMes)) {
        ev << primeiro->codigo + textoPeriodoInvalido();
        campo = campoDaLinha(primeiro->plano);
    } else if (primeiro) {
        const Montante valor = opcoes.reverter ? -linha.movValor : linha.movValor;
        // Inside a rebuild, one per journal line: the rebuild's own transaction undoes them all.
        TTransaction t(db_, TTransaction::Inside::JoinCaller);
        for (const Alvo &a : alvos)
            if (!a.codigo.isEmpty()) {
                const qsizetype antes = ev.size();
                integrarNoPlano(a.plano, a.codigo, linha.movMes, linha.movDeb, valor, descricao, ev);
                if (ev.size() > antes)
                    campo = campoDaLinha(a.plano);
            }
        t.commit();
    }
    if (eventos)
        *eventos += ev;
    if (ev.isEmpty())
        return {};
    return Erro{CodigoErro::Lancamento, ev.constLast(), campo};
}

void MotorLancamentos::AcumularDasContasMovimento(Plano plano, const QString &codigo)
{
    if (codigo.isEmpty())
        return;
    const DescritorPlano &d = descritorPlano(plano);
    const QString tab = QLatin1String(d.tabela), con = QLatin1String(d.campoConta), tip = QLatin1String(d.campoTipo);
    TStatement q(db_,
                 QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = '%5' AND substr(%1, 1, ?2) = ?1 AND length(%1) > ?2")
                     .arg(con, listaSlots(plano), tab, tip, QLatin1String(TipoConta::TextoMovimento))
                     .toUtf8(),
                 TStatement::Prepare::Own);
    q.bind(1, codigo);
    q.bind(2, qint64(codigo.size()));
    std::array<qint64, 2 * NumPeriodos> somas{};
    bool algum = false;
    while (q.step()) {
        // Only the prefixes the walk visits receive a line: the cap on intermediates skips some.
        bool alcanca = false;
        for (QString c = GetContaPai(q.toText(0)); !c.isEmpty() && !alcanca; c = GetContaPai(c))
            alcanca = c == codigo;
        if (!alcanca)
            continue;
        algum = true;
        for (int i = 0; i < 2 * NumPeriodos; ++i)
            if (__builtin_add_overflow(somas[size_t(i)], q.toInt64(1 + i), &somas[size_t(i)]))
                throw EDatabaseError(dbeOther, textoTotalForaDosLimites());
    }
    if (!algum)
        return;
    QStringList sets;
    for (int p = 0; p < NumPeriodos; ++p)
        for (bool deb : {true, false}) {
            const QString s = nomeSlot(plano, deb, p);
            sets << QStringLiteral("%1 = %1 + ?%2").arg(s).arg(indiceSlot(p, deb) + 2);
        }
    TStatement u(db_,
                 QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?1 RETURNING typeof(%4)")
                     .arg(tab, sets.join(QLatin1String(", ")), con, nomeSlot(plano, true, 0))
                     .toUtf8(),
                 TStatement::Prepare::Own);
    u.bind(1, codigo);
    for (int i = 0; i < 2 * NumPeriodos; ++i)
        u.bind(2 + i, somas[size_t(i)]);
    somarSemExcesso(u);
}

void MotorLancamentos::LimparAcumuladosConta(Plano plano, qint64 rowId)
{
    TStatement(db_, sql(plano).limparConta).bind(1, rowId).execute();
}

Resultado<void> MotorLancamentos::LimparAcumulados(Progresso *barra)
{
    try {
        qint64 total = 0;
        for (Plano p : TodosPlanos) {
            TStatement q(db_, sql(p).contar);
            if (q.step())
                total += q.toInt64(0);
        }
        PassoProgresso progresso(barra, total);
        TTransaction t(db_, TTransaction::Inside::JoinCaller);
        for (Plano p : TodosPlanos)
            progresso.avancar(TStatement(db_, sql(p).limparTodas).execute());
        t.commit();
        progresso.concluir();
        return {};
    } catch (const EDatabaseError &e) {
        return ErroDe(e);
    }
}

LinhaMovimento linhaMovimentoDe(TDataSet &plaMov)
{
    LinhaMovimento l;
    l.movCon = plaMov.fieldByName(QStringLiteral("MovCon")).asString();
    l.movAna = plaMov.fieldByName(QStringLiteral("MovAna")).asString();
    l.movCus = plaMov.fieldByName(QStringLiteral("MovCus")).asString();
    l.movMes = plaMov.fieldByName(QStringLiteral("MovMes")).asInteger();
    l.movDeb = plaMov.fieldByName(QStringLiteral("MovDeb")).asBoolean();
    l.movValor = plaMov.fieldByName(QStringLiteral("MovValor")).asCurrency();
    return l;
}
