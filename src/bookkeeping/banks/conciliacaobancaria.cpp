#include "bookkeeping/banks/conciliacaobancaria.h"

#include "core/app/sounds.h"
#include "core/app/tipoconta.h"
#include "platform/db/db.h"

namespace {

const QString SqlLista = QStringLiteral(
    "SELECT PlaTip, PlaCon, PlaDes FROM PLA_GER "
    "WHERE (substr(PlaCon, 1, 2) = '12' OR substr(PlaCon, 1, 2) = '13') AND PlaTip IN ('%1', '%2') "
    "ORDER BY PlaCon").arg(TipoConta(TipoConta::Resumo).texto(), QLatin1String(TipoConta::TextoMovimento));

// MovId last, for the marks; it breaks ties so the order never changes between reloads.
const QString SqlDetalhe = QStringLiteral(
    "SELECT MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor, MovDataLan, "
    "MovBanConciliado, MovBanDataCon, MovBanDataVal, MovId FROM PLA_MOV "
    "WHERE MovCon = :P_Conta ORDER BY MovMes, MovDia, MovDataLan, MovId");

// Whole units of 1/10000, summed by the engine as integers.
const QString SqlTotais = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END), 0) AS sumValor, "
    "COALESCE(SUM(CASE WHEN COALESCE(MovBanConciliado, 0) = 0 THEN 0 WHEN MovDeb THEN MovValor "
    "ELSE -MovValor END), 0) AS sumConciliado FROM PLA_MOV WHERE MovCon = :P_Conta");

const QString FiltroPorConsolidar = QStringLiteral("COALESCE(MovBanConciliado, 0) = 0");

} // namespace

ConciliacaoBancaria::ConciliacaoBancaria(TDatabase &db)
    : db_(db)
    , lista_(std::make_unique<TQuery>(&db))
    , detalhe_(std::make_unique<TQuery>(&db))
    , totais_(std::make_unique<TQuery>(&db))
{
    lista_->setObjectName(QStringLiteral("Q_BancosLista"));
    lista_->setSQL(SqlLista);
    detalhe_->setObjectName(QStringLiteral("Q_BancoDetalhe"));
    detalhe_->setSQL(SqlDetalhe);
    detalhe_->setFieldType(QStringLiteral("MovValor"), TFieldType::Currency);
    totais_->setObjectName(QStringLiteral("Q_BancoTotais"));
    totais_->setSQL(SqlTotais);
    totais_->setFieldType(QStringLiteral("sumValor"), TFieldType::Currency);
    totais_->setFieldType(QStringLiteral("sumConciliado"), TFieldType::Currency);
}

ConciliacaoBancaria::~ConciliacaoBancaria() = default;

void ConciliacaoBancaria::AbrirLista()
{
    if (!lista_->active())
        lista_->open();
}

void ConciliacaoBancaria::FecharLista()
{
    lista_->close();
}

QString ConciliacaoBancaria::ContaEscolhivel() const
{
    if (!lista_->active() || lista_->isEmpty())
        return {};
    if (!ContaMovimento(lista_->fieldByName(QStringLiteral("PlaTip")).asString()))
        return {};
    return lista_->fieldByName(QStringLiteral("PlaCon")).asString();
}

void ConciliacaoBancaria::Carregar(const QString &conta)
{
    conta_ = conta;
    recarregarLinhas();
    detalhe_->last();
    ActualizarTotais();
}

void ConciliacaoBancaria::Fechar()
{
    detalhe_->close();
    totais_->close();
}

void ConciliacaoBancaria::recarregarLinhas()
{
    detalhe_->close();
    detalhe_->setParam(QStringLiteral("P_Conta"), DbValue(conta_));
    if (soPorConsolidar_)
        detalhe_->setFilter(FiltroPorConsolidar);
    detalhe_->setFiltered(soPorConsolidar_);
    detalhe_->open();
}

void ConciliacaoBancaria::ActualizarTotais()
{
    totais_->close();
    totais_->setParam(QStringLiteral("P_Conta"), DbValue(conta_));
    totais_->open();
}

Montante ConciliacaoBancaria::ValorLancado() const
{
    return totais_->active() ? totais_->fieldByName(QStringLiteral("sumValor")).asCurrency() : Montante();
}

Montante ConciliacaoBancaria::ValorConsolidado() const
{
    return totais_->active() ? totais_->fieldByName(QStringLiteral("sumConciliado")).asCurrency() : Montante();
}

qint64 ConciliacaoBancaria::MovIdActual() const
{
    if (!detalhe_->active() || detalhe_->isEmpty())
        return 0;
    return detalhe_->fieldByName(QStringLiteral("MovId")).asLargeInt();
}

void ConciliacaoBancaria::Reposicionar(qint64 movId, int recNo)
{
    if (!detalhe_->active() || detalhe_->isEmpty())
        return;
    if (movId && detalhe_->locate(QStringLiteral("MovId"), {DbValue(movId)}))
        return;
    detalhe_->setRecNo(qBound(1, recNo, detalhe_->recordCount()));
}

ConciliacaoBancaria::Resultado ConciliacaoBancaria::Consolidar(bool marcar, const QDate &hoje)
{
    const qint64 id = MovIdActual();
    if (!id)
        return Resultado::SemLinha;
    const bool estava = detalhe_->fieldByName(QStringLiteral("MovBanConciliado")).asBoolean();
    const int recNo = detalhe_->recNo();
    if (estava == marcar) {
        BeepErro();
        return Resultado::JaEstava;
    }
    // The row must still be this account's line with the marks as they were read.
    const QDate dataLida = detalhe_->fieldByName(QStringLiteral("MovBanDataCon")).asDate();
    TStatement st(db_,
                  "UPDATE PLA_MOV SET MovBanConciliado = :novo, MovBanDataCon = :data "
                  "WHERE MovId = :id AND MovCon = :conta AND COALESCE(MovBanConciliado, 0) = :estava "
                  "AND date(MovBanDataCon) IS :dataLida",
                  TStatement::Prepare::Cached, QStringLiteral("PLA_MOV"));
    st.bind(QStringLiteral("novo"), DbValue(marcar));
    st.bind(QStringLiteral("data"), marcar ? DbValue(hoje) : DbValue());
    st.bind(QStringLiteral("id"), DbValue(id));
    st.bind(QStringLiteral("conta"), DbValue(conta_));
    st.bind(QStringLiteral("estava"), DbValue(estava));
    st.bind(QStringLiteral("dataLida"), DbValue(dataLida));
    const bool escrita = st.execute() == 1;

    recarregarLinhas();
    Reposicionar(id, recNo);
    if (!escrita) {
        BeepErro();
        ActualizarTotais();
        return Resultado::Alterada;
    }
    if (automatica_)
        ActualizarTotais();
    return Resultado::Feito;
}

void ConciliacaoBancaria::SoPorConsolidar(bool so)
{
    soPorConsolidar_ = so;
    if (!detalhe_->active())
        return;
    recarregarLinhas();
    if (so)
        detalhe_->first();
    else
        detalhe_->last();
}
