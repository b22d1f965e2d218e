#include "platform/ui/tamanhojanela.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Windows a user reads and works in; menus, tooltips and the splash size themselves.
bool ehJanela(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

class FiltroTamanho : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize && e->spontaneous() && o->isWidgetType() && ehJanela(static_cast<QWidget *>(o))) {
            // The window system may hand back the size the window was made with (Qt's 100x30 for a
            // child window) after it was sized: size it again once that is over.
            QPointer<QWidget> janela = static_cast<QWidget *>(o);
            const QSize minimo = janela->layout() ? janela->minimumSizeHint() : QSize();
            if (minimo.isValid() && (janela->width() < minimo.width() || janela->height() < minimo.height()))
                QTimer::singleShot(0, janela, [janela] {
                    if (janela && janela->isVisible())
                        tamanhojanela::Ajustar(janela);
                });
            return false;
        }
        if ((e->type() != QEvent::Show && e->type() != QEvent::ShowToParent) || !o->isWidgetType()
            || !ehJanela(static_cast<QWidget *>(o)))
            return false;
        // Sized before it shows; placed once its own show has placed it (centred over its owner).
        auto *janela = static_cast<QWidget *>(o);
        if (e->type() == QEvent::Show)
            tamanhojanela::Ajustar(janela);
        else
            tamanhojanela::Colocar(janela);
        return false;
    }
};

} // namespace

namespace tamanhojanela {

QSize Ajustado(QSize actual, QSize minimo, QSize livre)
{
    QSize s = actual.expandedTo(minimo);
    if (livre.isValid() && !livre.isEmpty())
        s = s.boundedTo(livre);
    return s;
}

QRect Dentro(QRect janela, QRect livre)
{
    if (!livre.isValid() || livre.isEmpty())
        return janela;
    if (janela.right() > livre.right())
        janela.moveRight(livre.right());
    if (janela.bottom() > livre.bottom())
        janela.moveBottom(livre.bottom());
    if (janela.left() < livre.left())
        janela.moveLeft(livre.left());
    if (janela.top() < livre.top())
        janela.moveTop(livre.top());
    return janela;
}

void Ajustar(QWidget *janela)
{
    if (!janela || janela->isMaximized() || janela->isFullScreen())
        return;
    QLayout *l = janela->layout();
    if (l)
        l->activate();
    const QSize minimo = (l ? janela->minimumSizeHint() : QSize()).expandedTo(janela->minimumSize());
    const QScreen *ecra = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    const QRect livre = ecra ? ecra->availableGeometry() : QRect();
    // The frame the window system adds, as far as it is known before the window shows.
    const QMargins moldura(janela->geometry().left() - janela->frameGeometry().left(),
                           janela->geometry().top() - janela->frameGeometry().top(),
                           janela->frameGeometry().right() - janela->geometry().right(),
                           janela->frameGeometry().bottom() - janela->geometry().bottom());
    const QSize tamanho = Ajustado(janela->size(), minimo, livre.marginsRemoved(moldura).size());
    if (tamanho != janela->size())
        janela->resize(tamanho);
    Colocar(janela);
}

void Colocar(QWidget *janela)
{
    if (!janela || janela->isMaximized() || janela->isFullScreen())
        return;
    const QScreen *ecra = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    const QRect livre = ecra ? ecra->availableGeometry() : QRect();
    const QRect dentro = Dentro(janela->frameGeometry(), livre);
    if (dentro.topLeft() != janela->frameGeometry().topLeft())
        janela->move(dentro.topLeft());
}

void instalar()
{
    static QPointer<QObject> filtro;
    if (filtro || !qApp)
        return;
    filtro = new FiltroTamanho(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace tamanhojanela
