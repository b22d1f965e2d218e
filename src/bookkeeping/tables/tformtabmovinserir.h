#pragma once
// The entry-types editor ("Tabela de Tipos de Movimentos"). Only the first counterpart set is
// typed; sets 2 and 3, "Portes ou outros" and "Múltiplo" are shown disabled and saved as shown.
#include "bookkeeping/tables/editortabela.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

class TFormTabMovInserir : public TEditorTabela {
    Q_OBJECT
public:
    explicit TFormTabMovInserir(QWidget *parent = nullptr);

    QSpinBox *EditCodigo;
    QLineEdit *EditDescri;   // "&Descritivo no documento"
    QLineEdit *EditComent;   // "Descritivo para selecção nos lançamentos"
    QCheckBox *CheckBoxAuto;
    QCheckBox *CheckBoxMulti;
    QGroupBox *GroupContrapartida;
    QLineEdit *EditConta[4];      // counterparts 1 to 3, then "Portes ou outros"
    QSpinBox *EditPerIva[3];
    QLineEdit *EditContaIva[3];
    QCheckBox *CheckBoxIva50;

    void FormShow() override;
    void CheckBoxAutoClick();

protected:
    TTable *tabela() const override;
    TResultadoTabela gravar() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrar(const tabelas::TTipoMovimento &t);
    tabelas::TTipoMovimento lido() const;
    tabelas::TTipoMovimento mostrado_;   // what the disabled boxes hold
};
