#pragma once
// The journal options' window: the five switches of its owner's options (core/data/
// opcoeslancamentos.h), written to the settings and effective at once.
#include "bookkeeping/journal/janelamodal.h"

class QCheckBox;
class QPushButton;

class TFormLancamentosOpcoes : public TJanelaModal {
    Q_OBJECT
public:
    explicit TFormLancamentosOpcoes(QWidget *parent = nullptr);

    QCheckBox *CheckBoxLimpaGeral;
    QCheckBox *CheckBoxLimpaValor;
    QCheckBox *CheckBoxLimpaDescricao;
    QCheckBox *CheckBoxUsarRefAuto;
    QCheckBox *CheckBoxAceitaZero;
    QPushButton *btnAjuda;
    QPushButton *btnGravar;
    QPushButton *btnSair;

    void FormShow() override;
    void btnGravarClick();

};
