#include "platform/ui/estiloprograma.h"

#include "platform/ui/iconeadiado.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <optional>

EstiloPrograma::EstiloPrograma(QStyle *base) : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

void EstiloPrograma::Instalar()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || qobject_cast<const EstiloPrograma *>(QApplication::style()))
        return;
    QApplication::setStyle(new EstiloPrograma);
}

QIcon EstiloPrograma::standardIcon(StandardPixmap icone, const QStyleOption *opcao, const QWidget *widget) const
{
    // The option lives only for this call; of it the standard icons read the direction.
    std::optional<Qt::LayoutDirection> direccao;
    if (opcao)
        direccao = opcao->direction;
    return iconeadiado::De([estilo = QPointer<QProxyStyle>(const_cast<EstiloPrograma *>(this)),
                            quem = QPointer<QWidget>(const_cast<QWidget *>(widget)), icone, direccao] {
        // A style replaced since is gone: the one in use then reads it.
        const QStyle *s = estilo ? estilo->baseStyle() : QApplication::style();
        QStyleOption o;
        if (direccao)
            o.direction = *direccao;
        return s ? s->standardIcon(icone, direccao ? &o : nullptr, quem) : QIcon();
    });
}
