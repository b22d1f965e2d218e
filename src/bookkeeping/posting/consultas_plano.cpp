/*
 * Chart look-ups built on the chart's descriptor: a text's first three letters pick the chart, and
 * its table and code column are spliced into each SQL while the code itself is always bound as a
 * parameter. The three look-ups share only planoDoTexto and the descriptor, and need no order of
 * calls.
 */
#include "bookkeeping/posting/consultas_plano.h"

#include "bookkeeping/posting/planos.h"
#include "platform/db/tquery.h"
#include "platform/db/tstatement.h"

#include <optional>

namespace {

std::optional<Plano> planoDoTexto(const QString &texto)
{
    // A text shorter than three characters is compared whole, so "pl" names no chart.
    const QString p = texto.left(3).toUpper();
    for (Plano plano : TodosPlanos)
        if (p == QLatin1String(descritorPlano(plano).prefixo))
            return plano;
    return std::nullopt;
}

bool existe(TDatabase &db, Plano plano, const QString &codigo)
{
    const DescritorPlano &d = descritorPlano(plano);
    const QByteArray sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1")
                               .arg(QLatin1String(d.tabela), QLatin1String(d.campoConta)).toUtf8();
    // Existence is whether the first step yields a row.
    return TStatement(db, sql).bind(1, codigo).step();
}

} // namespace

QString GetContaNivelAnterior(TDatabase &db, const QString &prefixoPlano, const QString &codigo)
{
    const auto plano = planoDoTexto(prefixoPlano);
    if (!plano)
        return QString();
    QString c = codigo;
    for (;;) {
        // A code of one character or none has no ancestor left to try, which also ends the loop.
        if (c.size() <= 1)
            return QString();
        // "12345678" becomes "123456" in one step, then "12345"; "1234" becomes "123".
        c = c.size() < 7 ? c.left(c.size() - 1) : c.left(6);
        if (existe(db, *plano, c))
            return c;
    }
}

QString GetSubConta(TDatabase &db, const QString &campo, const QString &codigo)
{
    const auto plano = planoDoTexto(campo);
    if (!plano)
        return QString();
    const DescritorPlano &d = descritorPlano(*plano);
    // Codes are unique: the first code not below the given one that differs from it is the
    // first code above it.
    const QByteArray sql = QStringLiteral("SELECT %2 FROM %1 WHERE %2 > ?1 ORDER BY %2 LIMIT 1")
                               .arg(QLatin1String(d.tabela), QLatin1String(d.campoConta)).toUtf8();
    TStatement q(db, sql);
    q.bind(1, codigo.isNull() ? QString(QLatin1String("")) : codigo); // a null text would bind NULL
    if (!q.step())
        return QString();
    const QString seguinte = q.toText(0);
    // With codigo "21", a next code "211" is returned, while "22" gives an empty text.
    return seguinte.size() > codigo.size() && seguinte.startsWith(codigo) ? seguinte : QString();
}

QString GetCampoConta(TDatabase &db, const QString &campo, const QString &codigo)
{
    const auto plano = planoDoTexto(campo);
    if (!plano)
        return QString();
    const DescritorPlano &d = descritorPlano(*plano);
    // The column is looked up among the row's fields, never put into the SQL.
    TQuery q(&db);
    q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = :Codigo LIMIT 1")
                 .arg(QLatin1String(d.tabela), QLatin1String(d.campoConta)));
    q.setParam(QStringLiteral("Codigo"), codigo);
    q.open();
    // The column is found by the whole text, so the same text both names the chart and the field.
    TField *f = q.isEmpty() ? nullptr : q.findField(campo);
    const QString valor = f ? f->asString() : QString();
    q.close();
    return valor;
}
