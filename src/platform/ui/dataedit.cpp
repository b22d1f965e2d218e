/*
 * Text fields are written on every edit. For other fields an edit only marks the text pending.
 * commit writes pending text on Enter, on leaving the edit, or when the link calls onCommit. A
 * refresh replaces the text and drops any pending change.
 */
#include "platform/ui/dataedit.h"

#include "platform/db/tfield.h"
#include "platform/ui/fieldlink.h"

#include <QKeyEvent>

namespace {
bool isText(const TField *f)
{
    return f && (f->dataType() == TFieldType::String || f->dataType() == TFieldType::Memo);
}
} // namespace

DataEdit::DataEdit(QWidget *parent) : QLineEdit(parent), BoundControl(this)
{
    link_->onRefresh = [this] {
        const TField *f = link_->field();
        // 32767 is QLineEdit's own default limit, used when the field gives no size or is not a
        // String.
        setMaxLength(f && f->dataType() == TFieldType::String && f->size() > 0 ? f->size() : 32767);
        setText(f ? f->asString() : QString());
        pending_ = false;
    };
    link_->onEditableChanged = [this](bool editable) { setReadOnly(!editable); };
    link_->onCommit = [this] { return commit(); };
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (isText(link_->field()))
            link_->write([&](TField &f) { f.setAsString(text); });
        else
            pending_ = true;
    });
    link_->refresh();
}

bool DataEdit::commit()
{
    if (!pending_)
        return true;
    // Cleared before the write, so a refused write is not tried again on the next focus-out or
    // Enter.
    pending_ = false;
    const QString t = text();
    return link_->write([&](TField &f) { f.setAsString(t); });
}

void DataEdit::focusOutEvent(QFocusEvent *e)
{
    commit();
    QLineEdit::focusOutEvent(e);
}

void DataEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        commit();
    // Enter commits first, then still reaches QLineEdit, which emits its own signals.
    QLineEdit::keyPressEvent(e);
}
