#pragma once
// The movement file export: the journal lines of a range of days of the open company-year.
#include "interchange/imports/janela_importacao.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

class TFormExportarMov : public TJanelaImportacao {
    Q_OBJECT
public:
    explicit TFormExportarMov(QWidget *parent = nullptr);

    GrupoFicheiroMov *Ficheiro;
    QCheckBox *CheckBoxSNC;
    QLineEdit *EditPasta;
    QLineEdit *EditFicheiro;
    QSpinBox *SpinEditMesIni, *SpinEditDiaIni, *SpinEditMesFim, *SpinEditDiaFim;
    QLabel *LabelAnoIni, *LabelAnoFim;
    QProgressBar *barraProgresso;
    QPushButton *btnGravar, *btnSair, *btnAjuda;

    void FormShow() override;
    // Writes the file; false when refused or failed (said in a box).
    bool GravarFicheiroMov();
};
