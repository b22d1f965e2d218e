#pragma once
// The automated-entry groups editor ("Lançamentos automatizados - Grupos"). A group bound to
// another company keeps that binding while a different company is open.
#include "bookkeeping/tables/editortabela.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class TFormTabLanAutoGrupo : public TEditorTabela {
    Q_OBJECT
public:
    explicit TFormTabLanAutoGrupo(QWidget *parent = nullptr);

    QSpinBox *EditCodigo;
    QLineEdit *EditDescricao;
    QCheckBox *CheckBoxSoFirma;
    QCheckBox *CheckBoxOrdemConOri;

    void FormShow() override;

protected:
    TTable *tabela() const override;
    TResultadoTabela gravar() override;
};
