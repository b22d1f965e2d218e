#pragma once
// The three charts of accounts as the program shows them: table, indexes, and each column's field,
// caption, width, display format, whether a grid may change it and the name report templates know
// it by. The chart grids, the account picker, the posting engine's descriptor and the data
// module's report datasets all read them here.
#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <span>
#include <utility>

struct TGridColumn;

enum class Plano { Geral = 1, Analitico = 2, CentroCusto = 3 };
inline constexpr Plano TodosPlanos[] = {Plano::Geral, Plano::Analitico, Plano::CentroCusto};

struct ColunaPlano {
    const char *campo;              // "PlaCon"
    const char *titulo;             // the grid's caption; "Taxonomia|Tipo" on two lines
    int largura = 0;                // characters in the chart's grid; 0: not in it
    const char *formato = "";       // display format
    bool visivel = true;            // shown when the chart's grid opens
    bool editavel = false;          // a grid over the chart may change it
    bool calculado = false;         // worked out by the data module from the period totals
    const char *nomeMapa = nullptr; // the report templates' name for it; none: not given to them
};

struct ColunasPlano {
    Plano plano;
    const char *tabela;          // "PLA_GER"
    const char *prefixo;         // "PLA": the period totals' names and the look-ups' chart prefix
    const char *indiceConta;     // "ixPlaCon"
    const char *indiceDescricao; // "ixPlaDes"
    std::span<const ColunaPlano> colunas; // the kind, the code and the description first

    const ColunaPlano &tipo() const { return colunas[0]; }
    const ColunaPlano &conta() const { return colunas[1]; }
    const ColunaPlano &descricao() const { return colunas[2]; }
    // Null when the chart has no such column.
    const ColunaPlano *coluna(const QString &campo) const;
};

const ColunasPlano &colunasPlano(Plano plano);

// The columns of the chart's grid, in order.
QList<TGridColumn> ColunasGrelha(Plano plano);
// The named columns, in the order given, each in a width of that view's own (a tighter layout).
QList<TGridColumn> ColunasGrelha(Plano plano, std::initializer_list<std::pair<const char *, int>> camposLarguras);
// Report template name -> field, of the columns given to the templates.
QHash<QString, QString> NomesMapa(Plano plano);
