/*
 * Places dialogs over their owner, pauses a widget's painting, drops keys typed ahead and tells
 * whether a widget can take the focus. CentreForm reads the frames and the main window's bar
 * settings from AppID. CentreFormPos does only the arithmetic, so it needs no widgets.
 */
#include "core/app/formutils.h"

#include "core/app/tid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

QPoint CentreFormPos(const QRect &window, const QRect &owner, bool offset, int extraTop,
                     std::optional<MainWindowBars> main)
{
    // Integer division cuts toward zero, as the placement always has.
    int left = owner.left() + (owner.width() - window.width()) / 2;
    int top = owner.top() + (owner.height() - window.height()) / 2;
    // Example: an owner at left 0 and 800 wide with a window 300 wide gives left 250. With offset
    // over a main window showing both bars, left becomes 341 and top gains 30; without the
    // toolbar, top gains only 6.
    if (offset) {
        top += 30;
        if (main) {
            if (!main->toolbar)
                top -= 24;
            if (main->sideMenu && window.width() < owner.width())
                left += 91;
        }
    }
    top += extraTop;
    return QPoint(left, top);
}

void CentreForm(QWidget *window, QWidget *owner, bool offset, int extraTop)
{
    if (!window || !owner)
        return;
    std::optional<MainWindowBars> main;
    // With no AppID the bars count as shown, by MainWindowBars' defaults.
    if (owner->inherits("TForm1"))
        main = AppID ? MainWindowBars{AppID->ShowToolbar, AppID->ShowSideMenu} : MainWindowBars{};
    const QRect w = window->frameGeometry();
    // The box is centred over the owner's top-level frame, even when the owner is a widget inside
    // it.
    const QRect o = owner->window()->frameGeometry();
    window->move(CentreFormPos(w, o, offset, extraTop, main));
}

void SetRedraw(QWidget *window, bool stop)
{
    if (!window)
        return;
    if (stop) {
        window->setUpdatesEnabled(false);
    } else {
        window->setUpdatesEnabled(true);
        // Repaints at once what was skipped while updates were off.
        window->update();
    }
}

namespace {

class KeySwallower : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void FlushKeyboard()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The filter sits on the application, so it sees every object's key events while the loop
    // runs. It lives on the stack and is removed before returning.
    KeySwallower swallower;
    app->installEventFilter(&swallower);
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyPress);
    QCoreApplication::removePostedEvents(nullptr, QEvent::KeyRelease);
    // Pending keys of the window system arrive through the event loop: take them in and drop them.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    app->removeEventFilter(&swallower);
}

bool PodeFocar(const QWidget *w)
{
    if (!w)
        return false;
    // A widget with a focus proxy is judged by the proxy, which is what actually takes the focus.
    const QWidget *alvo = w->focusProxy() ? w->focusProxy() : w;
    return alvo->isVisible() && alvo->isEnabled() && alvo->focusPolicy() != Qt::NoFocus;
}
