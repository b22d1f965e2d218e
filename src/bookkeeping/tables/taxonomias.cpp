#include "bookkeeping/tables/taxonomias.h"

#include "platform/db/db.h"

namespace taxonomias {

QString Tabela(const QString &tipo)
{
    return tipo == QLatin1String("S") ? QStringLiteral("Taxonomias_S") : QStringLiteral("Taxonomias_M");
}

QString TipoDaFirma(const QString &taxoType)
{
    return taxoType.trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 ? QStringLiteral("M")
                                                                                      : QStringLiteral("S");
}

namespace {

TReferencia lerLinhas(TStatement &st)
{
    TReferencia r;
    while (st.step()) {
        if (st.isNull(1))
            continue;
        const int codigo = int(st.toInt64(1));
        r.codigos.insert(codigo);
        const QString conta = st.toText(0).trimmed();
        if (!conta.isEmpty() && !r.porConta.contains(conta))
            r.porConta.insert(conta, codigo);
    }
    return r;
}

} // namespace

TReferencia TReferencia::ler(TDatabase &firma, const QString &tipo)
{
    // The first row of an account in the table's order wins, as a look-up by its index would.
    TStatement st(firma, QStringLiteral("SELECT Conta, Taxonomia FROM %1 ORDER BY rowid").arg(Tabela(tipo)).toUtf8(),
                  TStatement::Prepare::Own);
    return lerLinhas(st);
}

TReferencia TReferencia::lerPara(TDatabase &firma, const QString &tipo, const QString &conta)
{
    TStatement st(firma,
                  QStringLiteral("SELECT Conta, Taxonomia FROM %1 WHERE length(trim(Conta)) > 1 AND substr(?1, 1, length(trim(Conta))) = trim(Conta) "
                                 "ORDER BY rowid")
                      .arg(Tabela(tipo))
                      .toUtf8(),
                  TStatement::Prepare::Cached, Tabela(tipo));
    st.bind(1, conta);
    return lerLinhas(st);
}

std::optional<int> Correspondencia(const QString &conta, const TReferencia &ref)
{
    for (qsizetype n = conta.size(); n > 1; --n) {
        const auto i = ref.porConta.constFind(conta.left(n));
        if (i != ref.porConta.constEnd())
            return i.value();
    }
    return std::nullopt;
}

std::optional<int> CodigoPara(TDatabase &firma, const QString &tipo, const QString &conta)
{
    return Correspondencia(conta, TReferencia::lerPara(firma, tipo, conta));
}

TResultado Atribuir(TDatabase &firma, const QString &tipo)
{
    const TReferencia ref = TReferencia::ler(firma, tipo);
    struct Conta {
        qint64 rowId;
        QString codigo;
        std::optional<int> taxonomia;
    };
    QList<Conta> contas;
    {
        TStatement st(firma, QByteArrayLiteral("SELECT rowid, PlaCon, PlaTaxoCode FROM PLA_GER ORDER BY PlaCon"),
                      TStatement::Prepare::Own);
        while (st.step())
            contas.append({st.rowIdAt(0), st.toText(1), st.isNull(2) ? std::nullopt : std::optional<int>(int(st.toInt64(2)))});
    }

    TResultado r;
    TTransaction tr(firma);
    TStatement upd(firma, QByteArrayLiteral("UPDATE PLA_GER SET PlaTaxoType = ?, PlaTaxoCode = ? WHERE rowid = ?"),
                   TStatement::Prepare::Own);
    for (const Conta &c : contas) {
        ++r.contas;
        std::optional<int> novo = Correspondencia(c.codigo, ref);
        if (novo) {
            ++r.atribuidas;
        } else if (c.taxonomia && ref.codigos.contains(*c.taxonomia)) {
            novo = c.taxonomia;
        } else if (c.taxonomia) {
            ++r.limpas;
        }
        upd.bind(1, tipo);
        upd.bind(2, novo ? DbValue(*novo) : DbValue());
        upd.bind(3, DbValue(c.rowId));
        upd.execute();
    }
    tr.commit();
    return r;
}

bool CodigoExiste(TDatabase &firma, const QString &tipo, int codigo)
{
    return !firma.selectValue(QStringLiteral("SELECT 1 FROM %1 WHERE Taxonomia = ? LIMIT 1").arg(Tabela(tipo)), {codigo})
                .isNull();
}

QString MsgCodigoInexistente(int codigo, const QString &tipo)
{
    return QStringLiteral("O código de taxonomia %1 não existe na tabela das taxonomias %2.").arg(codigo).arg(tipo);
}

} // namespace taxonomias
