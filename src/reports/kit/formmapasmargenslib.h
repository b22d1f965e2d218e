#pragma once
// The report-margins window: the four page margins of every report, in whole millimetres.
// Opened modally by the report-style popup's "Configurar margens"; the next report uses them.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TFormMapasMargensLIB : public QDialog {
    Q_OBJECT
public:
    explicit TFormMapasMargensLIB(QWidget *parent = nullptr);

    QLabel *LabelTitulo;
    QSpinBox *MargemSup;
    QSpinBox *MargemEsq;
    QSpinBox *MargemDir;
    QSpinBox *MargemInf;
    QPushButton *btnGravar;
    QPushButton *btnSair;

    void FormShow();
    // Stores the four values and writes the reports block only when one of them changed.
    void btnGravarClick();

protected:
    void showEvent(QShowEvent *e) override;
};
