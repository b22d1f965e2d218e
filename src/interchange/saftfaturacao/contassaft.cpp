#include "interchange/saftfaturacao/contassaft.h"

#include "core/app/orvaneini.h"
#include "interchange/imports/chaves_ini.h"

namespace saftfaturacao {

namespace {

struct ChaveTexto {
    const char *palavras;
    QString ContasSaft::*campo;
};

const QList<ChaveTexto> &chavesTexto()
{
    static const QList<ChaveTexto> c{
        {"Contas IVA - Red", &ContasSaft::ivaRed},          {"Contas IVA - Int", &ContasSaft::ivaInt},
        {"Contas IVA - Nor", &ContasSaft::ivaNor},          {"Contas IVA - Dev", &ContasSaft::ivaDev},
        {"Contas Vendas - Red", &ContasSaft::venRed},       {"Contas Vendas - Int", &ContasSaft::venInt},
        {"Contas Vendas - Nor", &ContasSaft::venNor},       {"Contas Vendas - Ise", &ContasSaft::venIse},
        {"Contas Vendas - CEE", &ContasSaft::venCEE},       {"Contas Vendas - Outros", &ContasSaft::venOut},
        {"Contas Servicos - Red", &ContasSaft::serRed},     {"Contas Servicos - Int", &ContasSaft::serInt},
        {"Contas Servicos - Nor", &ContasSaft::serNor},     {"Contas Servicos - Ise", &ContasSaft::serIse},
        {"Contas Servicos - CEE", &ContasSaft::serCEE},     {"Contas Servicos - Outros", &ContasSaft::serOut},
        {"Devoluções - Red", &ContasSaft::devRed},          {"Devoluções - Int", &ContasSaft::devInt},
        {"Devoluções - Nor", &ContasSaft::devNor},          {"Devoluções - Ise", &ContasSaft::devIse},
        {"Descritivo - Fat", &ContasSaft::desFat},          {"Descritivo - FR", &ContasSaft::desFR},
        {"Descritivo - FS", &ContasSaft::desFS},            {"Descritivo - Rec", &ContasSaft::desRec},
        {"Descritivo - NC", &ContasSaft::desNC},            {"Descritivo - ND", &ContasSaft::desND},
        {"Prefixo - Fat", &ContasSaft::preFat},             {"Prefixo - VD", &ContasSaft::preVD},
        {"Prefixo - Rec", &ContasSaft::preRec},             {"Prefixo - NC", &ContasSaft::preNC},
        {"Prefixo - CEE", &ContasSaft::preCEE},             {"Prefixo - Outros", &ContasSaft::preOut},
        {"Genérica - VD", &ContasSaft::genVD},              {"Genérica - VB", &ContasSaft::genVB},
        {"Genérica - Rec", &ContasSaft::genRec},
    };
    return c;
}

const QString ChaveDigitos = QStringLiteral("Número mínimo de dígitos");
// Older versions kept the journal's position in the list, which moves when journals change.
const QString ChaveDiarioIndice = QStringLiteral("Diário para os movimentos");
const QString ChaveDiarioCodigo = QStringLiteral("Código do diário");

} // namespace

QString ChaveSaft(const QString &palavras)
{
    return OrvaneIni::PadKey(importacao::ChaveIni(palavras));
}

void ApagarChavesObsoletas(OrvaneIni &ini)
{
    for (const char *k : {"Descritivo - VD", "Descritivo - VB"})
        if (ini.ValueExists(SeccaoSaft, ChaveSaft(QString::fromLatin1(k))))
            ini.DeleteKey(SeccaoSaft, ChaveSaft(QString::fromLatin1(k)));
}

int DiarioPadrao(const QList<Diario> &diarios)
{
    for (const Diario &d : diarios)
        if (d.second == QLatin1String("Vendas"))
            return d.first;
    return diarios.isEmpty() ? 0 : diarios.first().first;
}

int DiarioEscolhido(int guardado, const QList<Diario> &diarios)
{
    for (const Diario &d : diarios)
        if (d.first == guardado)
            return guardado;
    return DiarioPadrao(diarios);
}

void ContasSaft::ler(const OrvaneIni &ini, const QList<Diario> &diarios)
{
    const ContasSaft padrao;
    for (const ChaveTexto &c : chavesTexto())
        this->*c.campo = ini.ReadString(SeccaoSaft, ChaveSaft(QString::fromUtf8(c.palavras)), padrao.*c.campo);
    digitos = qBound(0, ini.ReadInteger(SeccaoSaft, ChaveSaft(ChaveDigitos), padrao.digitos), 9);
    if (ini.ValueExists(SeccaoSaft, ChaveSaft(ChaveDiarioCodigo))) {
        diario = DiarioEscolhido(ini.ReadInteger(SeccaoSaft, ChaveSaft(ChaveDiarioCodigo), 0), diarios);
    } else if (ini.ValueExists(SeccaoSaft, ChaveSaft(ChaveDiarioIndice))) {
        const int indice = ini.ReadInteger(SeccaoSaft, ChaveSaft(ChaveDiarioIndice), -1);
        diario = indice >= 0 && indice < diarios.size() ? diarios[indice].first : DiarioPadrao(diarios);
    } else {
        diario = DiarioPadrao(diarios);
    }
}

void ContasSaft::GravarParametros(OrvaneIni &ini) const
{
    OrvaneIni::UpdateScope uma(ini);
    for (const ChaveTexto &c : chavesTexto())
        ini.WriteString(SeccaoSaft, ChaveSaft(QString::fromUtf8(c.palavras)), this->*c.campo);
    ini.WriteInteger(SeccaoSaft, ChaveSaft(ChaveDigitos), digitos);
    ini.WriteInteger(SeccaoSaft, ChaveSaft(ChaveDiarioCodigo), diario);
    ini.DeleteKey(SeccaoSaft, ChaveSaft(ChaveDiarioIndice));
}

QString ContasSaft::prefixo(const QString &pais, bool recibo, const QString &paisesUE) const
{
    if (pais == QLatin1String("PT"))
        return recibo ? preRec : preFat;
    if (paisesUE.contains(QLatin1Char('|') + pais + QLatin1Char('|')))
        return preCEE;
    return preOut;
}

} // namespace saftfaturacao
