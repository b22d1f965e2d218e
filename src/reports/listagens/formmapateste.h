#pragma once
// The developer's example report: its rows under a dataset name of its own, two dates passed to
// the template. A model for new reports run from an SQL file.
#include "reports/listagens/janelaslistagens.h"

class DateEdit;
class QRadioButton;
class QSpinBox;

class TFormMapaTeste : public TFormListagem {
    Q_OBJECT
public:
    explicit TFormMapaTeste(QWidget *parent = nullptr);

    TQuery *QuerySample; // the window's own query, as every listing's
    DateEdit *DataIniEdit;
    DateEdit *DataFimEdit;
    QSpinBox *FuncIniEdit;
    QSpinBox *FuncFimEdit;
    QRadioButton *RadioPrimeira;
    QRadioButton *RadioSegunda;

    TPedidoListagem Pedido() const;
    void FormShow() override;
    void BtnImprimirClick() override;
};
