#pragma once
// "XML Reader": any XML file shown as loaded and as rebuilt text, its element tree and the
// declarations of its DTD, and the lists of a SAF-T invoicing file. Posts nothing; no command
// shows it.
#include "interchange/visorxml.h"

#include <QDialog>

class QAction;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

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
    QTabWidget *PaginasArvore;
    QTreeWidget *TrvDoc;
    QTableWidget *ListaAtributos;
    QPlainTextEdit *MmoTexto;
    QTreeWidget *TrvDtd;
    QPlainTextEdit *MmoDtd;
    QAction *AccaoAbrir, *AccaoProcessar, *AccaoArvore, *AccaoSair;

    void FormShow();
    void FormHide();
    // 1 open, 2 process, 3 tree, 99 close; others do nothing.
    void ToolButtonClick(int tag);
    void ToolButtonProcessar();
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

    QString ficheiro_;
};

inline TFormImportarSaft *FormImportarSaft = nullptr;
