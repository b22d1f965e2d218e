#include "bookkeeping/charts/planoscontas.h"

#include "bookkeeping/posting/consultas_plano.h"
#include "bookkeeping/posting/motor_lancamentos.h"
#include "core/app/tipoconta.h"
#include "platform/db/db.h"

namespace {

const QString TituloEstrutura = QStringLiteral(" Erro: Estrutura incorrecta");

RegrasPlano regras(Plano p, QList<TipoConta> tipos, const QString &mensagem)
{
    const DescritorPlano &d = descritorPlano(p);
    return {p,
            QLatin1String(d.tabela),
            QLatin1String(d.campoConta),
            QLatin1String(d.campoTipo),
            QLatin1String(d.campoDescricao),
            std::move(tipos),
            mensagem};
}

// The kind of an account, or nothing when the code is not in the chart.
std::optional<QString> tipoDe(TDatabase &db, const RegrasPlano &r, const QString &codigo)
{
    TStatement q(db, QStringLiteral("SELECT IFNULL(%1, '') FROM %2 WHERE %3 = ?1").arg(r.campoTipo, r.tabela, r.campoConta).toUtf8());
    q.bind(1, codigo);
    if (!q.step())
        return std::nullopt;
    return q.toText(0);
}

std::optional<QString> descricaoDe(TDatabase &db, const RegrasPlano &r, const QString &codigo)
{
    TStatement q(db,
                 QStringLiteral("SELECT IFNULL(%1, '') FROM %2 WHERE %3 = ?1").arg(r.campoDescricao, r.tabela, r.campoConta).toUtf8());
    q.bind(1, codigo);
    if (!q.step())
        return std::nullopt;
    return q.toText(0);
}

std::optional<RecusaEstrutura> estrutura(const QString &mensagem)
{
    return RecusaEstrutura{mensagem, TituloEstrutura};
}

QString prefixo(Plano p) { return QLatin1String(descritorPlano(p).prefixo); }

// The nearest existing ancestor may not be a movement account.
std::optional<RecusaEstrutura> ascendenteMovimento(TDatabase &db, const RegrasPlano &r, const QString &codigo)
{
    const QString anterior = GetContaNivelAnterior(db, prefixo(r.plano), codigo);
    if (!anterior.isEmpty() && ContaMovimento(tipoDe(db, r, anterior).value_or(QString())))
        return estrutura(QStringLiteral("A conta de nível anterior já é de movimento (Conta %1)").arg(anterior));
    return std::nullopt;
}

Acumuladora acumuladora(TDatabase &db, const RegrasPlano &r, const QString &codigo)
{
    Acumuladora a;
    a.codigo = codigo;
    if (const auto d = descricaoDe(db, r, codigo)) {
        a.existe = true;
        a.descricao = *d;
    }
    return a;
}

} // namespace

bool RegrasPlano::primeiroValido(QChar c) const
{
    switch (plano) {
    case Plano::Geral: return c != QLatin1Char('0') && c != QLatin1Char('9');
    case Plano::Analitico: return c == QLatin1Char('9');
    case Plano::CentroCusto: return c == QLatin1Char('0');
    }
    return false;
}

const RegrasPlano &regrasPlano(Plano plano)
{
    static const RegrasPlano todas[] = {
        regras(Plano::Geral, {TipoConta::Movimento, TipoConta::Intermedia, TipoConta::Resumo, TipoConta::Classe},
               QStringLiteral("As contas da Contabilidade Geral não podem começar por \"0\" ou \"9\"")),
        regras(Plano::Analitico, {TipoConta::Movimento, TipoConta::Intermedia, TipoConta::Resumo}, QStringLiteral("As contas da Contabilidade Analítica têm de começar por \"9\"")),
        regras(Plano::CentroCusto, {TipoConta::Movimento, TipoConta::Intermedia, TipoConta::Resumo}, QStringLiteral("Os Centros de Custo têm de começar por \"0\"")),
    };
    return todas[int(plano) - 1];
}

std::optional<RecusaEstrutura> ValidarEstrutura(TDatabase &db, Plano plano, const QString &tipo, const QString &codigo,
                                                bool insercao)
{
    if (codigo.isEmpty())
        return std::nullopt;
    const RegrasPlano &r = regrasPlano(plano);
    if (insercao && tipoDe(db, r, codigo))
        return RecusaEstrutura{QStringLiteral("Já existe uma conta com esse número"), QStringLiteral(" Erro: Conta repetida")};
    if (!r.primeiroValido(codigo.at(0)))
        return estrutura(r.mensagemPrimeiro);
    const int n = int(codigo.size());
    const TipoConta k = TipoConta::DeTexto(tipo);
    if (k.classe() && plano == Plano::Geral && n != 1)
        return estrutura(QStringLiteral("As contas de Classe têm de ter um dígito"));
    if (k.resumo() && n != 2)
        return estrutura(QStringLiteral("As contas de Razão têm de ter dois dígitos"));
    if (k.intermedia()) {
        if (n < 3)
            return estrutura(QStringLiteral("As contas Intermédias têm de ter mais de dois dígitos"));
        return ascendenteMovimento(db, r, codigo);
    }
    if (k.movimento()) {
        if (n < 3)
            return estrutura(QStringLiteral("As contas Movimentos têm de ter mais de dois dígitos"));
        const QString sub = GetSubConta(db, prefixo(plano), codigo);
        if (!sub.isEmpty() && !ContaMovimento(tipoDe(db, r, sub).value_or(QString())))
            return estrutura(QStringLiteral("Já existe uma conta de nível seguinte acumuladora (Conta %1)").arg(sub));
        return ascendenteMovimento(db, r, codigo);
    }
    return std::nullopt;
}

