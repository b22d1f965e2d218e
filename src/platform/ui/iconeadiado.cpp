#include "platform/ui/iconeadiado.h"

#include <QIconEngine>

namespace iconeadiado {
namespace {

class Motor : public QIconEngine {
public:
    Motor(std::function<QIcon()> ler, bool nuncaNulo) : ler_(std::move(ler)), nuncaNulo_(nuncaNulo) {}

    void paint(QPainter *p, const QRect &r, QIcon::Mode modo, QIcon::State estado) override
    {
        icone().paint(p, r, Qt::AlignCenter, modo, estado);
    }
    QPixmap pixmap(const QSize &tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        return icone().pixmap(tamanho, modo, estado);
    }
    QPixmap scaledPixmap(const QSize &tamanho, QIcon::Mode modo, QIcon::State estado, qreal escala) override
    {
        return icone().pixmap(tamanho, escala, modo, estado);
    }
    QSize actualSize(const QSize &tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        return icone().actualSize(tamanho, modo, estado);
    }
    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override
    {
        return icone().availableSizes(modo, estado);
    }
    // Buttons and menus ask this while laying out: answered without reading when it is known.
    bool isNull() override { return !nuncaNulo_ && icone().isNull(); }
    QIconEngine *clone() const override { return new Motor(*this); }

private:
    QIcon &icone()
    {
        if (ler_) {
            icone_ = ler_();
            ler_ = nullptr;
        }
        return icone_;
    }

    std::function<QIcon()> ler_;
    bool nuncaNulo_;
    QIcon icone_;
};

} // namespace

QIcon DeFicheiros(QStringList ficheiros)
{
    if (ficheiros.isEmpty())
        return QIcon();
    return QIcon(new Motor(
        [ficheiros = std::move(ficheiros)] {
            QIcon i;
            for (const QString &f : ficheiros)
                i.addFile(f);
            return i;
        },
        true));
}

QIcon De(std::function<QIcon()> ler)
{
    return QIcon(new Motor(std::move(ler), false));
}

} // namespace iconeadiado
