#pragma once
// The journals listing window: chart, order, journal, dates, account and internal-number ranges.
// Created once; chart and account range stay between showings.
#include "reports/listagens/mapadiarios.h"

#include "reports/listagens/janelaslistagens.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class RadioMenu;

class TFormMapaDiarios : public TFormListagem {
    Q_OBJECT
public:
    explicit TFormMapaDiarios(QWidget *parent = nullptr);

    // Set before showing (the balance evolution does): the window opens on "Ano completo".
    bool AnoCompleto = false;

    RadioMenu *RadioGroupPlano;
    RadioMenu *RadioGroupOrdem;
    QComboBox *ComboBoxDiario;
    QSpinBox *SpinEditDiaIni;
    QSpinBox *SpinEditMesIni;
    QSpinBox *SpinEditDiaFim;
    QSpinBox *SpinEditMesFim;
    RadioMenu *RadioGroupSeleccao;
    QLineEdit *EditContaIni;
    QLineEdit *EditContaFim;
    QLineEdit *EditNintIni;
    QLineEdit *EditNintFim;
    QCheckBox *CheckBoxEndlessPage;

    TOpcoesDiario Opcoes() const;
    void FormShow() override;
    void RadioGroupSeleccaoClick(int item);
    void BtnImprimirClick() override;
    void FormClose() override;


private:
    void repor();
};
