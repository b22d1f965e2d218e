#include "interchange/dadosexportacao.h"

#include "bookkeeping/posting/planos.h"
#include "platform/db/mappedread.h"
#include "platform/db/tfield.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tquery.h"
#include "platform/db/tstatement.h"

#include <QSet>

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
    // The fields once: they follow the current row.
    TField &tipo = q.fieldByName(QStringLiteral("PlaTip"));
    TField &codigo = q.fieldByName(QStringLiteral("PlaCon"));
    TField &descricao = q.fieldByName(QStringLiteral("PlaDes"));
    TField &pais = q.fieldByName(QStringLiteral("PlaPais"));
    TField &contribuinte = q.fieldByName(QStringLiteral("PlaContrib"));
    TField &gestao = q.fieldByName(QStringLiteral("PlaNumGes"));
    TField &taxonomia = q.fieldByName(QStringLiteral("PlaTaxoCode"));
    std::array<TField *, 16> debitos{}, creditos{};
    for (int p = 0; p < 16; ++p) {
        debitos[size_t(p)] = &q.fieldByName(nomeSlot(Plano::Geral, true, p));
        creditos[size_t(p)] = &q.fieldByName(nomeSlot(Plano::Geral, false, p));
    }
    std::vector<ContaExportacao> plano;
    plano.reserve(size_t(q.recordCount()));
    QSet<QString> codigos;   // as stored
    for (q.first(); !q.eof(); q.next()) {
        ContaExportacao c;
        c.tipo = tipo.asString().trimmed().toUpper();
        codigos.insert(codigo.asString());
        c.codigo = codigo.asString().trimmed();
        c.descricao = descricao.asString();
        c.pais = pais.asString().trimmed();
        c.contribuinte = contribuinte.asString().trimmed();
        c.numeroGestao = gestao.asLargeInt();
        c.codigoTaxonomia = taxonomia.asInteger();
        Montante d, cr;
        for (size_t p = 0; p < 16; ++p) {
            d += debitos[p]->asCurrency();
            cr += creditos[p]->asCurrency();
            c.debitosAte[p] = d;
            c.creditosAte[p] = cr;
        }
        plano.push_back(std::move(c));
    }
    q.close();
    // The grouping account: the nearest existing ancestor, by the chart's rule of levels.
    for (ContaExportacao &c : plano) {
        if (c.tipoConta().resumo() || c.tipoConta().classe())
            continue;
        for (QString a = c.codigo; a.size() > 1;) {
            a = a.size() < 7 ? a.left(a.size() - 1) : a.left(6);
            if (codigos.contains(a)) {
                c.agrupamento = a;
                break;
            }
        }
    }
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
        const MappedRead mapa(firma);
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
    const MappedRead mapa(firma);
    TStatement q(firma, QByteArray("SELECT count(*)") + CondicaoLinhas, TStatement::Prepare::Own, QStringLiteral("PLA_MOV"));
    return q.step() ? q.toInt64(0) : 0;
}

} // namespace dadosexportacao
