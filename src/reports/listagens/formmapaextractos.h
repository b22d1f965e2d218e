/*
 * Declares the statements window as a TFormListagem subclass. Its public widgets feed Opcoes.
 * RadioGroupPlanoClick keeps the origin-account caption in step with the chart, and FormShow,
 * BtnImprimirClick and FormClose override the base hooks.
 */
#pragma once
// The account statements window: chart, month or quarter, account range and what to print.
#include "reports/listagens/janelaslistagens.h"
#include "reports/listagens/mapaextractos.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TFormMapaExtractos : public TFormListagem {
    Q_OBJECT
public:
    explicit TFormMapaExtractos(QWidget *parent = nullptr);

    RadioMenu *RadioGroupPlano;
    QComboBox *ComboBoxMes;
    QLineEdit *EditIni;
    QLineEdit *EditFim;
    QCheckBox *CheckBoxSoMes;
    QCheckBox *CheckBoxUmaPagina;
    QCheckBox *CheckBoxContaOrigem;
    QCheckBox *checkTituloSoPrimeira;

    TOpcoesExtracto Opcoes() const;
    void FormShow() override;
    void RadioGroupPlanoClick(int item);
    void BtnImprimirClick() override;
    void FormClose() override;
};
