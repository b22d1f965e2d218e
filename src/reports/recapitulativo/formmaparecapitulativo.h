#pragma once
// The recapitulative map of customers and suppliers (IES annexes O and P), or the statements of
// the same parties' accounts.
#include "reports/listagens/janelaslistagens.h"
#include "reports/recapitulativo/maparecapitulativo.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class MoneyEdit;

class TFormMapaRecapitulativo : public TFormListagem {
    Q_OBJECT
public:
    explicit TFormMapaRecapitulativo(QWidget *parent = nullptr);

    RadioMenu *RadioGroupTipo;
    QCheckBox *CheckBoxCli;
    QLineEdit *EditCliIni;
    QLineEdit *EditCliFim;
    QCheckBox *CheckBoxFor;
    QLineEdit *EditForIni;
    QLineEdit *EditForFim;
    MoneyEdit *EditValor;
    QPushButton *btnConfigurar;

    TOpcoesRecapitulativo Opcoes() const;
    const TListasRecapitulativo &Listas() const { return listas_; }

    void FormShow() override;
    void BtnImprimirClick() override;
    void btnConfigurarClick();
    void FormClose() override;

private:
    TListasRecapitulativo listas_;
};
