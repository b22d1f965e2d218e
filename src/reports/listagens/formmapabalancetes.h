#pragma once
// The trial balances window: chart, level, month and balances to print, an account range.
// Created once; the options stay between showings.
#include "reports/listagens/mapabalancetes.h"

#include "reports/listagens/janelaslistagens.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class RadioMenu;

class TFormMapaBalancetes : public TFormListagem {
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

    TOpcoesBalancete Opcoes() const;
    void FormShow() override;
    void BtnImprimirClick() override;
    void FormClose() override;

};
