#pragma once
// Number edits take focus with their whole text selected, so typing replaces the value. A click
// places its caret after focus has come in, so the selection is made again once it has.
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

template <class Edit>
void selectAllOnFocusIn(Edit *edit, const QFocusEvent *e)
{
    edit->selectAll();
    if (e->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, edit, [edit] {
            if (edit->hasFocus())
                edit->selectAll();
        });
}
