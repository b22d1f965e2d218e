#pragma once
// The report kit: the routines every report window calls, in this order. The window computes its
// rows (in its own query, in DM->QueryMapas or in memory), calls PrepararMapa on its own report,
// adds the category " Opções deste mapa" and its own variables to that report's variables, calls
// MostrarMapa, and calls MapasOnClose when it closes.
#include "core/app/avisos.h"
#include "platform/report/preparedreport.h"
#include "platform/report/reportmodel.h"
#include "platform/sys/montante.h"

#include <QString>
#include <QVariant>

#include <memory>

class SessaoFirma;
class TDataSet;
class TField;
class TQuery;
class TTable;

// A report window's report and its last preparation. Each window has its own, so that what one
// window gives its report (variables, datasets of its own) never reaches another's.
struct ImpressaoMapa {
    report::Report relatorio;
    report::PreparedReport preparado;
    QString modelo; // the template of the last PrepararMapa, for the designer
    Avisos *avisos = &AvisosDoPrograma(); // tells a template or a preparation that failed
};

// Held by a report window: its report, made when the window first prints.
class MapaDaJanela {
public:
    ImpressaoMapa &impressao()
    {
        if (!i_)
            i_ = std::make_unique<ImpressaoMapa>();
        return *i_;
    }
    // Null until the window has printed.
    const ImpressaoMapa *feita() const { return i_.get(); }

private:
    std::unique_ptr<ImpressaoMapa> i_;
};

// The data module's datasets every template may use (DM->ReportDataSets: the map query and the
// charts, under their aliases), in their order; a closed cursor shows no rows.
void LigarConjuntosPartilhados(report::ReportDatasets &destino);

// The colour style sheet of a report style, relative to the program folder; empty for a style
// outside 0 to 4 (none is loaded then).
QString FicheiroEstiloMapa(int estilo);

// Loads the template (relative paths from the program folder) into the window's report and gives
// it the shared datasets (those of an earlier print go), the margins, the style sheet and the
// program's variables and those of `sessao`'s company. False when nothing is to be shown: the developer's result grid
// was asked for, the template is missing (outside "Editar Mapa"), or the template, its page
// "Page1" or the style sheet could not be used (then told through mapa.avisos, the report left
// empty).
struct OpcoesPreparacao {
    bool duasPassagens = false;    // laid out twice: the page count and totals known from the first page
    bool aplicarMargens = true;    // the configured margins replace the template's
    // The window's own rows: the template reads them as "frxMapas" and the developer's grid shows
    // them. Null: the data module's map query.
    TQuery *linhas = nullptr;
};
bool PrepararMapa(ImpressaoMapa &mapa, const SessaoFirma &sessao, const QString &modelo, const OpcoesPreparacao &opcoes = {});
// Shows the report in the preview (the designer under "Editar Mapa"). Always true.
bool MostrarMapa(ImpressaoMapa &mapa);
// End of every report window: closes its rows' query (null: the data module's map query) and drops
// the work tables.
void MapasOnClose(TQuery *linhas = nullptr);
// Drops NewTable1 to NewTable9 of the memory database through `q` (null: the data module's map
// query), left closed on the company-year file; errors only reach the developer log.
void LimparTabelasMapas(TQuery *q = nullptr);
// Opens a closed query; refreshes an open one and returns to its row: false when that row is gone.
bool ActualizarQuery(TDataSet *query);
// Binds `tabela` to `mestre` on `camposMestre` (";"-separated), or unbinds it when empty; reopens it.
void LigarMasterDetail(TTable *tabela, TDataSet *mestre, const QString &camposMestre);
// A line of the developer log (developer mode only).
void DevelopLog(const QString &mensagem);
// Shows the rows and SQL of `linhas` (null: the data module's map query) in the developer's test
// grid (developer mode only).
void MostrarResultadosMapa(const QString &titulo, TQuery *linhas = nullptr);

// A field value as an amount: Null gives 0; other numbers are amounts in currency units, rounded
// to the nearest 1/10000; a text that is no number gives 0.
Montante VarToCurrency(const QVariant &valor);
Montante VarToCurrency(const TField &campo);
