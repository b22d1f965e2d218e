#include "bookkeeping/posting/planos.h"

#include <QStringList>

namespace {

DescritorPlano descritor(Plano plano, QString aberta, QString naoExiste, QString naoMovimento)
{
    const ColunasPlano &c = colunasPlano(plano);
    return {plano, c.tabela, c.prefixo, c.tipo().campo, c.conta().campo, c.descricao().campo,
            std::move(aberta), std::move(naoExiste), std::move(naoMovimento)};
}

} // namespace

const DescritorPlano &descritorPlano(Plano plano)
{
    static const DescritorPlano ger = descritor(Plano::Geral, QStringLiteral(" -> Conta aberta automaticamente"),
                                                QStringLiteral(" -> Conta não existente"),
                                                QStringLiteral(" -> A conta não é de movimento"));
    static const DescritorPlano ana = descritor(Plano::Analitico, QStringLiteral(" -> Conta analítica aberta automaticamente"),
                                                QStringLiteral(" -> Conta analítica não existente"),
                                                QStringLiteral(" -> A conta analítica não é de movimento"));
    static const DescritorPlano cus = descritor(Plano::CentroCusto, QStringLiteral(" -> Centro de Custo aberto automaticamente"),
                                                QStringLiteral(" -> Centro de Custo não existente"),
                                                QStringLiteral(" -> O Centro de Custo não é de movimento"));
    switch (plano) {
    case Plano::Analitico: return ana;
    case Plano::CentroCusto: return cus;
    case Plano::Geral: break;
    }
    return ger;
}

QString nomeSlot(Plano plano, bool debito, int periodo)
{
    return QLatin1String(descritorPlano(plano).prefixo) + (debito ? QLatin1String("DEB") : QLatin1String("CRE"))
        + QString::number(periodo);
}

QString listaSlots(Plano plano)
{
    QStringList s;
    for (int p = 0; p < NumPeriodos; ++p) {
        s << nomeSlot(plano, true, p);
        s << nomeSlot(plano, false, p);
    }
    return s.join(QLatin1String(", "));
}

int normalizarMaxIntermedias(int valor)
{
    return OpcoesLancamentos::NormalizarMaxIntermedias(valor);
}

QString GetContaPai(const QString &codigo, int maxIntermedias)
{
    const int n = codigo.size();
    if (n > maxIntermedias)
        return codigo.left(maxIntermedias);
    if (n >= 2)
        return codigo.left(n - 1);
    return QString();
}
