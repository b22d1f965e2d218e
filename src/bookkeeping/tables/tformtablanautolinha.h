#pragma once
// The automated-entry lines editor ("Lançamentos automatizados - Detalhe"). "Saldar a conta
// origem" turns the accounts into origin and destination and takes the amount from the origin's
// balance when the group is posted.
#include "bookkeeping/tables/editortabela.h"

class MoneyEdit;
class QCheckBox;
class QLineEdit;

class TFormTabLanAutoLinha : public TEditorTabela {
    Q_OBJECT
public:
    explicit TFormTabLanAutoLinha(QWidget *parent = nullptr);

    // The group a new line goes into: the one the tables page's groups list stands on.
    int GrupoDaLista = 0;

    QLabel *LabelGrupo;   // the group's code and description, read only
    QLineEdit *EditDescricao;
    QLabel *LabelContaD, *LabelContaC;
    QLineEdit *EditContaD, *EditContaC;
    MoneyEdit *EditValor;
    QCheckBox *CheckBoxNoAuto;
    QCheckBox *CheckBoxSaldar;

    void FormShow() override;
    void CheckBoxSaldarClick();

protected:
    TTable *tabela() const override;
    TResultadoTabela gravar() override;

private:
    int codigo_ = 0;
};
