/*
 * Loads a stored group of automatic line pairs, lets a grid edit their amounts, and posts them as
 * one document. AbrirGrupos opens the list of groups a company may use. Carregar reads the group's
 * pairs from the common database, checks each account against the company's chart and works out
 * each amount. Lancar checks the request, asks the caller's questions and then writes each usable
 * pair inside one transaction. The table model reads and edits linhas_ directly, so Recarregar
 * must follow each Carregar for the grid to show the new lines.
 */
#include "bookkeeping/journal/lancamentosautomatizados.h"

#include "bookkeeping/journal/gravacaolancamentos.h"
#include "bookkeeping/posting/escritor_linhas.h"
#include "bookkeeping/posting/somas_periodo.h"
#include "bookkeeping/posting/verificacao_documentos.h"
#include "core/app/tipoconta.h"
#include "core/firmas/anotransportado.h"
#include "core/app/periodos.h"
#include "core/app/routines.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/db/db.h"

#include <algorithm>

namespace {

const QString Linha57 = QString(57, QLatin1Char('_'));

QString textoAviso()
{
    return QStringLiteral("Algumas linhas não serão lançadas:\r\n\r\n - Contas que não são de movimento\r\n"
                          " - Contas que não existem no Plano\r\n - Linhas com valor zero\r\n"
                          " - Linhas com valor negativo\r\n\r\nDESEJA CONTINUAR APESAR DOS ERROS ?");
}

QString textoParCancelado(const QString &erro)
{
    return QStringLiteral("Ocorreu um erro durante a gravação do documento.\r\n\r\nERRO:\r\n") + erro + QStringLiteral("\r\n")
        + Linha57 + QStringLiteral("\r\n\r\n      >>>   ESTA LINHA FOI CANCELADA   <<<");
}

} // namespace

LancamentosAutomatizados::LancamentosAutomatizados(TDatabase &firma, TDatabase &comum, SessaoFirma &sessao, int maxIntermedias)
    : maxIntermedias(maxIntermedias), firma_(firma), comum_(comum), sessao_(sessao), grupos_(std::make_unique<TQuery>(&comum))
{
    // An AT_SoFirmaX of null or 0 marks a group every company sees; any other value limits it to
    // the company with that number.
    grupos_->setSQL(QStringLiteral("SELECT AT_Codigo, AT_Descricao, AT_SoFirmaX FROM Tab_AutoTit "
                                   "WHERE IFNULL(AT_SoFirmaX, 0) = 0 OR AT_SoFirmaX = :Par_FIRMA ORDER BY AT_Codigo"));
    grupos_->setReadOnly(true);
}

LancamentosAutomatizados::~LancamentosAutomatizados() = default;

bool LancamentosAutomatizados::AbrirGrupos(int firma, int grupo)
{
    if (!comum_.connected())
        return false;
    grupos_->close();
    grupos_->setParam(QStringLiteral("Par_FIRMA"), firma);
    grupos_->open();
    // A code of 0 or less skips the locate and leaves the query where opening put it.
    if (grupo > 0)
        grupos_->locate(QStringLiteral("AT_Codigo"), {grupo});
    return true;
}

std::pair<int, QString> LancamentosAutomatizados::GrupoDaLista() const
{
    if (!grupos_->active() || grupos_->isEmpty())
        return {0, QString()};
    return {grupos_->fieldByName(QStringLiteral("AT_Codigo")).asInteger(),
            grupos_->fieldByName(QStringLiteral("AT_Descricao")).asString()};
}

void LancamentosAutomatizados::Limpar()
{
    grupo_ = 0;
    linhas_.clear();
}

