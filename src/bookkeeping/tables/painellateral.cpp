#include "bookkeeping/tables/painellateral.h"

namespace painellateral {

TMarcas Marcas(int paginaPainel, int tab, int paginaInterna, bool tabelasComEscolha)
{
    TMarcas m;
    if (paginaPainel == 0) {
        m.limpar = {TabelasGenericas, MapasGerais, MapasIES, Lancamentos, PlanosDeContas, Tabelas, Firmas};
        if (tab == 1 || tab == 2) {
            m.marcar << qMakePair(TabelasGenericas, tab - 1) << qMakePair(Tabelas, tab - 1);
        }
        return m;
    }
    if (paginaPainel != 1)
        return m;
    m.limpar = {TabelasGenericas, MapasGerais, MapasIES};
    if (tabelasComEscolha) {
        if (tab == 1 || tab == 2)
            m.marcar << qMakePair(Tabelas, tab - 1);
        else
            m.limpar << Tabelas;
    }
    if (tab >= 1 && tab <= 3)
        m.marcar << qMakePair(TabelasGenericas, tab - 1);
    else if (tab >= 4 && tab <= 6)
        m.marcar << qMakePair(MapasGerais, tab - 4);
    else if (tab == 7)
        m.marcar << qMakePair(MapasGerais, paginaInterna == 1 ? 4 : 3);
    else if (tab == 8)
        m.marcar << qMakePair(MapasIES, qBound(0, paginaInterna, 4));
    else if (tab == 9)   // the group's own "Taxonomias" item, so a click on it stays marked
        m.marcar << qMakePair(TabelasGenericas, 3);
    return m;
}

} // namespace painellateral
