#pragma once
// "XML Reader": any XML file shown as loaded and as rebuilt text, its element tree and the
// declarations of its DTD, and the lists of a SAF-T invoicing file. Posts nothing; no command
// shows it.
#include "interchange/visorxml.h"

#include <QDialog>

#include <array>
#include <functional>

class DataGrid;
namespace saftfaturacao { class ModeloListaSaft; }

class QAction;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
class QProgressBar;
class Progresso;

class TFormImportarSaft : public QDialog {
    Q_OBJECT
public:
    explicit TFormImportarSaft(QWidget *parent = nullptr);

    enum Pagina { PagFicheiro, PagDados, PagArvore };

    QTabWidget *Paginas;
    QTabWidget *PaginasFicheiro;
    QPlainTextEdit *MmoSource, *MmoContents;
    QTabWidget *PaginasDados;
    QLabel *LabelDados;
    DataGrid *GridClientes, *GridProdutos, *GridDocumentos, *GridPagamentos;
    QTabWidget *PaginasArvore;
    QTreeWidget *TrvDoc;
    QTableWidget *ListaAtributos;
    QPlainTextEdit *MmoTexto;
    QTreeWidget *TrvDtd;
    QPlainTextEdit *MmoDtd;
    QAction *AccaoAbrir, *AccaoProcessar, *AccaoArvore, *AccaoSair;
    // The reading's progress, shown while a file is read.
    QProgressBar *BarraLeitura;

    void FormShow();
    void FormHide();
    // 1 open, 2 process, 3 tree, 99 close; others do nothing.
    void ToolButtonClick(int tag);
    // The SAF-T lists of the file; false when the file is no SAF-T invoicing file that reads.
    bool ToolButtonProcessar();
    const saftfaturacao::Listas &Listas() const { return listas_; }
    saftfaturacao::ModeloListaSaft *Modelo(int lista) const { return modelos_[lista]; }
    void CarregarFicheiro(const QString &ficheiro);
    void AnalisarXml();
    void MostrarArvore();
    QString Ficheiro() const { return ficheiro_; }
    QString FicheiroTrabalho() const;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void TrvDocChanging(QTreeWidgetItem *item);
    void TrvDtdChange(QTreeWidgetItem *item);
    void limparListas();
    void limparArvores();
    // Runs `trabalho` on a thread of its own while the window's events go on (its bar moving,
    // its other commands held); false when the window went meanwhile.
    bool emFundo(const std::function<void(Progresso *)> &trabalho);

    QString ficheiro_;
    saftfaturacao::Listas listas_;
    std::array<saftfaturacao::ModeloListaSaft *, 4> modelos_{};
};
