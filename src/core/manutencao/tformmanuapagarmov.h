#pragma once
// Deletes every line of a period whose internal number lies in a range, then rebuilds every
// total: both in one transaction on the company-year held exclusively by the maintenance tab.
// Each step goes to the notes, which print.
#include <QDialog>

class NotesMemo;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

class TFormManuApagarMov : public QDialog {
    Q_OBJECT
public:
    explicit TFormManuApagarMov(QWidget *parent = nullptr);

    QLabel *LabelCabecalho;
    QSpinBox *SpinEditMes;
    QSpinBox *SpinEditNumIni;
    QSpinBox *SpinEditNumFim;
    QCheckBox *CheckBoxConfirmar;
    QProgressBar *ProgressBar;
    NotesMemo *MemoNotas;
    QPushButton *btnGravar;
    QPushButton *btnImprimirNotas;
    QPushButton *btnAjuda;
    QPushButton *btnSair;

    void FormShow();
    void CheckBoxConfirmarClick();
    void btnGravarClick();
    void btnImprimirNotasClick();
    void btnAjudaClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ocupado(bool sim);
};

extern TFormManuApagarMov *FormManuApagarMov;
