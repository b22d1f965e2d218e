/*
 * Shows the field's Boolean value at each refresh. A click writes the opposite value and checks
 * the box only when write returns true.
 */
#include "platform/ui/datacheckbox.h"

#include "platform/db/tfield.h"
#include "platform/ui/fieldlink.h"

DataCheckBox::DataCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), BoundControl(this)
{
    link_->onRefresh = [this] {
        const TField *f = link_->field();
        setChecked(f && f->asBoolean());
    };
    link_->refresh();
}

void DataCheckBox::nextCheckState()
{
    const bool want = !isChecked();
    if (link_->write([&](TField &f) { f.setAsBoolean(want); }))
        setChecked(want);
}
