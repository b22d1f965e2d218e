#pragma once
// The import of the commercial products' sales (Dumerai, Taviro): the accounts and documents
// settings, the folder and the two tables named after the company, and the run with its notes.
#include "interchange/imports/dumtaviro.h"
#include "interchange/imports/janela_importacao.h"

class NotesMemo;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TFormImportarDumtaviro : public TJanelaImportacao {
    Q_OBJECT
public:
    explicit TFormImportarDumtaviro(QWidget *parent = nullptr);

    enum Pagina { PagContas, PagDocumentos, PagImportar, PagNotas };

    QTabWidget *Paginas;
    EditConta *EditIvaRed, *EditIvaInt, *EditIvaNor, *EditIvaDev;
    EditConta *EditVenRed, *EditVenInt, *EditVenNor, *EditVenIse, *EditVenCEE, *EditVenOut;
    EditConta *EditDevRed, *EditDevInt, *EditDevNor, *EditDevIse;
    QLineEdit *EditDesFat, *EditDesVD, *EditDesVB, *EditDesRec, *EditDesNC;
    EditConta *EditPreFat, *EditPreVD, *EditPreRec, *EditPreNC, *EditPreCEE, *EditPreOut;
    EditConta *EditGenVD, *EditGenVB, *EditGenRec;
    QSpinBox *SpinEditPadLeft;
    QComboBox *ComboBoxDiario;
    QSpinBox *SpinEditNint;
    QCheckBox *CheckBoxSNC;
    QLineEdit *EditPasta;
    QCheckBox *CheckBoxDataIncluida;
    QLabel *LabelFicheiroClientes, *LabelFicheiroDocumentos;
    NotesMemo *MemoNotas;
    QProgressBar *barraProgresso;
    QPushButton *btnImportar, *btnSair, *btnImprimir, *btnConcluir;

    void FormShow() override;
    void CheckBoxSNCClick();
    void EditPastaButtonClick();
    void CheckBoxDataIncluidaClick();
    // True when the run completed.
    bool btnImportarClick();

    importacao::ContasDumtaviro Contas() const;
    QString CaminhoClientes() const;
    QString CaminhoDocumentos() const;

private:
    void mostrarContas(const importacao::ContasDumtaviro &c);
    void recusar(const QString &texto);

    QList<QPushButton *> botoesSair_;
};
