#include "platform/ui/rotuloreduzido.h"

#include <QEvent>

RotuloReduzido::RotuloReduzido(QWidget *parent) : RotuloReduzido(QString(), parent) {}

RotuloReduzido::RotuloReduzido(const QString &texto, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    setText(texto);
}

void RotuloReduzido::setText(const QString &texto)
{
    texto_ = texto;
    updateGeometry();
    reduzir();
}

QSize RotuloReduzido::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("MMM…")), QLabel::minimumSizeHint().height()};
}

QSize RotuloReduzido::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(texto_) + m.left() + m.right() + 2 * margin(), QLabel::sizeHint().height()};
}

void RotuloReduzido::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    reduzir();
}

void RotuloReduzido::changeEvent(QEvent *e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        reduzir();
}

void RotuloReduzido::reduzir()
{
    const int livre = contentsRect().width() - 2 * margin();
    const QString mostrado = fontMetrics().elidedText(texto_, Qt::ElideRight, std::max(0, livre));
    QLabel::setText(mostrado);
    setToolTip(mostrado == texto_ ? QString() : texto_);
}
