#pragma once
// The SAF-T (PT) invoicing import window: reads a file into its four lists (customers, products,
// sales documents with their VAT buckets, payments), shows the file as text and as a tree, checks
// that it belongs to the open company, and integrates the lists. Integrate works only over the
// lists of one file read in full that passed the company check; the check runs again at the run.
#include "interchange/imports/janela_importacao.h"
#include "interchange/saftfaturacao/leitorsaft.h"

#include <memory>
#include <optional>

class DataGrid;
class NotesMemo;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPaginaContasSaft;

namespace saftfaturacao {
class ModeloListaSaft;
struct NoXml;
}

// What a node of the tree view carries: its text and its attributes ("nome=valor").
struct TElementNode {
    QString texto;
    QStringList atributos;
};

class TFormImportarSaftPT : public TJanelaImportacao {
    Q_OBJECT
public:
    explicit TFormImportarSaftPT(QWidget *parent = nullptr);
    ~TFormImportarSaftPT() override;

    // pages, in order
    enum Pagina { PagResumo, PagFicheiro, PagMovimentos, PagContas, PagIntegrar };
    enum SubPaginaFicheiro { SubOriginal, SubProcessado, SubArvore };
    // The text views hold this much of a file.
    static constexpr qint64 LimiteTextos = 4 * 1024 * 1024;

    QLabel *LabelFicheiro;
    QTabWidget *Paginas;
    // summary
    QLabel *EditNIF, *EditFirma, *EditDataInicio, *EditDataFim;
    QLabel *LabelTotaisControlo;
    QCheckBox *CheckBoxTranslinearLinhas, *CheckBoxIgnorarServicos;
    QProgressBar *ProgressBarParsingSaft;
    // the file
    QTabWidget *PaginasFicheiro;
    QPlainTextEdit *MmoSource, *MmoContents;
    QWidget *PaginaArvore;
    QTreeWidget *TrvDoc;
    QListWidget *ListaAtributos;
    QPlainTextEdit *MmoTextContent;
    // the lists
    QTabWidget *PaginasListas;
    DataGrid *GridClientes, *GridProdutos, *GridDocumentos, *GridPagamentos;
    // accounts
    TPaginaContasSaft *PaginaContas;
    // integration
    QComboBox *ComboBoxDiario;
    QSpinBox *SpinEditNint;
    QProgressBar *ProgressBarIntegrar;
    NotesMemo *MemoNotas;
    QPushButton *btnLer, *btnVerFicheiro, *btnVerArvore, *btnVerClientes, *btnVerDocumentos, *btnVerPagamentos,
        *btnParametros, *btnIntegrar, *btnImprimir, *btnSair, *btnAjuda;

    void FormShow() override;
    void FormClose() override;
    void btnNavegacaoClick(int tag);

    // A file chosen in the dialog: read in full, then the company check.
    void btnLerClick();
    // Read in full (lists and company check), as for a dropped or command-line file.
    bool LerFicheiro(const QString &caminho);
    // Reads the file; false (said in a box and the notes) when it is refused.
    bool CarregarFicheiro(const QString &caminho);
    // The source view and the processed view (the first LimiteTextos of each).
    void AnalisarXml();
    void GerarConteudos();
    // The lists, header fields and notes of the file read.
    void btnProcessarClick();
    // The file's tax number against the open company's; a refusal disables Integrate.
    bool VerificarFirma();
    void MostrarArvore();
    void AdicionarNos(QTreeWidgetItem *pai, const QList<saftfaturacao::NoXml> &nos);
    void TrvDocChanging(QTreeWidgetItem *item);
    bool btnIntegrarClick();

    const saftfaturacao::Listas *Listas() const { return resultado_ ? &resultado_->listas : nullptr; }
    QString FicheiroActual() const { return ficheiro_; }
    saftfaturacao::ModeloListaSaft *Modelo(int lista) const { return modelos_[lista]; }

    // Integrates the lists read with the accounts of the page; true when the run completed.
    bool IntegrarMovimentos();

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void esquecerFicheiro();
    void actualizarIntegrar();
    QString contribFirma() const;

    QString ficheiro_ = QStringLiteral("(nenhum)");
    std::optional<saftfaturacao::ResultadoLeitura> resultado_;
    bool firmaConfere_ = false;
    saftfaturacao::ModeloListaSaft *modelos_[4] = {};
    std::vector<std::unique_ptr<TElementNode>> nos_;
    bool aConstruirArvore_ = false;
};
