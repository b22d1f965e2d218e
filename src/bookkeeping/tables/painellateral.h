#pragma once
// Which items of the main window's side panel show the tables page's tab: the panel follows the
// page, it never runs a command (the marks are made with RadioMenu::showItem).
#include <QList>
#include <QPair>

namespace painellateral {

// The side panel's groups that the tables page touches.
enum Grupo {
    Lancamentos,       // "Lançamentos"
    PlanosDeContas,    // "Planos de Contas"
    Tabelas,           // "Tabelas" (main page)
    Firmas,            // "Firmas"
    TabelasGenericas,  // "Tabelas Genéricas"
    MapasGerais,       // "Tabelas dos Mapas Gerais"
    MapasIES,          // "Tabelas dos Mapas do IES"
};

struct TMarcas {
    QList<Grupo> limpar;
    QList<QPair<Grupo, int>> marcar;   // in this order, after the clears
};

// `paginaPainel`: 0 the side panel's first page, 1 its second; `tab` the page's tab (1 to 9);
// `paginaInterna` the inner page of tabs 7 and 8; `tabelasComEscolha`: the group "Tabelas"
// has an item marked.
TMarcas Marcas(int paginaPainel, int tab, int paginaInterna, bool tabelasComEscolha);

} // namespace painellateral
