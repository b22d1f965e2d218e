/*
 * Links a bound text field to the plain-text editor. On refresh, CR LF and lone CR are turned into
 * LF before showing; user edits are turned back into CR LF and written through the link.
 * shownText_ holds the last text shown or accepted, and showing_ silences textChanged while the
 * code sets the text itself.
 */
#include "platform/ui/datamemo.h"

#include "platform/db/tfield.h"
#include "platform/ui/fieldlink.h"

#include <QScrollBar>

DataMemo::DataMemo(QWidget *parent) : QPlainTextEdit(parent), BoundControl(this)
{
    link_->onRefresh = [this] {
        const TField *f = link_->field();
        QString t = f ? f->asString() : QString();
        // CR LF goes first, so the lone-CR pass that follows cannot turn one line end into two.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        show(t);
    };
    link_->onEditableChanged = [this](bool editable) { setReadOnly(!editable); };
    connect(this, &QPlainTextEdit::textChanged, this, &DataMemo::userChanged);
    link_->refresh();
}

void DataMemo::show(const QString &text)
{
    showing_ = true;
    setPlainText(text);
    showing_ = false;
    shownText_ = text;
}

void DataMemo::userChanged()
{
    if (showing_)
        return;
    const QString text = toPlainText();
    if (text == shownText_)
        return;   // formatting only
    QString stored = text;
    stored.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const TField *f = link_->field();
    // The limit is checked on the stored CR LF form, so each line end counts twice: "ab\ncd" is 6
    // stored characters and is refused by a String(5) field.
    if (f && f->dataType() == TFieldType::String && f->size() > 0 && stored.size() > f->size()) {
        // Too long for the field: the change is refused, the caret stays where it was.
        const int caret = std::min(textCursor().position(), int(shownText_.size()));
        const int scroll = verticalScrollBar()->value();
        show(shownText_);
        QTextCursor c = textCursor();
        // The caret moves back by the number of characters that were added. For example, with 20
        // characters shown, 23 typed and the caret at 13, it returns to 10.
        c.setPosition(std::max(0, caret - int(text.size() - shownText_.size())));
        setTextCursor(c);
        verticalScrollBar()->setValue(scroll);
        return;
    }
    shownText_ = text;
    link_->write([&](TField &fld) { fld.setAsString(stored); });
}
