#include "reports/recapitulativo/maparecapitulativo.h"

#include "platform/db/dberror.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"
#include "reports/mapas/getvalores.h"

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
        // Only the two ranges can hold the map's lines: the account index finds them.
        TStatement linhas(firma, "SELECT MovCon, MovDeb, MovValor, MovMes, MovDiario, MovNint, MovDes FROM PLA_MOV "
                                 "WHERE MovCon BETWEEN ?1 AND ?2 OR MovCon BETWEEN ?3 AND ?4",
                          TStatement::Prepare::Own);
        linhas.bind(1, o.cliIni).bind(2, o.cliFim).bind(3, o.forIni).bind(4, o.forFim);
        while (linhas.step()) {
            const QString conta = linhas.toText(0);
            const QChar classe = ClasseRecapitulativo(conta, o);
            if (classe.isNull())
                continue;
            const bool debito = linhas.toInt64(1) != 0;
            const int diario = int(linhas.toInt64(4));
            const QString descricao = linhas.toText(6);
            const bool cliente = classe == QLatin1Char('C');
            if (!VerificarDescritivo(descricao, classe, debito, cliente ? listas.cliDescritivos : listas.forDescritivos)
                || !VerificarDiario(diario, cliente ? listas.cliDiariosTodos : listas.forDiariosTodos,
                                    cliente ? listas.cliDiarios : listas.forDiarios))
                continue;
            inserir.bind(1, conta)
                .bind(2, QString(classe))
                .bind(3, linhas.toInt64(3))
                .bind(4, diario)
                .bind(5, linhas.toInt64(5))
                .bind(6, descricao)
                .bind(7, ValorRecapitulativo(classe, debito, Montante::fromUnidades(linhas.toInt64(2))));
            inserir.execute();
        }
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
