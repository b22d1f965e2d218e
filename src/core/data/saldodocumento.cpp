#include "core/data/saldodocumento.h"

#include "platform/db/tstatement.h"

QByteArray SaldoDocumento::sqlTotais(const QByteArray &parMes, const QByteArray &parNint)
{
    return "SELECT MovMes AS \"Mês\", MovNint AS NInt, "
           "COALESCE(SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END), 0) AS TotDebitos, "
           "COALESCE(SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END), 0) AS TotCreditos, "
           "COALESCE(SUM(CASE WHEN MovDeb THEN -MovValor ELSE MovValor END), 0) AS PorLancar "
           "FROM PLA_MOV WHERE MovMes = "
        + parMes + " AND MovNint = " + parNint + " AND " + SqlContaNoSaldo + " GROUP BY MovMes, MovNint";
}

SaldoDocumento saldoDocumento(TDatabase &db, int mes, qint64 nint)
{
    static const QByteArray sql = SaldoDocumento::sqlTotais("?1", "?2");
    TStatement q(db, sql);
    q.bind(1, mes).bind(2, nint);
    SaldoDocumento s;
    if (q.step()) {
        s.debitos = Montante::fromUnidades(q.toInt64(2));
        s.creditos = Montante::fromUnidades(q.toInt64(3));
    }
    return s;
}
