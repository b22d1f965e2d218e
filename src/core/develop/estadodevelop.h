#pragma once
// What the developer windows show and do, without a screen: the state of the connections and of
// the data module's main cursors, the lines of the "Querys" and "Open Tables" buttons, and the
// work tables of the test grid.
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;
class TDatabase;
class TDM;
class TTable;

struct TEstadoCursor {
    QString nome;
    TDataSet *cursor = nullptr;  // null when absent (the companies frame's status query)
    bool aberto = false;
    bool controlosDesligados = false;
    bool negrito = false;        // tbPlaMov off its journal order
};

struct TEstadoGrupo {
    QString titulo;              // " Querys ", " DB Comum ", " DB Firma "
    const TDatabase *base = nullptr;  // null for the queries group
    bool ligada = false;
    bool exclusiva = false;
    QList<TEstadoCursor> cursores;
};

// The three groups of the state display, read now.
QList<TEstadoGrupo> EstadoDevelop(TDM &dm, TDataSet *queryStatus);
// Opens or closes a cursor; false (and the cursor as it was) when that fails.
bool AbrirFecharCursor(TDataSet *cursor, bool abrir);
QStringList LinhasQuerys(TDM &dm);
QStringList LinhasOpenTables(TDM &dm);

// The test grid's work table n (1..9) put on `tabela`: true when it opened; `titulo` gets the
// window caption.
bool AbrirTabelaTrabalho(TTable &tabela, int n, QString *titulo);
