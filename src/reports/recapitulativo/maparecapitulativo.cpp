#include "reports/recapitulativo/maparecapitulativo.h"

#include "platform/db/dberror.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"
#include "reports/mapas/getvalores.h"

#include <string>
#include <unordered_map>

TListasRecapitulativo LerListasRecapitulativo(TDatabase &comum)
{
    TListasRecapitulativo l;
    TStatement q(comum, "SELECT OP_CliDescritivos, OP_CliDiariosTodos, OP_CliDiarios, OP_ForDescritivos, "
                        "OP_ForDiariosTodos, OP_ForDiarios FROM TabRecOeP LIMIT 1",
                 TStatement::Prepare::Own);
    if (!q.step())
        return l;
    l.cliDescritivos = AvaliadorMapas::linhasDaLista(q.toText(0));
    l.cliDiariosTodos = q.toInt64(1) != 0;
    l.cliDiarios = AvaliadorMapas::linhasDaLista(q.toText(2));
    l.forDescritivos = AvaliadorMapas::linhasDaLista(q.toText(3));
    l.forDiariosTodos = q.toInt64(4) != 0;
    l.forDiarios = AvaliadorMapas::linhasDaLista(q.toText(5));
    return l;
}

QChar ClasseRecapitulativo(const QString &conta, const TOpcoesRecapitulativo &o)
{
    const bool doCliente = o.cliIni <= conta && conta <= o.cliFim;
    const bool doFornecedor = o.forIni <= conta && conta <= o.forFim;
    if (!(o.clientes && doCliente) && !(o.fornecedores && doFornecedor))
        return {};
    return doCliente ? QLatin1Char('C') : QLatin1Char('F');
}

Montante ValorRecapitulativo(QChar classe, bool debito, Montante valor)
{
    return debito == (classe == QLatin1Char('C')) ? valor : -valor;
}