void LancamentosAutomatizados::Carregar(int grupo, int mes)
{
    // Cleared before the connection check, so a closed company-year gives an empty list rather
    // than the previous group's lines.
    Limpar();
    // No company-year open: no balances to settle, no lines.
    if (!firma_.connected())
        return;
    grupo_ = grupo;
    TQuery conta(&firma_);
    conta.setSQL(QStringLiteral("SELECT * FROM PLA_GER WHERE PlaCon = :c"));
    conta.setReadOnly(true);
    // A single query is reused: each call reopens it on one code and leaves it on that account's
    // row, which the balance calls below read.
    const auto movimento = [&conta](const QString &codigo) {
        conta.close();
        conta.setParam(QStringLiteral("c"), codigo);
        conta.open();
        // An empty code, a code missing from PLA_GER, or an account whose type is not a movement
        // one all count as invalid.
        return !codigo.isEmpty() && !conta.isEmpty() && ContaMovimento(conta.fieldByName(QStringLiteral("PlaTip")).asString());
    };
    TStatement q(comum_, "SELECT AD_ContaD, AD_ContaC, AD_Saldar, AD_NoAuto, AD_Descricao, AD_Valor FROM Tab_AutoDet "
                         "WHERE AD_Codigo = ? ORDER BY rowid",
                 TStatement::Prepare::Own);
    q.bind(1, grupo);
    while (q.step()) {
        LinhaAutomatizada l;
        l.codigo = grupo;
        l.contaD = q.toText(0);
        l.contaC = q.toText(1);
        l.saldar = q.toInt64(2) != 0;
        l.semReflexoes = q.toInt64(3) != 0;
        l.descricao = q.toText(4);
        l.validoD = movimento(l.contaD);
        // Here conta still holds the origin account, because movimento(contaC) runs only
        // afterwards; moving that call up would settle against the destination.
        if (l.validoD && l.saldar) {
            const Montante debitos = GetDebitosGer(conta, 0, mes);
            const Montante creditos = GetCreditosGer(conta, 0, mes);
            // The origin goes on whichever side brings it to zero. Debits 100 and credits 250 give
            // debito true and valor 150; debits 250 and credits 100 give a credit of 150. Equal
            // balances give a debit of 0, which utilizavel rejects.
            l.debito = debitos <= creditos;
            l.valor = l.debito ? creditos - debitos : debitos - creditos;
        } else if (l.validoD) {
            l.valor = Montante::fromUnidades(q.toInt64(5));
        }
        l.validoC = movimento(l.contaC);
        linhas_ << l;
    }
    // The sort is stable, so pairs with the same origin keep their stored rowid order; comparing
    // UTF-8 bytes orders codes by byte value, not by locale.
    std::stable_sort(linhas_.begin(), linhas_.end(), [](const LinhaAutomatizada &a, const LinhaAutomatizada &b) {
        return a.contaD.toUtf8() < b.contaD.toUtf8();
    });
}

bool LancamentosAutomatizados::TodasUtilizaveis() const
{
    return std::all_of(linhas_.begin(), linhas_.end(), [](const LinhaAutomatizada &l) { return l.utilizavel(); });
}

