#pragma once
// The file-maintenance window of the current company-year: check and repair, compact (the
// common file too when asked) and rebuild every total, with the company-year held exclusively
// for the whole run. The work is ReparacaoFicheiros'; this is its face.
#include <QDialog>

class NotesMemo;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TFormIndexar : public QDialog {
    Q_OBJECT
public:
    explicit TFormIndexar(QWidget *parent = nullptr);

    QLabel *LabelCabecalho;
    QCheckBox *CheckBoxIndexar;
    QCheckBox *CheckBoxPack;
    QCheckBox *CheckBoxComum;
    QCheckBox *CheckBoxIntegrar;
    QProgressBar *ProgressBarFirma;
    QProgressBar *ProgressBarComum;
    QProgressBar *ProgressBarPackFirma;
    QProgressBar *ProgressBarPackComum;
    QProgressBar *ProgressBarLimparAcu;
    QProgressBar *ProgressBarIntegrar;
    NotesMemo *MemoNotas;
    QPushButton *btnGravar;
    QPushButton *btnImprimir;
    QPushButton *btnAjuda;
    QPushButton *btnSair;

    void FormShow();
    void btnGravarClick();
    void btnImprimirClick();
    void btnAjudaClick();
    // The bars of the ticked options are tall with their percentage, the others thin.
    void AcertarBarras();

    static QString Explicacao();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void activar(bool activo);
};