namespace {

QString semBrancosFinais(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

bool VerificarDescritivo(const QString &descricao, QChar classe, bool debito, const QStringList &lista)
{
    const QString d = semBrancosFinais(descricao).toUpper() + QString(20, QLatin1Char(' '));
    const bool ladoProprio = debito == (classe == QLatin1Char('C'));
    for (const QString &entrada : lista) {
        const QString e = semBrancosFinais(entrada).toUpper();
        if (e.isEmpty())
            continue;
        if (e.startsWith(QLatin1Char('+'))) {
            if (ladoProprio && d.startsWith(e.mid(1)))
                return true;
        } else if (d.startsWith(e)) {
            return true;
        }
    }
    return false;
}

bool VerificarDiario(int diario, bool todos, const QStringList &lista)
{
    if (todos)
        return true;
    for (const QString &entrada : lista) {
        bool ok = false;
        const int j = entrada.trimmed().toInt(&ok);
        if (ok && j > 0 && j == diario)
            return true;
    }
    return false;
}

namespace {

// The lines of the two ranges, read in the table's stored order: through the account index each
// line would cost a jump to its row.
const char kLinhas[] = "SELECT MovCon, MovDes, MovDeb, MovDiario, MovValor, MovMes, MovNint FROM PLA_MOV NOT INDEXED "
                       "WHERE MovCon BETWEEN ?1 AND ?2 OR MovCon BETWEEN ?3 AND ?4";

// The filters' verdict on a line, worked out once per class, side, journal and description: a
// year has far fewer of these than lines.
class Filtros {
public:
    explicit Filtros(const TListasRecapitulativo &l) : l_(l) {}
    bool passa(QChar classe, bool debito, int diario, QByteArrayView descricao)
    {
        chave_.assign(1, char(classe.unicode()));
        chave_ += debito ? 'D' : 'C';
        chave_.append(reinterpret_cast<const char *>(&diario), sizeof diario);
        chave_.append(descricao.data(), size_t(descricao.size()));
        auto it = vistos_.find(chave_);
        if (it == vistos_.end()) {
            const bool cliente = classe == QLatin1Char('C');
            const bool sim = VerificarDescritivo(QString::fromUtf8(descricao), classe, debito,
                                                 cliente ? l_.cliDescritivos : l_.forDescritivos)
                             && VerificarDiario(diario, cliente ? l_.cliDiariosTodos : l_.forDiariosTodos,
                                                cliente ? l_.cliDiarios : l_.forDiarios);
            it = vistos_.emplace(chave_, sim).first;
        }
        return it->second;
    }

private:
    const TListasRecapitulativo &l_;
    std::unordered_map<std::string, bool> vistos_;
    std::string chave_;
};

} // namespace

bool ConstruirTabelaRecapitulativo(TDatabase &firma, const TOpcoesRecapitulativo &o,
                                   const TListasRecapitulativo &listas, QString *erro)
{
    try {
        firma.execSQL(QStringLiteral("DROP TABLE IF EXISTS memory.NewTable1"));
        TTransaction t = TTransaction::savepoint(firma);
        firma.execSQL(QStringLiteral(
            "CREATE TABLE memory.NewTable1 (Conta VARCHAR(15), CliFor VARCHAR(1), \"Mês\" SMALLINT, "
            "\"Diário\" SMALLINT, MovNint LARGEINT, MovDes VARCHAR(30), Valor CURRENCY DEFAULT 0);"
            "CREATE INDEX memory.NewTable1_ixOrdem ON NewTable1 (Conta)"));
        TStatement inserir(firma, "INSERT INTO memory.NewTable1 (Conta, CliFor, \"Mês\", \"Diário\", MovNint, "
                                  "MovDes, Valor) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           TStatement::Prepare::Own);
        TStatement linhas(firma, kLinhas, TStatement::Prepare::Own);
        linhas.bind(1, o.cliIni).bind(2, o.cliFim).bind(3, o.forIni).bind(4, o.forFim);
        Filtros filtros(listas);
        // The map prints each party's total only: one row per account, its lines summed. The
        // statements print every line.
        struct Soma {
            QChar classe;
            Montante valor;
            bool alguma = false;
        };
        std::unordered_map<std::string, Soma> somas;
        std::string conta;
        while (linhas.step()) {
            const QByteArrayView c = linhas.utf8(0);
            conta.assign(c.data(), size_t(c.size()));
            auto it = somas.find(conta);
            if (it == somas.end())
                it = somas.emplace(conta, Soma{ClasseRecapitulativo(QString::fromUtf8(c), o), {}, false}).first;
            Soma &s = it->second;
            const bool debito = linhas.toInt64(2) != 0;
            const int diario = int(linhas.toInt64(3));
            if (s.classe.isNull() || !filtros.passa(s.classe, debito, diario, linhas.utf8(1)))
                continue;
            const Montante valor = ValorRecapitulativo(s.classe, debito, Montante::fromUnidades(linhas.toInt64(4)));
            if (!o.extractos) {
                s.valor += valor;
                s.alguma = true;
                continue;
            }
            inserir.bind(1, QString::fromUtf8(c))
                .bind(2, QString(s.classe))
                .bind(3, linhas.toInt64(5))
                .bind(4, diario)
                .bind(5, linhas.toInt64(6))
                .bind(6, linhas.toText(1))
                .bind(7, valor);
            inserir.execute();
        }
        for (const auto &[c, s] : somas)
            if (s.alguma)
                inserir.bind(1, QString::fromStdString(c)).bind(2, QString(s.classe)).bind(7, s.valor).execute();
        t.commit();
        return true;
    } catch (const EDatabaseError &e) {
        if (erro)
            *erro = e.message();
        try {
            firma.execSQL(QStringLiteral("DROP TABLE IF EXISTS memory.NewTable1"));
        } catch (const EDatabaseError &) {
        }
        return false;
    }
}
