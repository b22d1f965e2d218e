#pragma once
// The tax number of a customer or supplier account that has none, asked while posting: the
// account is DM->tbSelPlaGer's current row. Whatever closes the box ("&Continuar", Esc) saves
// the number and country at once.
#include "bookkeeping/journal/janelamodal.h"

class DataEdit;
class DataLookupCombo;
class QLabel;
class QPushButton;

class TFormLancamentosSemContrib : public TJanelaModal {
    Q_OBJECT
public:
    explicit TFormLancamentosSemContrib(QWidget *parent = nullptr);

    QLabel *LabelConta;
    DataEdit *EditContrib;
    DataLookupCombo *EditPais;
    QPushButton *btnTabPaises;
    QPushButton *btnContinuar;

    void reject() override { btnContinuarClick(); }
    void FormShow() override;
    void EditContribExit();
    void btnTabPaisesClick();
    void btnContinuarClick();
    void FormClose() override;

protected:
    void descrever(modalseam::Question &q) const override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
