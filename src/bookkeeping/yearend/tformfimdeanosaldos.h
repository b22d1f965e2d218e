#pragma once
// The carry-forward of this year's balances into the next year's file, then the next year made
// current in period 0.
#include "bookkeeping/yearend/janelafimdeano.h"

class QLineEdit;

class TFormFimDeAnoSaldos : public TJanelaFimDeAno {
    Q_OBJECT
public:
    explicit TFormFimDeAnoSaldos(QWidget *parent = nullptr);

    QCheckBox *CheckBoxGeral, *CheckBoxAnalitico, *CheckBoxCustos;  // Tags 1, 2, 3
    QLineEdit *EditAnaDe, *EditAnaAte, *EditCusDe, *EditCusAte;
    QString FicheiroEsteAno, FicheiroAnoSeguinte;

    void FormShow() override;
    // The analytic (2) or cost-centre (3) box: its range follows it.
    void CheckBoxClick(int tag);
    void btnGravarClick() override;
};
