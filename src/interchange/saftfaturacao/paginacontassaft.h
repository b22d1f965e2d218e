#pragma once
// The page "Configuração de contas" of the SAF-T invoicing import: every account, prefix and
// description of the integration, the account edits opening the picker.
#include "interchange/saftfaturacao/contassaft.h"

#include <QWidget>

class EditConta;
class QLineEdit;
class QSpinBox;

class TPaginaContasSaft : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaContasSaft(QWidget *parent = nullptr);

    EditConta *EditIvaRed, *EditIvaInt, *EditIvaNor, *EditIvaDev;
    EditConta *EditVenRed, *EditVenInt, *EditVenNor, *EditVenIse, *EditVenCEE, *EditVenOut;
    EditConta *EditSerRed, *EditSerInt, *EditSerNor, *EditSerIse, *EditSerCEE, *EditSerOut;
    EditConta *EditDevRed, *EditDevInt, *EditDevNor, *EditDevIse;
    QLineEdit *EditDesFat, *EditDesVD, *EditDesVB, *EditDesRec, *EditDesNC, *EditDesND;
    EditConta *EditPreFat, *EditPreVD, *EditPreRec, *EditPreNC, *EditPreCEE, *EditPreOut;
    EditConta *EditGenVD, *EditGenVB, *EditGenRec;
    QSpinBox *SpinEditPadLeft;

    void mostrar(const saftfaturacao::ContasSaft &c);
    // What the page shows; the journal is not on it and comes back as `diario`.
    saftfaturacao::ContasSaft contas(int diario) const;

private:
    // Each edit with the field of the settings it shows.
    QList<QPair<QLineEdit *, QString saftfaturacao::ContasSaft::*>> campos_;
};
