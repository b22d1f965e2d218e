#pragma once
// The developer's example report: its own query and report dataset, two dates passed to the
// template. A model for new reports run from an SQL file.
#include "reports/listagens/janelaslistagens.h"

class DateEdit;
class QRadioButton;
class QSpinBox;
class TQuery;
struct TPedidoListagem;

class TFormMapaTeste : public TFormListagem {
    Q_OBJECT
public:
    explicit TFormMapaTeste(QWidget *parent = nullptr);
    ~TFormMapaTeste() override;

    TQuery *QuerySample;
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
