#pragma once
// The statutory maps: what each of the nine windows is (table, tags, texts), the check of its
// definition table, and the row statements' evaluation into the work table NewTable1.
#include "platform/db/dbvalue.h"
#include "platform/sys/montante.h"
#include "reports/mapas/getvalores.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class TDatabase;

enum class TMapaOficial { IvaMes, BalCon, Fluxos, DemFun, DemNat, IvaAno, BalA04, DemA03, DemI05 };

struct TDefinicaoMapaOficial {
    TMapaOficial mapa;
    QString janela;         // "FormMapaBalCon"
    QString cabecalho;      // heading of the window
    QString tabela;         // "TabBalCon"
    QString prefixo;        // "BC"
    int tag = 0;            // menu tag 5004..5013
    QString topicoAjuda;
    int contextoAjuda = 0;
    int periodoDefeito = -1; // -1: the VAT maps choose their own periods
    QString rotuloNotas;    // caption over the notes panel
    QString tituloNotas;    // the notes' print title
    int tagTabela = 0;      // the side panel's entry of the table (2004..2012)
    QString modelo;         // "MapaBalCon": System/Reports/<modelo>.fr3
    bool saltaAsterisco = false; // the check passes over list lines that begin with "*"
    QStringList listas;     // the four list columns, without the prefix, in evaluation order
    QString ordem;          // ORDER BY of the definition rows, with the prefix
    QString colunaTexto;    // the line text the check names, without the prefix
    int recuoTexto = 0;     // blanks before that text in the check's header
    bool aparaTexto = false; // the text loses its leading blanks there
};

const QList<TDefinicaoMapaOficial> &MapasOficiais();
const TDefinicaoMapaOficial &DefinicaoMapa(TMapaOficial mapa);

// One definition row: column name without the table's prefix ("Descritivo", "ContasSD") -> value.
using TLinhaDefinicao = QHash<QString, QVariant>;

// The rows through a read-only query of their own, in the table's order: the editors' cursors
// are left alone.
QList<TLinhaDefinicao> LerDefinicao(TDatabase &comum, const TDefinicaoMapaOficial &d);

// A list's lines, split at CR LF, LF or CR as the evaluation splits them.
QStringList LinhasDaLista(const QVariant &lista);

struct TVerificacaoMapa {
    QStringList notas;
    bool erro = false;
};
// The codes of the lists that name no account of the chart, row by row; with none, the one line
// "Não foram encontrados erros na tabela.".
TVerificacaoMapa VerificarDefinicao(const TDefinicaoMapaOficial &d, const QList<TLinhaDefinicao> &linhas,
                                    const std::function<bool(const QString &)> &contaExiste);

// An amount as the work table keeps it: rounded to cents, halves away from zero.
Montante ValorDoMapa(Montante v);

// Options of the IES balance annex.
struct TOpcoesA04 {
    bool transitadosNegativos = false;
    bool transitadosInverter = true;
    bool correntesNegativos = false;
    bool correntesInverter = true;
};

// The row statements (balance sheet, income statements, cash flows, IES A-04): one work-table row
// per written definition row.
class TMapaLinhas {
public:
    explicit TMapaLinhas(const TDefinicaoMapaOficial &d);

    // The work table's columns in order, and its CREATE statement in the memory database.
    QStringList colunas() const { return colunas_; }
    QString criarSQL() const;

    struct Resultado {
        QList<QList<DbValue>> linhas; // in the definition's order, values in column order
        QStringList notas;            // previous-year values that failed (then 0)
        bool avisoAnterior = false;   // a warning is due before the preview
    };
    // Values of year N over periods 0..mes on `actual`; of N-1 on `anterior` (null: zeros, the
    // previous year's file is missing). A04 reads only `actual` and its options.
    Resultado calcular(const QList<TLinhaDefinicao> &linhas, int mes, AvaliadorMapas &actual,
                       AvaliadorMapas *anterior, const TOpcoesA04 &a04 = {},
                       const std::function<void()> &beep = {}) const;

