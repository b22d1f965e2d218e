#pragma once
// The taxonomy codes of the general chart: the code an account takes from a reference table
// (Taxonomias_M for micro-entities, Taxonomias_S for the others) and the assignment of the whole
// chart to one framework, done in one transaction so an interruption leaves no mix.
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class TDatabase;

namespace taxonomias {

// "Taxonomias_M" for "M", "Taxonomias_S" for "S".
QString Tabela(const QString &tipo);
// The framework of a company's taxonomy type (FirTaxoType): "M" for micro-entities, "S" for
// every other.
QString TipoDaFirma(const QString &taxoType);

// The reference rows of one framework: the first taxonomy of each reference account, and every
// code the table holds.
struct TReferencia {
    QHash<QString, int> porConta;
    QSet<int> codigos;
    static TReferencia ler(TDatabase &firma, const QString &tipo);
    // Only the rows of the reference accounts that could match `conta`.
    static TReferencia lerPara(TDatabase &firma, const QString &tipo, const QString &conta);
};

// The taxonomy an account takes: that of its longest prefix of 2 or more characters named by a
// reference row (2111 before 211 before 21).
std::optional<int> Correspondencia(const QString &conta, const TReferencia &ref);
// The same for one account, read from the framework's table: what the assignment of the whole
// chart would give it.
std::optional<int> CodigoPara(TDatabase &firma, const QString &tipo, const QString &conta);

struct TResultado {
    int contas = 0;       // accounts of the chart, every kind
    int atribuidas = 0;   // with a matching reference account
    int limpas = 0;       // unmatched, whose code the framework does not know
};
// Every account of PLA_GER gets the framework's type and the code it matches; an unmatched
// account keeps its code only when the framework's table holds it, else loses it. All or
// nothing: a failure raises and leaves the chart as it was.
TResultado Atribuir(TDatabase &firma, const QString &tipo);

// True when the framework's table holds the code.
bool CodigoExiste(TDatabase &firma, const QString &tipo, int codigo);
QString MsgCodigoInexistente(int codigo, const QString &tipo);

} // namespace taxonomias
