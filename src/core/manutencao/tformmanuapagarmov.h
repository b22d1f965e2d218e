#pragma once
// Deletes every line of a period whose internal number lies in a range, then rebuilds every
// total: both in one transaction on the company-year held exclusively by the maintenance tab.
#include "core/manutencao/janelamanutencao.h"

class TFormManuApagarMov : public TJanelaManutencao {
    Q_OBJECT
public:
    explicit TFormManuApagarMov(QWidget *parent = nullptr);
    void btnGravarClick() override;
};
