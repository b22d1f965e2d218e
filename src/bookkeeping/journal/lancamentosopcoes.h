#pragma once
// The journal options: five switches of the main window, kept in the settings section
// "Lançamentos" and effective at once.
#include "bookkeeping/journal/janelamodal.h"

class QCheckBox;
class QPushButton;
class OrvaneIni;
class TForm1;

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

// The five options of `janela` written to `ini`, in the order the file keeps them.
bool GravarOpcoesLancamentos(const TForm1 &janela, OrvaneIni &ini);
