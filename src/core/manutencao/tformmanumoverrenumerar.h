#pragma once
// Moves the documents of a range to another period, renumbers them from a new starting number,
// or both, then rebuilds every total: all in one transaction on the company-year held
// exclusively by the maintenance tab.
#include "core/manutencao/janelamanutencao.h"

class QGroupBox;

class TFormManuMoverRenumerar : public TJanelaManutencao {
    Q_OBJECT
public:
    explicit TFormManuMoverRenumerar(QWidget *parent = nullptr);

    QCheckBox *CheckBoxMover;
    QGroupBox *GroupMover;
    QSpinBox *SpinEditNovoMes;
    QCheckBox *CheckBoxRenumerar;
    QGroupBox *GroupRenumerar;
    QSpinBox *SpinEditNovoNumero;

    void FormShow() override;
    void CheckBoxMoverClick();
    void CheckBoxRenumerarClick();
    void btnGravarClick() override;
};
