#pragma once
// The e-Fatura purchase import: reads the portal's list, shows it as documents, and posts them
// as purchases of the current period. A reading that fails leaves nothing to integrate; after a
// run, Integrate waits for a new reading.
#include "interchange/imports/efatura.h"
#include "interchange/imports/janela_importacao.h"

#include <QColor>

class DataGrid;
class NotesMemo;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;

class TFormImportarEFatura : public TJanelaImportacao {
    Q_OBJECT
public:
    explicit TFormImportarEFatura(QWidget *parent = nullptr);

    enum Coluna { ColSetor, ColNif, ColComerciante, ColTipo, ColSituacao, ColNumero, ColCodigo, ColData, ColIva, ColTotal,
                  ColIncidencia, ColRegistado, NumColunas };

    QLabel *LabelFicheiro;
    QTabWidget *Paginas;
    QLabel *LabelFirma;
    QPlainTextEdit *MemoFicheiro;
    DataGrid *GridDocumentos;
    QStandardItemModel *Modelo;
    QCheckBox *CheckBoxFormato2023;
    // accounts page: with VAT and exempt per sector, then the others
    QList<EditConta *> EditsComIva, EditsIsento;
    EditConta *EditIvaNor, *EditIvaDev, *EditDevNor, *EditDevIse, *EditPreFT, *EditPreFR, *EditPreND, *EditPreNC,
        *EditGenFR, *EditGenFS;
    QLineEdit *EditDesFT, *EditDesFR, *EditDesFS, *EditDesND, *EditDesNC;
    QSpinBox *SpinEditPadLeft;
    QComboBox *ComboBoxDiario;
    QSpinBox *SpinEditNint;
    QProgressBar *ProgressBarIntegrar;
    NotesMemo *MemoNotas;
    QPushButton *btnLer, *btnParametros, *btnIntegrar, *btnImprimir, *btnSair, *btnAjuda;

    void FormShow() override;
    // Reads a file chosen in the dialog.
    void btnLerClick();
    // Loads the file and fills the grid; false when the file cannot be read or a line is bad.
    bool CarregarFicheiro(const QString &caminho);
    bool btnProcessarClick();
    bool btnIntegrarClick();

    // The cell's colour: NC types, cancelled and ignored states; invalid for the grid's own.
    static QColor CorDaCelula(const importacao::LinhaEFatura &e, int coluna);

    const QList<importacao::LinhaEFatura> &Linhas() const { return linhas_; }
    importacao::ContasEFatura Contas() const;

private:
    void mostrarContas(const importacao::ContasEFatura &c);
    void preencherGrelha();
    void esquecerFicheiro();

    QString ficheiro_;
    QByteArray bytes_;
    QList<importacao::LinhaEFatura> linhas_;
};
