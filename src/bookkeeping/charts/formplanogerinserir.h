#pragma once
// The general chart's account editor: the shared fields, the taxonomy, the analytic and
// cost-centre reflections, and the customer and supplier data.
#include "bookkeeping/charts/planoinserir.h"

#include <optional>

class DataLookupCombo;
class QToolButton;

class TFormPlanoGerInserir : public TFormPlanoInserir {
    Q_OBJECT
public:
    explicit TFormPlanoGerInserir(QWidget *parent = nullptr);

    DataLookupCombo *EditTaxonomia;
    QGroupBox *GroupReflexoes;
    QLabel *LabelAna, *LabelCus;
    DataEdit *EditAna, *EditCus;
    QToolButton *EditAnaButton, *EditCusButton;
    QGroupBox *GroupClientes;
    DataLookupCombo *EditPais;
    QPushButton *btnTabelaPaises;
    DataEdit *EditContrib, *EditMorada, *EditCodPostal, *EditLocal, *EditNumGes;

    void EditAnaButtonClick();
    void EditCusButtonClick();
    void EditContribExit();

protected:
    // A new account takes the taxonomy the chart's assignment would give its code, until the
    // user chooses another.
    void ContaAceite() override;
    bool ValidarCampos() override;
    void ActivarReflexoes(bool activar) override;
    void EsconderReflexoes(bool esconder) override;
    void FormShow() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::optional<int> taxonomiaProposta_;
};
