#pragma once
// The opening of the next year: the copy of this year's file with an empty journal and zero
// totals, its FirmasControl row, and the next year made current.
#include "bookkeeping/yearend/janelafimdeano.h"

class TFormFimDeAnoNovo : public TJanelaFimDeAno {
    Q_OBJECT
public:
    explicit TFormFimDeAnoNovo(QWidget *parent = nullptr);

    QCheckBox *CheckBoxFicheiros;   // "Criar novos ficheiros"
    QCheckBox *CheckBoxPlanos;      // "Preparar planos de contas"
    QProgressBar *barraFicheiros, *barraPlanos;
    QString FicheiroOrigem, FicheiroDestino;

    void FormShow() override;
    void btnGravarClick() override;
};
