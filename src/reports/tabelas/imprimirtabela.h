#pragma once
// The printing of the program tables of the common database (entry types, journals, automated
// groups and the map definitions), one template and one statement per button Tag.

struct TTabelaImpressa {
    int tag;
    const char *modelo;   // relative to the program folder
    const char *instrucao;
};

class SessaoFirma;
struct ImpressaoMapa;

// The six tables, Tags 101, 201, 301, 401, 501 and 801; nullptr for any other Tag.
const TTabelaImpressa *TabelaDoTag(int tag);

// Prints the table of the Tag through the map query on the common database, in the window's
// report `mapa`, with `sessao`'s company. Whatever happens (an unknown Tag, a missing template, an engine error) the map
// query is closed and back on the company-year database afterwards. False when nothing was shown.
bool ImprimirTabela(ImpressaoMapa &mapa, const SessaoFirma &sessao, int tag);
