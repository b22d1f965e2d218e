#include "core/data/opcoeslancamentos.h"

#include "core/app/orvaneini.h"

namespace {
const QString Seccao = QStringLiteral("Lançamentos");
const QString SeccaoPlanoGeral = QStringLiteral("Plano Geral");
const QString ChaveMaxIntermedias = QStringLiteral("Tamanho máximo intermédias...");
const QString ChaveAceitaZero = QStringLiteral("Aceita lançamentos a zero....");
const QString ChaveLimparConta = QStringLiteral("Limpar conta automaticamente.");
const QString ChaveLimparValor = QStringLiteral("Limpar valor automaticamente.");
const QString ChaveLimparDescricao = QStringLiteral("Limpar descrição automatica..");
const QString ChaveReflexoes = QStringLiteral("Reflexões nas contrapartidas.");
} // namespace

int OpcoesLancamentos::NormalizarMaxIntermedias(int valor)
{
    return valor >= 3 && valor <= 15 ? valor : MaxIntermediasPadrao;
}

int OpcoesLancamentos::LerMaxIntermedias(const OrvaneIni &ini)
{
    return NormalizarMaxIntermedias(ini.ReadInteger(SeccaoPlanoGeral, ChaveMaxIntermedias, MaxIntermediasPadrao));
}

OpcoesLancamentos OpcoesLancamentos::Ler(OrvaneIni &ini)
{
    OrvaneIni::UpdateScope lote(ini);
    auto flag = [&ini](const QString &chave, bool padrao) {
        if (!ini.ValueExists(Seccao, chave))
            ini.WriteBool(Seccao, chave, padrao);
        return ini.ReadBool(Seccao, chave, padrao);
    };
    OpcoesLancamentos o;
    o.limparConta = flag(ChaveLimparConta, false);
    o.limparValor = flag(ChaveLimparValor, false);
    o.limparDescricao = flag(ChaveLimparDescricao, false);
    o.reflexoes = flag(ChaveReflexoes, true);
    o.aceitaZero = flag(ChaveAceitaZero, true);
    if (!ini.ValueExists(SeccaoPlanoGeral, ChaveMaxIntermedias))
        ini.WriteInteger(SeccaoPlanoGeral, ChaveMaxIntermedias, MaxIntermediasPadrao);
    o.maxIntermedias = LerMaxIntermedias(ini);
    return o;
}

bool OpcoesLancamentos::Gravar(OrvaneIni &ini) const
{
    OrvaneIni::UpdateScope lote(ini);
    bool ok = ini.WriteBool(Seccao, ChaveAceitaZero, aceitaZero);
    ok = ini.WriteBool(Seccao, ChaveLimparConta, limparConta) && ok;
    ok = ini.WriteBool(Seccao, ChaveLimparValor, limparValor) && ok;
    ok = ini.WriteBool(Seccao, ChaveLimparDescricao, limparDescricao) && ok;
    ok = ini.WriteBool(Seccao, ChaveReflexoes, reflexoes) && ok;
    return ok;
}
