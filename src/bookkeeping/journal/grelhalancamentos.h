#pragma once
// The journal page's grid of lines and the column beside it: what the current line and its
// document are, the day's totals, the views, the search by internal number, the walk through
// wrong documents and the page's buttons. The cursor work is VistaDiario's. The page lays the two
// out, with the entry panel above the grid, the buttons under it and the column beside them all.
#include "core/app/avisos.h"

#include <QObject>

#include <functional>

class DataGrid;
class EntradaLancamentos;
class QLabel;
class RotuloReduzido;
class QLineEdit;
class QPushButton;
class QWidget;
class RadioMenu;
class TTable;
class VistaDiario;
struct InformacaoDocumento;

class GrelhaLancamentos : public QObject {
    Q_OBJECT
public:
    // `movimentos`: the cursor the grid shows, which `vista` moves. The grid and the column are
    // made in `pagina`.
    GrelhaLancamentos(TTable &movimentos, VistaDiario &vista, QWidget *pagina);

    DataGrid *Linhas;
    QWidget *Coluna;
    QWidget *Botoes;   // the page's buttons, for a row under the grid
    RotuloReduzido *LabelGer, *LabelAna, *LabelCus;
    RotuloReduzido *LabelDocumento, *LabelDiario, *LabelData;
    QLabel *LabelErro;   // why the document is wrong; hidden while it is right
    QLabel *LabelTotDebitos, *LabelTotCreditos, *LabelPorLancar;
    QLabel *LabelTotLanDebitos, *LabelTotLanCreditos, *LabelTotLanPorLancar;
    QPushButton *BotaoCalcular;
    RadioMenu *Vistas;
    RadioMenu *ProcuraNumero;
    QLineEdit *NumeroAProcurar;
    QPushButton *BotaoErroAnterior, *BotaoErroSeguinte, *BotaoLocalizar;
    QPushButton *BotaoFiltrar, *BotaoEmendar, *BotaoApagar, *BotaoOpcoes, *BotaoAjuda;

    // The period the page works in, the panel's journal, and whether the grid may take the focus.
    std::function<int()> mes = [] { return 1; };
    std::function<int()> diario = [] { return 0; };
    std::function<bool()> podeFocar = [] { return false; };
    // Where the grid's boxes go: the page's.
    Avisos *avisos = &AvisosDoPrograma();

    // The views: 0 every document, 1 the period's, 2 the panel journal's, 3 the wrong ones.
    void EscolherVista(int item);
    int Vista() const;
    // The chosen view applied again (the panel's journal changed).
    void AplicarVista();
    // Marks a view without applying it.
    void MarcarVista(int item);
    // The number search: 0 search, 1 filter, 2 clear.
    void ProcurarNumero(int item);
    void CalcularTotaisLancados();
    // 1 the previous wrong document, 2 the next; anything else asks for them all (localizar).
    void IrParaErro(int tag);
    bool FocarGrelha();
    // The current line's labels; the account ones stay the panel's while it holds them.
    void MostrarInformacao(const InformacaoDocumento &info);
    // The account labels in blue with the typed accounts' descriptions, or no longer the panel's.
    void EtiquetasDoPainel(bool painel, const EntradaLancamentos &entrada);
    // After a search of wrong documents: whether "Anterior" and "Seguinte" have one to go to.
    void ErrosEncontrados(bool encontrados);

signals:
    void enterNaGrelha();
    // 1 filter, 2 amend (a double click too), 3 delete, 4 options.
    void botao(int tag);
    void localizar();

private:
    void criarLinhas(TTable &movimentos, QWidget *pagina);
    void criarColuna(QWidget *pagina);
    void criarBotoes(QWidget *pagina);
    QWidget *criarProcura(QWidget *pai);

    VistaDiario &vista_;
    bool etiquetasDoPainel_ = false;
};
