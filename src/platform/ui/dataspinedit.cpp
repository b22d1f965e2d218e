/*
 * Binds the spin box to an integer field. On refresh the field's value goes into the box with
 * showing_ set, so valueChanged does not write it straight back; changes made by the user are
 * written with setAsInteger. The range starts as the full int range and is narrowed to the
 * Smallint range on refresh only while it is still that wide.
 */
#include "platform/ui/dataspinedit.h"

#include "platform/db/tfield.h"
#include "platform/ui/fieldlink.h"

#include "platform/ui/focusselect.h"

#include <QLineEdit>

DataSpinEdit::DataSpinEdit(QWidget *parent) : QSpinBox(parent), BoundControl(this)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    link_->onRefresh = [this] {
        const TField *f = link_->field();
        showing_ = true;
        // If the caller has already set 0..100, for example, this test fails and the caller's
        // range is kept.
        if (f && f->dataType() == TFieldType::Smallint && minimum() < -32768 && maximum() > 32767)
            setRange(-32768, 32767);
        if (f && !f->isNull()) {
            setValue(f->asInteger());
            // The value may equal the one shown before NULL emptied the box.
            lineEdit()->setText(textFromValue(value()));
        } else {
            // For NULL only the text is cleared; value() keeps the last number.
            lineEdit()->clear();
        }
        showing_ = false;
    };
    link_->onEditableChanged = [this](bool editable) { setReadOnly(!editable); };
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (!showing_)
            link_->write([&](TField &f) { f.setAsInteger(v); });
    });
    link_->refresh();
}

void DataSpinEdit::focusInEvent(QFocusEvent *e)
{
    QSpinBox::focusInEvent(e);
    // Selecting runs after the base handler, so the base handler's own cursor placement cannot
    // undo the selection.
    selectAllOnFocusIn(this, e);
}
