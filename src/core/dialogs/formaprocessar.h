#pragma once
// The two-bar progress window of long operations. The caller sets the fields, shows it, moves the
// bars with SetProgresso and closes it; closing beeps, pauses and puts the fields back.
#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;

class TFormAProcessar : public QDialog {
    Q_OBJECT
public:
    explicit TFormAProcessar(QWidget *parent = nullptr);

    QString Job1Texto;
    QString Job2Texto;          // empty: a single-job window
    int Job1Max = 100;
    int Job2Max = 100;
    int Pausa = 1000;           // milliseconds waited when the window closes
    int Job1Passo = 1;
    int Job2Passo = 1;

    QLabel *LabelTitulo;
    QLabel *LabelAguarde;
    QGroupBox *Grupo;
    QLabel *LabelJob1;
    QLabel *LabelJob2;
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;

    // Moves bar `job` (1 or 2) to `valor` when it is a multiple of that job's step.
    bool SetProgresso(int valor, int job);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void reject() override {}  // no Escape: the caller closes it
    void closeEvent(QCloseEvent *e) override;

private:
    void repor();
};

inline TFormAProcessar *FormAProcessar = nullptr;
