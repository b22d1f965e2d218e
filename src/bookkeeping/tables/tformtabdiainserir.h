#pragma once
// The journals editor ("Tabela de Diários"): code 1 to 99 on insert, description.
#include "bookkeeping/tables/editortabela.h"

class QLineEdit;
class QSpinBox;

class TFormTabDiaInserir : public TEditorTabela {
    Q_OBJECT
public:
    explicit TFormTabDiaInserir(QWidget *parent = nullptr);

    QSpinBox *EditCodigo;
    QLineEdit *EditDescritivo;

    void FormShow() override;

protected:
    TTable *tabela() const override;
    TResultadoTabela gravar() override;
};
