#pragma once
// The operating map window: the last month, the purchases account (31 or 61) with the inventory
// accounts, and how to show the values.
#include "reports/listagens/janelaslistagens.h"
#include "reports/listagens/mapaexploracao.h"

class QCheckBox;
class QComboBox;

class TFormMapaExploracao : public TFormListagem {
    Q_OBJECT
public:
    explicit TFormMapaExploracao(QWidget *parent = nullptr);

    QComboBox *ComboBoxMes;
    // 31, 32, 33, 34, 35, 36, 38, 61, each with its account as Tag.
    std::array<QCheckBox *, 8> CheckBoxConta;
    QCheckBox *CheckBoxInverter;
    QCheckBox *CheckBoxMilhares;

    TOpcoesExploracao Opcoes() const;
    void FormShow() override;
    void CheckBoxContaClick(QCheckBox *caixa);
    void BtnImprimirClick() override;
};
