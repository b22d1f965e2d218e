#pragma once
// The journal's options: the entry panel's five switches (settings section "Lançamentos") and the
// cap of the posting walk ("Plano Geral", "Tamanho máximo intermédias..."). The main window reads
// them once from the settings and hands them to the windows and cores that post; the options
// window changes them there and writes them back.
class OrvaneIni;

struct OpcoesLancamentos {
    static constexpr int MaxIntermediasPadrao = 10;

    bool limparConta = false;
    bool limparValor = false;
    bool limparDescricao = false;
    bool reflexoes = true;
    bool aceitaZero = true;
    int maxIntermedias = MaxIntermediasPadrao;

    // A key the file lacks is written with its default; a cap outside 3..15 reads as the default.
    static OpcoesLancamentos Ler(OrvaneIni &ini);
    // The cap alone, the file left as it is.
    static int LerMaxIntermedias(const OrvaneIni &ini);
    static int NormalizarMaxIntermedias(int valor);
    // The five switches, in the order the file keeps them.
    bool Gravar(OrvaneIni &ini) const;
};
