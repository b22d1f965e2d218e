#pragma once
// What the listings run from SQL files share: the chart choice, the account range, the loading of
// an SQL file into a query, and the listing itself: its own query and report, and the print
// sequence from the file to the preview.
#include "platform/db/dbvalue.h"
#include "platform/db/tquery.h"
#include "reports/kit/mapaskit.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

namespace report { class Report; }
class SessaoFirma;

class TTable;

// The chart item of a listing window (0 general, 1 analytic, 2 cost centres).
struct TPlanoListagem {
    QString nome;   // "Contabilidade Geral", in titles
    QString sufixo; // "Geral", in file names
};
TPlanoListagem PlanoListagem(int item);
// The chart's second browse cursor (tbSelPlaGer...), for a detail of the listing's rows.
TTable *CursorSelPlano(int item);
// The chart's browse cursor (tbPlaGer...): an SQL file's parameters that the window does not set
// take the same-named columns of its current row.
TTable *CursorPlano(int item);

// The range fields as the SQL files receive them: an empty first code is "0", an empty last code
// fifteen nines.
QString ContaInicial(const QString &texto);
QString ContaFinal(const QString &texto);

inline const QString &CategoriaOpcoesMapa()
{
    static const QString s = QStringLiteral(" Opções deste mapa");
    return s;
}

// Loads an SQL file into a closed query: the file's text, and the types its header declares. A
// header line "-- Moeda: Col1, Col2" makes those result columns amounts (an expression column has
// no declared type and would otherwise reach the report as a count of 1/10000). The hints of the
// file loaded before are dropped. Throws EDatabaseError when the file cannot be read.
void CarregarSQLListagem(TQuery &query, const QString &caminho);
// The money columns named by an SQL text's header.
QStringList ColunasMoeda(const QString &sql);

// Everything a listing window decides before printing. Files are relative to the program folder;
// text variables are already quoted literals.
struct TPedidoListagem {
    QString ficheiroSQL;
    QString modelo;
    bool duasPassagens = false;
    QList<QPair<QString, DbValue>> parametros;
    QList<QPair<QString, QVariant>> variaveis;
    TTable *detalhe = nullptr; // bound to the rows on "Conta" while the report is shown
    TTable *mestre = nullptr;   // gives the parameters the window leaves unset, while printing
    bool esperar = false;      // the wait popup while the query runs
    std::function<void(report::Report &)> ajustarModelo; // after the template is prepared
    QString conjunto; // the rows also under this name, for a template that reads them elsewhere than "frxMapas"
    QString categoria = CategoriaOpcoesMapa();

    DbValue parametro(const QString &nome) const;
    QVariant variavel(const QString &nome) const;
};

// A listing: its own query, whose rows its template reads as "frxMapas", and its own report. What
// one listing loads, links or closes never reaches another's rows.
class Listagem {
public:
    Listagem();
    Listagem(const Listagem &) = delete;
    Listagem &operator=(const Listagem &) = delete;

    // The print sequence: template and SQL file checked (a missing one is named and the query keeps
    // what it held), the file loaded into the query on the company-year file with its parameters
    // and opened, the template prepared with the window's variables and shown. An error of the
    // database engine is told with the file's name and leaves no popup, no detail link and no
    // open query. False when nothing was shown.
    bool Imprimir(const SessaoFirma &sessao, const TPedidoListagem &pedido);
    // Closes the query, unlinked from the chart it took parameters from, and drops the work tables.
    void Fechar();

    TQuery &Linhas() { return linhas_; }
    const TQuery &Linhas() const { return linhas_; }
    ImpressaoMapa &Mapa() { return mapa_.impressao(); }
    // Null until the listing first printed.
    const ImpressaoMapa *MapaImpresso() const { return mapa_.feita(); }

private:
    TQuery linhas_;
    MapaDaJanela mapa_;
};
