#pragma once
// The one chooser of accounts and entry-type codes. A caller asks through EscolherConta with what
// it wants picked (PedidoConta) and reads the choice back; the window is made the first time it is
// asked for, by the main window (or the page or window that asks, shown on its own).
#include "bookkeeping/journal/entradalancamentos.h"
#include "platform/sys/montante.h"

#include <QColor>
#include "bookkeeping/journal/janelamodal.h"

#include <optional>

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TTable;
struct DataGridStyle;

// What a caller asks the picker: the chart, the text the caller holds, and what may be picked.
struct PedidoConta {
    int pagina = 1;            // 1 general, 2 analytic, 3 cost centres, 4 entry-type codes
    QString texto;             // the caller's text: the picker opens on it
    bool porDescricao = false; // the general chart in description order (the text is a description)
    bool qualquerTipo = false; // any kind of general account, its button reading "&Adicionar"
    bool novaConta = true;     // the page offers to create the account
};

// The choice: escolheu when the picker came back with another text (page 4: any choice), codigo
// the text it came back with (the caller's when nothing was chosen), or on page 4 the code's
// description; analitica and custo are a general account's reflections.
using EscolhaConta = ServicosEntrada::Escolha;

// What a chart editor is asked for when the picker creates an account; the editor reads it from
// the picker (NovaContaPedida()) while it is open.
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

    // Shows the picker modally on `pedido`; every setting is back to its default at the close.
    EscolhaConta Escolher(const PedidoConta &pedido);
    // While the picker has a chart editor open for a new account.
    const TPedidoNovaConta &NovaContaPedida() const { return pedidoNovaConta_; }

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
    QPushButton *botaoNovaConta(int pagina) const;

    // What the open picker was asked, and what it holds.
    QString codigo_;
    QString contaAna_;
    QString contaCus_;
    int codigoLan_ = 0;
    int ordem_ = 1;
    bool qualquerTipo_ = false;
    bool escolheu_ = false;
    TPedidoNovaConta pedidoNovaConta_;
    bool aFechar_ = false;
};

// The picker of the owner `quem` is shown in (core/app/janelas.h), asked `pedido`.
EscolhaConta EscolherConta(QWidget *quem, const PedidoConta &pedido);
// The picker opened on a field's text, without creating accounts: the field takes the account
// chosen. True when one was.
bool EscolherContaNoCampo(QLineEdit *campo, int pagina = 1);
// The general chart, any kind of account, opened on `codigo`: the text the picker closed with
// (the map editors' hook).
QString EscolherContaParaAdicionar(QWidget *quem, const QString &codigo);
