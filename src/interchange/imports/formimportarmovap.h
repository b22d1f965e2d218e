#pragma once
// The fixed-column listing import: another program's journal listing into one month, numbered
// from the first internal number given.
#include "interchange/imports/janela_importacao.h"

class NotesMemo;
class QComboBox;
class QPushButton;
class QSpinBox;

class TFormImportarMovAP : public TJanelaImportacao {
    Q_OBJECT
public:
    explicit TFormImportarMovAP(QWidget *parent = nullptr);

    QLineEdit *EditFileName;
    QComboBox *ComboBoxDiario;
    QSpinBox *SpinEditNint;
    QSpinBox *SpinEditMes;
    NotesMemo *MemoNotas;
    QPushButton *btnGravar, *btnImprimir, *btnSair, *btnAjuda;

    void FormShow() override;
    void EditFileNameButtonClick();
    // Reads and imports the listing; false when refused, declined or failed (said in a box).
    bool LerFicheiroAP();
};
