#include "bookkeeping/posting/verificacao_documentos.h"

#include "platform/db/tstatement.h"
#include "platform/db/ttransaction.h"

#include <algorithm>

bool documentoErrado(const QList<LinhaDocumento> &linhas)
{
    // The reference is the first line with a general account: a leading analytic-only or note
    // line must not make a right document look mixed.
    const auto primeira = std::find_if(linhas.cbegin(), linhas.cend(), [](const LinhaDocumento &l) {
        return !l.movCon.isEmpty();
    });
    if (primeira == linhas.cend())
        return false;
    const LinhaDocumento &ref = *primeira;
    Montante debitos, creditos;
    for (const LinhaDocumento &l : linhas) {
        if (l.movCon.isEmpty())
            continue;
        if (l.movDiario != ref.movDiario || l.movDia != ref.movDia || l.movMes != ref.movMes)
            return true;
        (l.movDeb ? debitos : creditos) += l.movValor;
    }
    return debitos != creditos;
}

namespace {

LinhaDocumento lerLinha(const TStatement &q)
{
    LinhaDocumento l;
    l.movCon = q.toText(0);
    l.movMes = int(q.toInt64(1));
    l.movDia = int(q.toInt64(2));
    l.movDiario = int(q.toInt64(3));
    l.movDeb = q.toInt64(4) != 0;
    l.movValor = Montante::fromUnidades(q.toInt64(5));
    return l;
}

void marcar(TDatabase &db, int mes, qint64 nint, bool errado)
{
    TStatement u(db, "UPDATE PLA_MOV SET MovErro = ?1 WHERE MovMes = ?2 AND MovNint = ?3 "
                     "AND COALESCE(MovErro, 0) <> ?1");
    u.bind(1, errado).bind(2, mes).bind(3, nint);
    u.execute();
}

} // namespace

bool VerificacaoDocumentos::verificarDocumento(int mes, qint64 nint)
{
    TTransaction t(db_);
    QList<LinhaDocumento> linhas;
    {
        TStatement q(db_, "SELECT MovCon, MovMes, MovDia, MovDiario, MovDeb, MovValor FROM PLA_MOV "
                          "WHERE MovMes = ? AND MovNint = ? ORDER BY MovId");
        q.bind(1, mes).bind(2, nint);
        while (q.step())
            linhas << lerLinha(q);
    }
    const bool errado = documentoErrado(linhas);
    if (!linhas.isEmpty())
        marcar(db_, mes, nint, errado);
    t.commit();
    return !errado;
}

QList<ChaveDocumento> VerificacaoDocumentos::verificarDocumentos(const QList<ChaveDocumento> &documentos)
{
    TTransaction t(db_);
    QList<ChaveDocumento> vistos, errados;
    for (const ChaveDocumento &d : documentos) {
        if (vistos.contains(d))
            continue;
        vistos << d;
        if (!verificarDocumento(d.mes, d.nint))
            errados << d;
    }
    t.commit();
    return errados;
}

QList<ChaveDocumento> VerificacaoDocumentos::verificarTodos()
{
    TTransaction t(db_);
    // Judged first, marked after: no writes to the table while it is being read.
    QList<QPair<ChaveDocumento, bool>> veredictos;
    QList<LinhaDocumento> linhas;
    ChaveDocumento atual;
    auto fechar = [&] {
        if (!linhas.isEmpty())
            veredictos.append({atual, documentoErrado(linhas)});
        linhas.clear();
    };
    {
        TStatement q(db_, "SELECT MovCon, MovMes, MovDia, MovDiario, MovDeb, MovValor, MovNint FROM PLA_MOV "
                          "ORDER BY MovMes, MovNint, MovId", TStatement::Prepare::Own);
        while (q.step()) {
            const ChaveDocumento k{int(q.toInt64(1)), q.toInt64(6)};
            if (!(k == atual)) {
                fechar();
                atual = k;
            }
            linhas << lerLinha(q);
        }
    }
    fechar();
    QList<ChaveDocumento> errados;
    for (const auto &[chave, errado] : veredictos) {
        marcar(db_, chave.mes, chave.nint, errado);
        if (errado)
            errados << chave;
    }
    t.commit();
    return errados;
}
