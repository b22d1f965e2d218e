#include "core/dialogs/ktop.h"

#include <QWidget>

TKTop::TKTop(QObject *owner) : QObject(owner)
{
    setKTop(true);
}

TKTop::~TKTop()
{
    // A dying owner is already hidden when it deletes its children: only a live one is changed.
    auto *w = qobject_cast<QWidget *>(parent());
    if (w && w->isVisible())
        setKTop(false);
}

void TKTop::setKTop(bool v)
{
    if (ktop_ == v)
        return;
    ktop_ = v;
    aplicar();
}

void TKTop::aplicar()
{
    auto *w = qobject_cast<QWidget *>(parent());
    if (!w || !w->isWindow())
        return;
    const bool visivel = w->isVisible();
    const QPoint pos = w->pos();
    // Changing window flags hides the window: show it again in place, without activating it.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, ktop_);
    if (visivel) {
        w->move(pos);
        w->show();
    }
}
