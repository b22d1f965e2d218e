#include "platform/ui/teclaajuda.h"

#include "platform/ui/mnemonicas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

bool ehAjuda(QAbstractButton *b)
{
    return mnemonicas::Sem(b->text()) == QLatin1String("Ajuda") && b->isEnabled() && b->isVisible();
}

bool ehF1(QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    const auto *k = static_cast<QKeyEvent *>(e);
    return k->key() == Qt::Key_F1 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class FiltroF1 : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!ehF1(e) || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (w != QApplication::focusWidget() && w != w->window())
            return false;
        auto *b = qobject_cast<QAbstractButton *>(teclaajuda::botaoDe(QApplication::focusWidget() ? QApplication::focusWidget() : w));
        if (!b)
            return false;
        // Taken before any shortcut, pressed when the key itself arrives.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        b->click();
        return true;
    }
};

} // namespace

namespace teclaajuda {

QWidget *botaoDe(QWidget *foco)
{
    // From the focus outwards, the first widget that holds a help button; of its buttons the one
    // least deep in it (a page's own help is the page's, not its window's).
    const auto fundura = [](const QWidget *b, const QWidget *em) {
        int n = 0;
        for (; b && b != em; b = b->parentWidget())
            ++n;
        return n;
    };
    for (QWidget *w = foco; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QAbstractButton *melhor = nullptr;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->window() == w->window() && ehAjuda(b) && (!melhor || fundura(b, w) < fundura(melhor, w)))
                melhor = b;
        if (melhor)
            return melhor;
    }
    return nullptr;
}

void instalar()
{
    static QPointer<QObject> filtro;
    if (filtro || !qApp)
        return;
    filtro = new FiltroF1(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace teclaajuda
