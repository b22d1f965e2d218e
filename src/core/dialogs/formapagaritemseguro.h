#pragma once
// The delete confirmation of irreversible operations: "&Apagar" works only while the check box
// is ticked, so the box never answers 6 unticked.
#include "core/dialogs/formapagaritem.h"

class QCheckBox;

class TFormApagarItemSeguro : public TFormApagarItem {
    Q_OBJECT
public:
    explicit TFormApagarItemSeguro(QWidget *parent = nullptr);

    QCheckBox *CheckBoxConfirmar;

protected:
    void showEvent(QShowEvent *e) override;
    bool aceitaResultado(int r) const override;
    void reporEstado() override;
};