bool LancamentosAutomatizados::periodoBloqueado(const Pedido &p)
{
    if (p.bloqueado)
        return true;
    // Another workstation may have locked it since the company was chosen.
    TQuery q(&comum_);
    q.setSQL(QStringLiteral("SELECT * FROM FirmasControl WHERE FNumero = :f AND FAno = :a"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("f"), p.firma);
    q.setParam(QStringLiteral("a"), p.ano);
    q.open();
    // A company and year with no control row counts as not locked.
    return !q.isEmpty() && TSeleccaoFirma::PeriodoBloqueado(q, p.mes);
}

bool LancamentosAutomatizados::numeroUsado(int mes, qint64 nint)
{
    // Any row with that period and number counts as taken, whatever its journal.
    return !firma_.selectValue(QStringLiteral("SELECT 1 FROM PLA_MOV WHERE MovMes = ? AND MovNint = ? LIMIT 1"), {mes, nint})
                .isNull();
}

LinhaLancamento LancamentosAutomatizados::linhaDe(const Pedido &p, const LinhaAutomatizada &l, const QString &conta,
                                                 bool debito)
{
    QString analitica, custo;
    // Pairs flagged semReflexoes get empty analytic and cost codes; the others take them from the
    // account, or stay empty when the account is not found.
    if (!l.semReflexoes) {
        TStatement r(firma_, "SELECT PlaAna, PlaCus FROM PLA_GER WHERE PlaCon = ?");
        r.bind(1, conta);
        if (r.step()) {
            analitica = r.toText(0);
            custo = r.toText(1);
        }
    }
    LinhaLancamento linha;
    linha.conta = conta;
    linha.analitica = analitica;
    linha.custo = custo;
    linha.mes = p.mes;
    linha.dia = p.dia;
    linha.diario = p.diario;
    linha.nint = p.nint;
    linha.descricao = l.descricao;
    linha.debito = debito;
    linha.valor = l.valor;
    linha.dataLancamento = p.dataLancamento;
    return linha;
}

QString LancamentosAutomatizados::Resultado::Resumo() const
{
    return QStringLiteral("RESUMO:\r\n\r\nLinhas lançadas:     %1\r\n\r\nLinhas ignoradas:   %2").arg(lancadas).arg(ignoradas);
}

LancamentosAutomatizados::Resultado LancamentosAutomatizados::Lancar(const Pedido &p, const Perguntas &perguntas)
{
    Resultado r;
    // Returns a copy of r carrying the refusal. Before the transaction the counts are still 0, and
    // the catch resets r first, so an aborted run reports no counts.
    const auto recusar = [&r](Recusa recusa, const QString &aviso = {}) {
        r.recusa = recusa;
        r.aviso = aviso;
        return r;
    };
    const auto som = [this] {
        if (somErro)
            somErro();
    };
    // The order of the checks decides which message a request with several faults gets: lock, then
    // number, journal, day, number in use, and last the questions.
    if (periodoBloqueado(p))
        return recusar(Recusa::PeriodoBloqueado, TextoPeriodoBloqueado());
    if (p.nint <= 0)
        return recusar(Recusa::SemNumero, QStringLiteral("Por favor introduza um Número Interno para os lançamentos"));
    if (p.diario <= 0) {
        som();
        return recusar(Recusa::SemDiario, QStringLiteral("Escolha o diário dos lançamentos."));
    }
    // The day must fall within the period: e.g. day 31 in a period whose last day is 30 is
    // refused, with both numbers in the text.
    if (p.dia < 1 || p.dia > UltimoDiaPeriodo(p.mes)) {
        som();
        return recusar(Recusa::DiaInvalido, QStringLiteral("O dia %1 não existe no período seleccionado: indique um dia entre 1 e %2.")
                                                .arg(p.dia)
                                                .arg(UltimoDiaPeriodo(p.mes)));
    }
    const QString usado = QStringLiteral("Já existe um documento com esse Número Interno");
    if (numeroUsado(p.mes, p.nint))
        return recusar(Recusa::NumeroUsado, usado);
    // A missing callback counts as no, so a group with unusable lines is refused when no question
    // is supplied.
    if (!TodasUtilizaveis() && !(perguntas.linhasInutilizaveis && perguntas.linhasInutilizaveis(textoAviso())))
        return recusar(Recusa::Desistiu);
    // Asked only when anotransportado reports a following year still to confirm; declining writes
    // nothing.
    if (const std::optional<int> seguinte = anotransportado::PorConfirmar(firma_, sessao_);
        seguinte && !(perguntas.anoTransportado && perguntas.anoTransportado(*seguinte)))
        return recusar(Recusa::Desistiu);

    try {
        TTransaction corrida(firma_);
        // Asked again under the write lock: nobody can take the number between here and the commit.
        if (numeroUsado(p.mes, p.nint)) {
            corrida.rollback();
            return recusar(Recusa::NumeroUsado, usado);
        }
        EscritorLinhas escritor(firma_, maxIntermedias);
        for (const LinhaAutomatizada &l : std::as_const(linhas_)) {
            if (!l.utilizavel()) {
                ++r.ignoradas;
                continue;
            }
            // Settling pairs post the origin on the side Carregar worked out; plain pairs always
            // debit the origin and credit the destination.
            const bool lado = l.saldar ? l.debito : true;
            TTransaction par(firma_);
            // The first message tells what went wrong; the destination is not tried after it.
            const ::Resultado<void> lancada = escritor.Gravar({linhaDe(p, l, l.contaD, lado), linhaDe(p, l, l.contaC, !lado)});
            if (lancada) {
                par.commit();
                ++r.lancadas;
            } else {
                par.rollback();
                ++r.ignoradas;
                // The pair's error text is kept for the user, and the loop goes on with the next
                // pair.
                r.recusados << textoParCancelado(lancada.erro().texto);
            }
        }
        // Checked before the outer commit, inside the run's transaction, so the check sees the
        // pairs just written.
        r.documentoCerto = VerificacaoDocumentos(firma_).verificarDocumento(p.mes, p.nint);
        corrida.commit();
    } catch (const std::exception &e) {
        r = Resultado();
        const Erro erro = ErroDe(e);
        // A locked file returns with no aviso; the caller may simply try the run again.
        if (erro.codigo == CodigoErro::FicheiroBloqueado)
            return recusar(Recusa::FicheiroBloqueado);
        return recusar(Recusa::Erro, TextoLinhaCancelada(erro.texto));
    }
    return r;
}

// --- the grid's model

ModeloLancamentosAutomatizados::ModeloLancamentosAutomatizados(LancamentosAutomatizados &dados, QObject *parent)
    : QAbstractTableModel(parent), dados_(dados)
{
}

// A reset with nothing in between makes the views read the row count and every cell again from the
// lines as they are now.
void ModeloLancamentosAutomatizados::Recarregar()
{
    beginResetModel();
    endResetModel();
}

int ModeloLancamentosAutomatizados::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(dados_.Linhas().size());
}

