/*
 * Item data holds the stored values. showField selects the item whose data matches the field, and
 * a change of index writes that item's data back. showing_ marks changes made by the code itself,
 * so they are not written back to the field.
 */
#include "platform/ui/datacombobox.h"

#include "platform/db/tfield.h"
#include "platform/ui/fieldlink.h"

#include <QKeyEvent>
#include <QWheelEvent>

DataComboBox::DataComboBox(QWidget *parent) : QComboBox(parent), BoundControl(this)
{
    link_->onRefresh = [this] { showField(); };
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0)
            return;
        const QString v = itemData(index).toString();
        if (!link_->write([&](TField &f) { f.setAsString(v); }))
            return;   // the field's value is back on show
    });
    link_->refresh();
}

void DataComboBox::setItems(const QStringList &items, const QStringList &values)
{
    // clear() and addItem emit currentIndexChanged; showing_ keeps those signals from writing to
    // the field.
    showing_ = true;
    clear();
    for (int i = 0; i < items.size(); ++i)
        addItem(items[i], i < values.size() ? values[i] : items[i]);
    showing_ = false;
    // Reselects the field's value among the new items.
    showField();
}

QStringList DataComboBox::values() const
{
    QStringList v;
    for (int i = 0; i < count(); ++i)
        v << itemData(i).toString();
    return v;
}

void DataComboBox::showField()
{
    const TField *f = link_->field();
    showing_ = true;
    // A NULL field or a value not among the items gives index -1, an empty box.
    setCurrentIndex(f && !f->isNull() ? findData(f->asString()) : -1);
    showing_ = false;
}

void DataComboBox::showPopup()
{
    // Keys and the wheel are refused in the same way below, so none of the three can change the
    // item while the field cannot be modified.
    if (link_->canModify())
        QComboBox::showPopup();
}

void DataComboBox::keyPressEvent(QKeyEvent *e)
{
    if (link_->canModify())
        QComboBox::keyPressEvent(e);
    else
        e->ignore();
}

void DataComboBox::wheelEvent(QWheelEvent *e)
{
    if (link_->canModify())
        QComboBox::wheelEvent(e);
    else
        e->ignore();
}
