/*
 * Adds a confirmation check box to the delete box and wires it so "&Apagar" is enabled only while
 * the box is ticked. Both showEvent and reporEstado untick it. aceitaResultado also refuses mrYes
 * while it is unticked, so an Apagar result reached by any other route is dropped too.
 */
#include "core/dialogs/formapagaritemseguro.h"

#include "platform/sys/modalseam.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFormApagarItemSeguro::TFormApagarItemSeguro(QWidget *parent)
    : TFormApagarItem(parent)
    , CheckBoxConfirmar(new QCheckBox(QStringLiteral("&Marque esta caixa para confirmar a operação"), this))
{
    setObjectName(QStringLiteral("FormApagarItemSeguro"));
    corpo()->addWidget(CheckBoxConfirmar);
    connect(CheckBoxConfirmar, &QCheckBox::toggled, btnApagar, &QPushButton::setEnabled);
    TFormApagarItemSeguro::reporEstado();
}

void TFormApagarItemSeguro::showEvent(QShowEvent *e)
{
    CheckBoxConfirmar->setChecked(false);
    btnApagar->setEnabled(false);
    TFormApagarItem::showEvent(e);
}

bool TFormApagarItemSeguro::aceitaResultado(int r) const
{
    // Only mrYes depends on the box; every other result passes.
    return r != mrYes || CheckBoxConfirmar->isChecked();
}

void TFormApagarItemSeguro::reporEstado()
{
    TFormApagarItem::reporEstado();
    CheckBoxConfirmar->setChecked(false);
    btnApagar->setEnabled(false);
}
