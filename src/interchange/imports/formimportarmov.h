#pragma once
// The movement file import: a file of another installation read into the open company-year,
// lines already there skipped.
#include "interchange/imports/janela_importacao.h"

class NotesMemo;
class QCheckBox;
class QPushButton;

class TFormImportarMov : public TJanelaImportacao {
    Q_OBJECT
public:
    explicit TFormImportarMov(QWidget *parent = nullptr);

    GrupoFicheiroMov *Ficheiro;
    QCheckBox *CheckBoxSNC;
    QCheckBox *CheckBoxDuplicados;
    QLineEdit *EditPasta;
    QLineEdit *EditFicheiro;
    NotesMemo *MemoNotas;
    QPushButton *btnGravar, *btnImprimir, *btnSair, *btnAjuda;

    void FormShow() override;
    // Reads and imports the file; false when declined, refused or failed (said in a box).
    bool LerFicheiroMov();
};
