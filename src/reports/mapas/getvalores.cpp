#include "reports/mapas/getvalores.h"

#include "core/app/tipoconta.h"

#include <QRegularExpression>

AvaliadorMapas::AvaliadorMapas(PlanoMapas &plano, ErroFn erro)
    : plano_(plano), erro_(std::move(erro))
{
}

QStringList AvaliadorMapas::linhasDaLista(const QString &lista)
{
    // Lists typed in different editors end their lines with CR LF, LF or CR alike.
    static const QRegularExpression fim(QStringLiteral("\r\n|\n|\r"));
    return lista.split(fim);
}

QString AvaliadorMapas::textoErro(const QString &rotina, const QString &tipo)
{
    return QStringLiteral("Erro no TIPO em \"") + rotina + QStringLiteral("\".      TIPO = \"") + tipo
        + QStringLiteral("\"");
}

Montante AvaliadorMapas::GetValores(const QString &tipo, int primeiro, int ultimo, const QString &l1,
                                    const QString &l2, const QString &l3, const QString &l4)
{
    Montante resultado;
    const QString *listas[4] = {&l1, &l2, &l3, &l4};
    for (int i = 0; i < 4; ++i) {
        const bool soma = i < 2;
        const bool ladoDebito = (i % 2) == 0;
        for (const QString &linha : linhasDaLista(*listas[i])) {
            if (linha.isEmpty() || !plano_.findKey(linha))
                continue;
            if (tipo == QLatin1String("R")) {
                const Montante v = ApuraRelativo(linha, ladoDebito ? QStringLiteral("SD") : QStringLiteral("SC"),
                                                 primeiro, ultimo);
                resultado += soma ? v : -v;
                continue;
            }
            for (int n = primeiro; n <= ultimo; ++n) {
                const Montante d = plano_.debito(n);
                const Montante c = plano_.credito(n);
                Montante v;
                if (tipo == QLatin1String("A")) {
                    v = ladoDebito ? d : c;
                } else if (tipo == QLatin1String("S")) {
                    v = ladoDebito ? d - c : c - d;
                } else {
                    if (erro_)
                        erro_(textoErro(QStringLiteral("GetValores"), tipo));
                    continue;
                }
                resultado += soma ? v : -v;
            }
        }
    }
    return resultado;
}

Montante AvaliadorMapas::ApuraRelativo(const QString &prefixo, const QString &tipo, int primeiro, int ultimo)
{
    Montante sd, sc;
    bool haConta = true;
    while (haConta && plano_.conta().left(prefixo.size()) == prefixo) {
        if (ContaMovimento(plano_.tipo())) {
            Montante d, c;
            for (int n = primeiro; n <= ultimo; ++n) {
                d += plano_.debito(n);
                c += plano_.credito(n);
            }
            if (c >= d)
                sc += c - d;
            else
                sd += d - c;
        }
        haConta = plano_.next();
    }
    if (tipo == QLatin1String("SD"))
        return sd;
    if (tipo == QLatin1String("SC"))
        return sc;
    if (erro_)
        erro_(textoErro(QStringLiteral("ApuraRelativo"), tipo));
    return {};
}
