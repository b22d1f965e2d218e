#pragma once
// The trial balances window: chart, level, month and balances to print, an account range.
// Created once; the options stay between showings.
#include "reports/listagens/mapabalancetes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class RadioMenu;

class TFormMapaBalancetes : public QDialog {
    Q_OBJECT
public:
    explicit TFormMapaBalancetes(QWidget *parent = nullptr);

    RadioMenu *RadioGroupPlano;
    RadioMenu *RadioGroupNivel;
    QComboBox *ComboBoxMes;
    RadioMenu *RadioGroupSaldos;
    QLineEdit *EditIni;
    QLineEdit *EditFim;
    QCheckBox *CheckBoxSoma;
    QCheckBox *CheckBoxSmallFonts;
    QCheckBox *CheckBoxEndlessPage;
    QPushButton *BtnImprimir;
    QPushButton *BtnSair;

    TOpcoesBalancete Opcoes() const;
    void FormShow();
    void BtnImprimirClick();
    void FormClose();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
};

inline TFormMapaBalancetes *FormMapaBalancetes = nullptr;
