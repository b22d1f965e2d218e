#pragma once
// The analytic chart's account editor: the shared fields and the general reflection.
#include "bookkeeping/charts/planoinserir.h"

class QToolButton;

class TFormPlanoAnaInserir : public TFormPlanoInserir {
    Q_OBJECT
public:
    explicit TFormPlanoAnaInserir(QWidget *parent = nullptr);

    QGroupBox *GroupReflexoes;
    QLabel *LabelGer;
    DataEdit *EditGer;
    QToolButton *EditGerButton;

    void EditGerButtonClick();

protected:
    bool ValidarCampos() override;
    void ActivarReflexoes(bool activar) override;
    void EsconderReflexoes(bool esconder) override;
};
