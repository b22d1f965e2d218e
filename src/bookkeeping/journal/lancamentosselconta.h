#pragma once
// The one chooser of accounts and entry-type codes. A caller picks the page (1 general, 2 analytic,
// 3 cost centres, 4 entry types) on Paginas, may set Ordem = 2 (page 1 in
// description order) and relabel btnSelGeral "&Adicionar" (page 1 takes any kind), hands its text
// in Codigo, shows the picker modally and reads back:
// - pages 1 to 3: a choice when Codigo differs from the text handed in; then ContaAna and
//   ContaCus (page 1) hold the account's reflections;
// - page 4: Escolheu (a choice, whatever its text) and CodigoLan; Codigo holds the chosen
//   code's LanDescri, which several codes share.
// Ordem, the caption of btnSelGeral and the code order are restored at every close.
#include "bookkeeping/journal/entradalancamentos.h"
#include "platform/sys/montante.h"

#include <QColor>
#include "bookkeeping/journal/janelamodal.h"

#include <optional>

class DataGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TTable;
struct DataGridStyle;

// What a chart editor is asked for when the picker creates an account; the editor reads it from
// FormLancamentosSelConta->PedidoNovaConta while it is open.
struct TPedidoNovaConta {
    bool activo = false;
    int tag = 0;                    // 1 general, 2 analytic, 3 cost centre
    QString caption;                // " Nova conta ..."
    bool esconderReflexoes = false; // the editor's reflection edits and their labels
};

class TFormLancamentosSelConta : public TJanelaModal {
    Q_OBJECT
public:
    enum Pagina { PagTitulo = 0, PagGeral = 1, PagAnalitico = 2, PagCusto = 3, PagTipoDoc = 4 };

    explicit TFormLancamentosSelConta(QWidget *parent = nullptr);

    // --- the protocol
    QString Codigo;
    QString ContaAna;
    QString ContaCus;
    int CodigoLan = 0;
    int Ordem = 1;
    bool Escolheu = false;   // set by a choice, cleared at each show
    TPedidoNovaConta PedidoNovaConta;

    QTabWidget *Paginas;
    QLabel *Titulo;
    DataGrid *GrelhaGeral, *GrelhaAnalitica, *GrelhaCustos, *GrelhaTiposDoc;
    QPushButton *btnSelGeral, *btnSelAna, *btnSelCus, *btnSelTabLan;
    QPushButton *btnNovaContaGer, *btnNovaContaAna, *btnNovoCentroCusto;
    QRadioButton *OrdemGeralConta, *OrdemGeralDescricao;
    QRadioButton *OrdemAnaliticaConta, *OrdemAnaliticaDescricao;
    QRadioButton *OrdemCustoConta, *OrdemCustoDescricao;
    QCheckBox *CheckBoxTrocaDescri;

    int Pagina() const;
    void SetPagina(int pagina);

    int exec() override;

    void FormShow() override;
    void FormClose() override;
    void btnSeleccionarClick();
    void CancelarClick();
    // item 0 "&Conta", 1 "&Descrição".
    void OrdenarGeral(int item) { ordenar(PagGeral, item); }
    void OrdenarAnalitica(int item) { ordenar(PagAnalitico, item); }
    void OrdenarCustos(int item) { ordenar(PagCusto, item); }
    void NovaConta(int tag);
    void CheckBoxTrocaDescriClick();

    // Rows of the charts: kind "R" grey italic small on light red, "I" on light green.
    static void EstiloDaConta(const QString &tipo, DataGridStyle &style);
    // A cell of the entry-type grid by its field; `fixa` is the skin's fixed colour.
    static void EstiloDoTipoDoc(const QString &campo, bool lanAuto, int taxa, bool iva50, const QColor &fixa,
                                DataGridStyle &style);

protected:
    void descrever(modalseam::Question &q) const override;

private:
    TTable *cursor(int pagina) const;
    DataGrid *grelha(int pagina) const;
    QRadioButton *itemConta(int pagina) const;
    QRadioButton *itemDescricao(int pagina) const;
    void ordenar(int pagina, int item);
    void posicionar(int pagina, const QVariant &chave);
    QWidget *paginaPlano(int pagina, DataGrid *&grid, QPushButton *&sel, QPushButton *&nova, QRadioButton *&conta,
                         QRadioButton *&descricao, const QString &novaTexto);
    QWidget *paginaTipoDoc();
    QWidget *rodape(DataGrid *grid, QPushButton *sel, QList<QWidget *> extra);
    void ligarGrelha(DataGrid *grid);
    bool aFechar_ = false;
};

inline TFormLancamentosSelConta *FormLancamentosSelConta = nullptr;

// The picker as the journal's typing asks for it; nothing chosen when there is no picker.
ServicosEntrada::Escolha EscolherNaSelConta(int pagina, int ordem, const QString &codigo);
// The picker on the general chart with its button reading "&Adicionar" (any kind of account may
// be added), handed `codigo`; returns its text at close, empty when there is no picker.
QString EscolherContaParaAdicionar(const QString &codigo);
