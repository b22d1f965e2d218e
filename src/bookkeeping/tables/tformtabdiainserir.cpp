#include "bookkeeping/tables/tformtabdiainserir.h"

#include "core/data/tdm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFormTabDiaInserir::TFormTabDiaInserir(QWidget *parent)
    : TEditorTabela(QStringLiteral("FormTabDiaInserir"), QStringLiteral("Tabela de Diários"), parent)
    , EditCodigo(new QSpinBox(this))
    , EditDescritivo(new QLineEdit(this))
{
    EditCodigo->setRange(0, 99);
    EditCodigo->setMaximumWidth(EditCodigo->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 40);
    EditDescritivo->setMaxLength(30);
    auto *f = new QFormLayout;
    auto *lc = new QLabel(QStringLiteral("&Código"), this);
    lc->setBuddy(EditCodigo);
    auto *ld = new QLabel(QStringLiteral("&Descritivo"), this);
    ld->setBuddy(EditDescritivo);
    f->addRow(lc, EditCodigo);
    f->addRow(ld, EditDescritivo);
    corpo()->addLayout(f);
    ligarCampo(QStringLiteral("DiaCod"), EditCodigo);
    EditDescritivo->setMinimumWidth(EditDescritivo->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
}

TTable *TFormTabDiaInserir::tabela() const
{
    return DM ? DM->tbTabDia : nullptr;
}

void TFormTabDiaInserir::FormShow()
{
    TTable *t = tabela();
    EditCodigo->setReadOnly(!Inserir);
    EditCodigo->setFocusPolicy(Inserir ? Qt::StrongFocus : Qt::NoFocus);
    if (Inserir) {
        // The look-up of a repeated code is by code.
        if (t)
            t->setIndexName(QStringLiteral("ixDiaCod"));
        EditCodigo->setValue(0);
        EditDescritivo->clear();
        EditCodigo->setFocus();
        EditCodigo->selectAll();
    } else if (t && t->active()) {
        EditCodigo->setValue(t->fieldByName(QStringLiteral("DiaCod")).asInteger());
        EditDescritivo->setText(t->fieldByName(QStringLiteral("DiaDes")).asString());
        EditDescritivo->setFocus();
    }
}

TResultadoTabela TFormTabDiaInserir::gravar()
{
    return tabelas::GravarDiario(*tabela(), Inserir, {EditCodigo->value(), EditDescritivo->text()});
}