    // Recreates NewTable1 in the memory database and writes the rows with bound values. Returns
    // the script as text, for the developer's grid.
    QString gravar(TDatabase &db, const Resultado &r) const;
    // "SELECT * FROM memory.NewTable1 ORDER BY <prefix>_Ordem ASC"
    QString seleccionarSQL() const;

private:
    const TDefinicaoMapaOficial &d_;
    QStringList colunas_;
    QStringList textos_; // the layout columns copied from the definition
    bool escreve(const QString &total) const;
};

// "ANO DE 2019 (Encerramento)" or "ANO DE 2019".
QString TituloMapaLinhas(const TDefinicaoMapaOficial &d, int ano, int mes);

// The box statements (IES I-05 and A-03) and the VAT maps: each definition row adds into one
// numbered box.
struct TCaixasMapa {
    QList<Montante> caixas; // index = box number; 0 unused
    QList<bool> definidas;  // VAT maps: some line of the box names an account of the chart
    QStringList notas;      // rows skipped for a box code out of range
    Montante caixa(int n) const { return n >= 0 && n < caixas.size() ? caixas[n] : Montante(); }
    bool definida(int n) const { return n >= 0 && n < definidas.size() && definidas[n]; }
};

// The box of a definition row, or 0 when its code is not a number in the map's range (I-05 and
// A-03 1..99, periodic VAT 1..110, annual VAT 1..99).
int CaixaDaLinha(TMapaOficial mapa, const TLinhaDefinicao &l);

// I-05 and A-03: every row by mode "S" over periods 0..mes into its box; A-03 passes over the row
// "A0122" and rows without a box code.
TCaixasMapa CalcularCaixasIES(TMapaOficial mapa, const QList<TLinhaDefinicao> &linhas, int mes, AvaliadorMapas &a);
// The variables of I-05 or A-03 in their order, the computed boxes computed at their place.
QList<QPair<QString, Montante>> VariaveisCaixasIES(TMapaOficial mapa, const TCaixasMapa &c);

// The VAT maps. Periodic map: the items "1º Trimestre".."4º Trimestre", "Janeiro".."Dezembro".
struct TPeriodosIva {
    int primeiro = 0;
    int ultimo = -1;
};
const QStringList &ItensIvaMes();
TPeriodosIva PeriodosItemIvaMes(int item);
// The item shown for the current period: its month, "4º Trimestre" for the opening, adjustment
// and closing periods.
int ItemIvaMesDoPeriodo(int periodo);
// "2º Trimestre de 2022", "Mês de Março de 2022".
QString TituloIvaMes(int item, int ano);
// Annual map: the range (1, 2 or 3) that serves a box.
int GamaIvaAno(int caixa);

// Every row by mode "A" over the periods of its box into the box; a box code out of range skips
// the row with a note.
TCaixasMapa CalcularCaixasIva(TMapaOficial mapa, const QList<TLinhaDefinicao> &linhas, AvaliadorMapas &a,
                              const std::function<TPeriodosIva(int caixa)> &periodos);
// Per box of a VAT map, whether one of its lines names an account of the chart: a box without
// lines, or whose lists are empty or name only codes the chart lacks, computes nothing.
QList<bool> CaixasDefinidas(TMapaOficial mapa, const QList<TLinhaDefinicao> &linhas,
                            const std::function<bool(const QString &)> &contaExiste);
// A box as the template receives it: its amount, or none (a Null variable, printed as not
// defined) when it is not defined.
using TValorCaixa = std::optional<Montante>;
// The periodic map's box variables in their order ("Q01".."Q104").
QList<QPair<QString, TValorCaixa>> VariaveisIvaMes(const TCaixasMapa &c);
// The annual map's categories (" Quadro 03"...) each with its box variables ("L01"...).
QList<QPair<QString, QList<QPair<QString, TValorCaixa>>>> VariaveisIvaAno(const TCaixasMapa &c);
// The note that names the boxes the template receives without a definition: the line "Campos sem
// contas definidas:", then the boxes ("14, 15." or "L04, L07."), eight a line, indented as the
// check's codes; empty when all are defined.
QStringList CamposSemContas(TMapaOficial mapa, const QList<bool> &definidas);
