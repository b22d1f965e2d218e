#pragma once
// The checks and saves of the code tables (journals, entry types, automated-entry groups and
// their lines) over the data module's table cursors, without a window: the editors gather their
// boxes into these records, call the save and show what it answers.
#include "core/app/resultado.h"
#include "platform/sys/montante.h"

#include <QColor>
#include <QString>
#include <QStringList>

class TDatabase;
class TDataSet;
class TTable;

// What a save answered. A refused save leaves the table as it was (no row in insert or edit):
// CodigoRepetido for a code in use, Recusado for a zero code or a wrong value; the text is the
// error box's (empty for a beep only), the field the column whose box takes the focus.
using TResultadoTabela = Resultado<void>;

namespace tabelas {

QString MsgDuplicado();                        // "Já existe um registo com esse código."
QString MsgContaInvalida(const QString &conta);

// True when the table (Tab_Diarios, Tab_Lanca, Tab_AutoTit) already holds the code.
bool CodigoExiste(TDatabase &comum, const QString &tabela, int codigo);
// The code of a new row: 0 beeps, an existing one is refused with the duplicate message.
TResultadoTabela VerificarCodigoNovo(TDatabase &comum, const QString &tabela, int codigo);
// True when the code is a movement account of the general chart.
bool ContaDeMovimento(TDatabase &firma, const QString &conta);

struct TDiario {
    int codigo = 0;
    QString descricao;
};
TResultadoTabela GravarDiario(TTable &tbTabDia, bool inserir, const TDiario &d);

struct TTipoMovimento {
    int codigo = 0;
    QString descri;     // LanDescri
    QString coment;     // LanComent; empty takes LanDescri
    bool automatico = false;
    bool multiplo = false;
    QString contas[4];      // LanConta1..4
    QString contasIva[3];   // LanContaIva1..3
    int perIva[3] = {0, 0, 0};
    bool iva50 = false;
    // The row on which the cursor stands.
    static TTipoMovimento deLinha(TDataSet &tbTabLan);
};
// The account columns in the order they are checked.
QStringList ColunasContasTipo();
// Checks the code (insert) and every account typed (each must be a movement account); saves.
// `campo` of a refused account names its column (LanConta1, ..., LanContaIva3).
TResultadoTabela GravarTipoMovimento(TTable &tbTabLan, TDatabase &firma, bool inserir, const TTipoMovimento &t);

// The "exclusive to a company" option of a group, as the editor shows it.
struct TOpcaoFirma {
    QString texto;
    bool marcada = false;
    bool activa = true;
};
TOpcaoFirma OpcaoFirma(bool inserir, int soFirmaX, int firmaActual);
// AT_SoFirmaX after a save: a disabled option keeps what is stored.
int SoFirmaAGravar(const TOpcaoFirma &opcao, int guardado, int firmaActual);

struct TGrupo {
    int codigo = 0;
    QString descricao;
    bool ordemConOri = false;
    TOpcaoFirma opcao;
};
TResultadoTabela GravarGrupo(TTable &tbTabAutoTit, bool inserir, const TGrupo &g, int firmaActual);

struct TLinhaAuto {
    int codigo = 0;
    QString descricao;
    QString contaD, contaC;
    bool saldar = false;
    bool noAuto = false;
    Montante valor;
    static TLinhaAuto deLinha(TDataSet &tbTabAutoDet);
};
// Nothing is checked here: the journal checks accounts and amount when the group is posted.
TResultadoTabela GravarLinhaAuto(TTable &tbTabAutoDet, bool inserir, const TLinhaAuto &l);

// The delete confirmation's item and description for the row of a table (1 Tab_Lanca,
// 2 Tab_Diarios, 3 Tab_AutoTit, 4 Tab_AutoDet).
struct TItemApagar {
    QString item;
    QString descricao;
};
TItemApagar ItemApagar(int tabela, TDataSet &linha);

} // namespace tabelas

namespace tabelas {

// Colours of an entry type's cell in the list, by column field: the counterpart columns read as
// live for automatic types and as greyed for the others; the VAT cells are live while the rate is
// set; a rate of which only half is deducted shows in red. Invalid colours: the grid's own.
struct TCores {
    QColor fundo;
    QColor texto;
};
TCores CoresTipoMovimento(const QString &campo, bool automatico, int perIva, bool iva50, const QColor &janela,
                          const QColor &textoJanela, const QColor &fixa);

} // namespace tabelas