int ModeloLancamentosAutomatizados::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NumColunas;
}

QVariant ModeloLancamentosAutomatizados::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= dados_.Linhas().size())
        return {};
    const LinhaAutomatizada &l = dados_.Linhas().at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColValor ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : index.column() == ColSaldar ? QVariant(Qt::AlignCenter) : QVariant();
    // UserRole on the value gives the raw units, for callers that need the exact amount rather
    // than its text.
    if (role == Qt::UserRole && index.column() == ColValor)
        return QVariant::fromValue<qlonglong>(l.valor.unidades());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColContaD: return l.contaD;
    case ColContaC: return l.contaC;
    case ColDescricao: return l.descricao;
    case ColSaldar: return l.saldar ? QStringLiteral("Sim") : QString();
    // EditRole gives the plain text the editor opens on, and DisplayRole the formatted text.
    case ColValor: return role == Qt::EditRole ? l.valor.toPlainString(2) : l.valor.toDisplayString(2);
    default: return {};
    }
}

QVariant ModeloLancamentosAutomatizados::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColContaD: return QStringLiteral("Conta Origem");
    case ColContaC: return QStringLiteral("Conta Destino");
    case ColDescricao: return QStringLiteral("Descrição");
    case ColSaldar: return QStringLiteral("Saldar");
    case ColValor: return QStringLiteral("Valor");
    default: return {};
    }
}

Qt::ItemFlags ModeloLancamentosAutomatizados::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the value column is editable, matching setData, which refuses every other column.
    if (index.isValid() && index.column() == ColValor)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloLancamentosAutomatizados::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ColValor || index.row() >= dados_.Linhas().size())
        return false;
    std::optional<Montante> m;
    if (role == Qt::UserRole)
        m = Montante::fromUnidades(value.toLongLong());
    else if (role == Qt::EditRole)
        m = Montante::parse(value.toString().trimmed());
    // Unparsable text, any other role, or a negative amount is refused, and the line keeps its
    // value. Zero is accepted, but utilizavel later leaves that pair out.
    if (!m || *m < Montante())
        return false;
    dados_.Linhas()[index.row()].valor = *m;
    // The whole row is reported as changed, from the first column to the last.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(NumColunas - 1));
    return true;
}
