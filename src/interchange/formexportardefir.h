#pragma once
// The DEFIR trial-balance export of the current company-year.
#include "interchange/exportacaodefir.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFormExportarDefir : public QDialog {
    Q_OBJECT
public:
    explicit TFormExportarDefir(QWidget *parent = nullptr);

    QLineEdit *EditPasta, *EditFicheiro;
    QSpinBox *SpinEditFactor, *SpinEditDecimais, *SpinEditMes;
    QComboBox *ComboBoxVirgula;
    QRadioButton *RadioTipoB[3];   // RadioGroupTipoB: Razão, Intermédio, Analítico
    QCheckBox *CheckBoxDOS, *CheckBoxSNC;
    QLabel *LabelAno;
    QProgressBar *barraProgresso;
    QPushButton *btnGravar, *btnSair, *btnAjuda;

    OpcoesDefir Opcoes() const;
    void FormShow();
    void CheckBoxSNCClick();
    void EditPastaButtonClick();
    void btnGravarClick();
    // Checks the name and writes the file; false when nothing was written.
    bool GravarFicheiroDefir();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QString pastaGuardada_;
};

extern const QString IniSecDefir;
