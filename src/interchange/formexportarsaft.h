#pragma once
// The SAF-T (PT) accounting export of the current company-year: the file, the VAT region and
// rates, and a notes memo of what the run found.
#include <QDialog>

class NotesMemo;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFormExportarSaft : public QDialog {
    Q_OBJECT
public:
    explicit TFormExportarSaft(QWidget *parent = nullptr);

    QLineEdit *EditFileName;
    QRadioButton *RadioIVA[3];   // RadioGroupIVAtipo: PT, PT-MA, PT-AC
    QSpinBox *SpinEditIVAnor, *SpinEditIVAint, *SpinEditIVAred;
    QLabel *LabelAno;
    QProgressBar *barraProgresso;
    NotesMemo *MemoNotas;
    QPushButton *btnGravar, *btnSair, *btnImprimirNotas, *btnAjuda;

    QString Regiao() const;
    void FormShow();
    void btnGravarClick();
    // Checks the name and writes the whole file; false when nothing ran to its end.
    bool GravarAuditFile();
    void EditFileNameButtonClick();

protected:
    void showEvent(QShowEvent *e) override;
};

extern const QString IniSecSaft;
extern const QString KeyFicheiroSaft;
