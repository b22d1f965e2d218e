#include "interchange/dadosexportacao.h"

#include "bookkeeping/posting/consultas_plano.h"
#include "bookkeeping/posting/somas_periodo.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tquery.h"
#include "platform/db/tstatement.h"

namespace dadosexportacao {

EmpresaExportacao lerEmpresa(TDatabase &comum, int firma)
{
    TStatement q(comum,
                 "SELECT FirNome, FirMorada, FirLocal, FirCodPostal, FirContrib, FirCrcLoc, FirCrcNum, FirTaxoType "
                 "FROM Firmas WHERE FirNumero = ?1",
                 TStatement::Prepare::Own, QStringLiteral("Firmas"));
    q.bind(1, DbValue(firma));
    EmpresaExportacao e;
    if (!q.step())
        return e;
    e.nome = q.toText(0);
    e.morada = q.toText(1);
    e.local = q.toText(2);
    e.codPostal = q.toText(3);
    e.contribuinte = q.isNull(4) ? QString() : QString::number(q.toInt64(4));
    e.crcLocal = q.toText(5);
    e.crcNumero = q.toText(6);
    e.tipoTaxonomia = q.toText(7);
    return e;
}

std::vector<ContaExportacao> lerPlano(TDatabase &firma)
{
    TQuery q(&firma);
    q.setObjectName(QStringLiteral("PLA_GER"));
    q.setSQL(QStringLiteral("SELECT * FROM PLA_GER ORDER BY PlaCon"));
    q.open();
    std::vector<ContaExportacao> plano;
    plano.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next()) {
        ContaExportacao c;
        c.tipo = q.fieldByName(QStringLiteral("PlaTip")).asString().trimmed().toUpper();
        c.codigo = q.fieldByName(QStringLiteral("PlaCon")).asString().trimmed();
        c.descricao = q.fieldByName(QStringLiteral("PlaDes")).asString();
        c.pais = q.fieldByName(QStringLiteral("PlaPais")).asString().trimmed();
        c.contribuinte = q.fieldByName(QStringLiteral("PlaContrib")).asString().trimmed();
        c.numeroGestao = q.fieldByName(QStringLiteral("PlaNumGes")).asLargeInt();
        c.codigoTaxonomia = q.fieldByName(QStringLiteral("PlaTaxoCode")).asInteger();
        Montante d, cr;
        for (int p = 0; p < 16; ++p) {
            d += GetDebitosGer(q, p, p);
            cr += GetCreditosGer(q, p, p);
            c.debitosAte[size_t(p)] = d;
            c.creditosAte[size_t(p)] = cr;
        }
        if (c.tipo != QLatin1String("R") && c.tipo != QLatin1String("C"))
            c.agrupamento = GetContaNivelAnterior(firma, QStringLiteral("PlaCon"), c.codigo);
        plano.push_back(std::move(c));
    }
    q.close();
    return plano;
}

QHash<int, QString> lerDiarios(TDatabase &comum)
{
    QHash<int, QString> diarios;
    TStatement q(comum, "SELECT DiaCod, DiaDes FROM Tab_Diarios", TStatement::Prepare::Own, QStringLiteral("Tab_Diarios"));
    while (q.step())
        diarios.insert(int(q.toInt64(0)), q.toText(1));
    return diarios;
}

namespace {
constexpr const char *CondicaoLinhas = " FROM PLA_MOV WHERE MovMes > 0 AND trim(coalesce(MovCon, '')) <> ''";
} // namespace

FonteDiario fonteDiario(TDatabase &firma)
{
    return [&firma](const std::function<void(const LinhaDiario &)> &linha) {
        TStatement q(firma,
                     QByteArray("SELECT MovDiario, MovMes, MovDia, MovNint, MovCon, MovDes, MovDeb, MovValor, MovSysDate")
                         + CondicaoLinhas + " ORDER BY MovDiario, MovMes, MovNint, MovId",
                     TStatement::Prepare::Own, QStringLiteral("PLA_MOV"));
        LinhaDiario l;
        while (q.step()) {
            l.diario = int(q.toInt64(0));
            l.mes = int(q.toInt64(1));
            l.dia = int(q.toInt64(2));
            l.nint = q.toInt64(3);
            l.conta = q.toText(4).trimmed();
            l.descricao = q.toText(5);
            l.debito = q.toInt64(6) != 0;
            l.valor = Montante::fromUnidades(q.toInt64(7));
            l.dataSistema = q.toText(8);
            linha(l);
        }
    };
}

qint64 contarLinhas(TDatabase &firma)
{
    TStatement q(firma, QByteArray("SELECT count(*)") + CondicaoLinhas, TStatement::Prepare::Own, QStringLiteral("PLA_MOV"));
    return q.step() ? q.toInt64(0) : 0;
}

} // namespace dadosexportacao
