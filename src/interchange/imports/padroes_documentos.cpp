#include "interchange/imports/padroes_documentos.h"

namespace importacao {

namespace {

struct LinhaTabela {
    TipoDocumento tipo;
    bool comParte;
    PadraoDocumento padrao;
};

constexpr bool D = true;
constexpr bool C = false;

Passo parte(bool lado) { return {lado, Papel::Parte, {}}; }
Passo generica(bool lado, const char *conta) { return {lado, Papel::Generica, QString::fromLatin1(conta)}; }
Passo documento(bool lado) { return {lado, Papel::Documento, {}}; }
Passo devolucoes(bool lado) { return {lado, Papel::Devolucoes, {}}; }

// Sales; the sales lines are credits, the return lines debits.
const QList<LinhaTabela> &tabelaVendas()
{
    static const QList<LinhaTabela> t{
        {TipoDocumento::FT, false, {true, {parte(D), documento(C)}}},
        {TipoDocumento::FT, true, {true, {parte(D), documento(C)}}},
        {TipoDocumento::FS, false, {false, {generica(D, "VB"), documento(C)}}},
        {TipoDocumento::FS, true, {false, {generica(D, "VB"), documento(C)}}},
        {TipoDocumento::FR, false, {false, {generica(D, "VD"), documento(C)}}},
        {TipoDocumento::FR, true, {true, {parte(D), documento(C), generica(D, "VD"), parte(C)}}},
        {TipoDocumento::ND, false, {false, {generica(D, "VD"), documento(C)}}},
        {TipoDocumento::ND, true, {true, {parte(D), documento(C)}}},
        {TipoDocumento::NC, false, {false, {generica(C, "VD"), devolucoes(D)}}},
        {TipoDocumento::NC, true, {true, {parte(C), devolucoes(D)}}},
        {TipoDocumento::Recibo, false, {true, {parte(C), generica(D, "Rec")}}},
        {TipoDocumento::Recibo, true, {true, {parte(C), generica(D, "Rec")}}},
    };
    return t;
}

QString espelho(const QString &generica)
{
    if (generica == QLatin1String("VB"))
        return QStringLiteral("FS");
    if (generica == QLatin1String("VD"))
        return QStringLiteral("FR");
    return generica;
}

} // namespace

std::optional<TipoDocumento> TipoDocumentoDe(const QString &tipo)
{
    static const QList<QPair<QString, TipoDocumento>> nomes{{QStringLiteral("FT"), TipoDocumento::FT},
                                                           {QStringLiteral("FS"), TipoDocumento::FS},
                                                           {QStringLiteral("FR"), TipoDocumento::FR},
                                                           {QStringLiteral("ND"), TipoDocumento::ND},
                                                           {QStringLiteral("NC"), TipoDocumento::NC}};
    for (const auto &n : nomes)
        if (n.first == tipo)
            return n.second;
    return std::nullopt;
}

PadraoDocumento PassosDocumento(Padrao padrao, TipoDocumento tipo, bool comParte)
{
    for (const LinhaTabela &l : tabelaVendas()) {
        if (l.tipo != tipo || l.comParte != comParte)
            continue;
        PadraoDocumento r = l.padrao;
        if (padrao == Padrao::Compras)
            for (Passo &p : r.passos) {
                p.debito = !p.debito;
                p.generica = espelho(p.generica);
            }
        return r;
    }
    return {};
}

} // namespace importacao