PropostaAcumuladoras PrepararAcumuladoras(TDatabase &db, Plano plano, const QString &tipo, const QString &codigo)
{
    PropostaAcumuladoras p;
    if (const TipoConta k = TipoConta::DeTexto(tipo); !k.movimento() && !k.intermedia())
        return p;
    const RegrasPlano &r = regrasPlano(plano);
    if (codigo.size() >= 3)
        p.razao = acumuladora(db, r, codigo.left(2));
    if (codigo.size() > 3 && codigo.at(2) != QLatin1Char('0'))
        p.intermedia = acumuladora(db, r, codigo.left(3));
    return p;
}

void GravarConta(TTable &cursor, Plano plano, const NovasAcumuladoras &novas, int maxIntermedias)
{
    const RegrasPlano &r = regrasPlano(plano);
    TDatabase &db = *cursor.database();
    const bool insercao = cursor.state() == TDataSetState::Insert;
    const QString codigo = cursor.fieldByName(r.campoConta).asString();
    const QString tipo = cursor.fieldByName(r.campoTipo).asString();
    MotorLancamentos motor(db, maxIntermedias);
    bool criouAscendente = false;
    // What the user typed, to give back to the row when the save is undone.
    QList<QPair<int, DbValue>> valores;
    for (int i = 0; i < cursor.fieldCount(); ++i)
        if (!cursor.field(i).calculated())
            valores << qMakePair(i, cursor.field(i).asDbValue());
    {
        TTransaction t(db);
        cursor.post();
        try {
            if (insercao && !ContaMovimento(tipo))
                motor.AcumularDasContasMovimento(plano, codigo);
            const auto criar = [&](const QString &cod, const QString &des, TipoConta tp) {
                if (cod.isEmpty() || des.isEmpty() || tipoDe(db, r, cod))
                    return;
                TStatement(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)")
                                   .arg(r.tabela, r.campoTipo, r.campoConta, r.campoDescricao)
                                   .toUtf8())
                    .bind(1, tp.texto())
                    .bind(2, cod)
                    .bind(3, des)
                    .execute();
                motor.AcumularDasContasMovimento(plano, cod);
                criouAscendente = true;
            };
            criar(novas.codigoRazao, novas.descricaoRazao, TipoConta::Resumo);
            criar(novas.codigoIntermedia, novas.descricaoIntermedia, TipoConta::Intermedia);
            t.commit();
        } catch (...) {
            // The row was written and is undone with the transaction: it goes back to its state so
            // that the user can try again.
            const qint64 id = cursor.rowId();
            cursor.refresh();
            if (insercao)
                cursor.insert();
            else if (cursor.gotoRowId(id))
                cursor.edit();
            if (cursor.state() == TDataSetState::Insert || cursor.state() == TDataSetState::Edit)
                for (const auto &[i, v] : valores)
                    cursor.field(i).setAsDbValue(v);
            throw;
        }
    }
    if (criouAscendente) {
        cursor.refresh();
        cursor.findKey(DbValue(codigo));
    }
}

DecisaoApagar DecidirApagar(const QString &tipo, bool temMovimentos)
{
    DecisaoApagar d;
    const TipoConta k = TipoConta::DeTexto(tipo);
    if (k.classe()) {
        d.recusar = true;
        return d;
    }
    d.avisoRazao = k.resumo();
    d.avisoMovimentos = temMovimentos;
    return d;
}

QString NomeCurtoPeriodo(int periodo)
{
    static const char *nomes[] = {"Abe", "Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul",
                                  "Ago", "Set", "Out", "Nov", "Dez", "Reg", "Enc", "---"};
    return periodo >= 0 && periodo < NumPeriodos ? QString::fromLatin1(nomes[periodo]) : QString();
}

QList<LinhaSalEvo> CalcularSaldosEvolutivos(const std::array<Montante, NumPeriodos> &debitos,
                                            const std::array<Montante, NumPeriodos> &creditos, int mesActual)
{
    QList<LinhaSalEvo> linhas;
    Montante sd, sc;
    for (int i = 0; i < NumPeriodos - 1; ++i) {
        const Montante d = debitos[size_t(i)], c = creditos[size_t(i)];
        sd += d;
        sc += c;
        LinhaSalEvo l;
        l.mes = NomeCurtoPeriodo(i);
        const bool movimento = !d.isZero() || !c.isZero();
        if (movimento) {
            if (!d.isZero())
                l.debito = d;
            if (!c.isZero())
                l.credito = c;
            l.saldoMes = d - c;
        }
        if (i <= mesActual || movimento)
            l.saldoTotal = sd - sc;
        linhas << l;
    }
    return linhas;
}
