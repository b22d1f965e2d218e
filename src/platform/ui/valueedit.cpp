#include "platform/ui/valueedit.h"

#include "platform/db/tfield.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/guardedaction.h"

#include "platform/ui/focusselect.h"

#include <QKeyEvent>

ValueEdit::ValueEdit(QWidget *parent) : QLineEdit(parent), BoundControl(this)
{
    link_->onRefresh = [this] {
        if (!link_->bound())
            return;
        const TField *f = link_->field();
        value_ = f ? f->asDbValue() : DbValue();
        before_ = value_;
        dirty_ = false;
        showValue();
    };
    link_->onEditableChanged = [this](bool editable) {
        if (link_->bound())
            setReadOnly(!editable);
    };
    link_->onCommit = [this] { return commit(); };
    connect(this, &QLineEdit::textEdited, this, &ValueEdit::userEdited);
}

void ValueEdit::setStoredValue(const DbValue &value)
{
    value_ = value;
    before_ = value;
    dirty_ = false;
    showValue();
}

void ValueEdit::showValue()
{
    setText(format(value_));
}

void ValueEdit::take(const DbValue &value)
{
    if (value == value_)
        return;
    value_ = value;
    if (link_->bound()) {
        // A refusal puts the field's value back on show.
        link_->write([&](TField &f) { f.setAsDbValue(value); });
    }
    emit valueChanged();
}

void ValueEdit::userEdited(const QString &text)
{
    dirty_ = true;
    QString error;
    if (const auto v = parse(text, &error))
        take(*v);
}

bool ValueEdit::commit()
{
    if (!dirty_) {
        if (!hasFocus())
            showValue();
        return true;
    }
    dirty_ = false;
    QString error;
    const auto v = parse(text(), &error);
    if (!v) {
        take(before_);
        showValue();
        uikit::showError(this, error);
        return false;
    }
    take(*v);
    before_ = value_;
    showValue();
    return true;
}

void ValueEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        commit();
    QLineEdit::keyPressEvent(e);
}

void ValueEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    before_ = value_;
    selectAllOnFocusIn(this, e);
}

void ValueEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason)
        commit();
}
