#include "platform/ui/enternavigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

EnterNavigator::EnterNavigator(QWidget *window) : QObject(window), window_(window)
{
    // Key presses go to the focused control, not to the window: watch them all and keep ours.
    qApp->installEventFilter(this);
}

EnterNavigator::~EnterNavigator()
{
    qApp->removeEventFilter(this);
}

namespace {
bool keepsEnter(QWidget *w)
{
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return !t->isReadOnly();
    if (qobject_cast<QAbstractItemView *>(w))
        return true;
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->view() && c->view()->isVisible();
    return false;
}
} // namespace

bool EnterNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !window_)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != window_ && !window_->isAncestorOf(w)) || QApplication::activePopupWidget())
        return false;
    // A control made of parts (a spin box's line edit) answers as the whole.
    for (QWidget *p = w; p && p != window_; p = p->parentWidget())
        if (keepsEnter(p))
            return false;
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (button && !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w)) {
        button->click();
        return true;
    }
    // Move as Tab would; the control takes its value as it loses focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &tab);
    return true;
}
