#include "core/dialogs/barraprogresso.h"

#include "core/dialogs/dialogoslib.h"

#include <QProgressBar>

#include <limits>

int EscalaBarra::maximo() const
{
    return int(qBound<qint64>(0, total_, qint64(std::numeric_limits<int>::max())));
}

int EscalaBarra::valor(qint64 posicao) const
{
    if (total_ <= 0)
        return 0;
    const qint64 p = qBound<qint64>(0, posicao, total_);
    // Multiplied in 128 bits: a step near the top of a huge job would overflow a qint64.
    return int(static_cast<__int128>(p) * maximo() / total_);
}

void TBarraProgresso::iniciar(const QString &, qint64 maximo)
{
    escala_ = EscalaBarra(maximo);
    if (barra_ && (barra_->minimum() != 0 || barra_->maximum() != escala_.maximo()))
        barra_->setRange(0, escala_.maximo());
    dialogos::processarMensagens();
}

void TBarraProgresso::posicionar(qint64 posicao)
{
    if (!barra_)
        return;
    // setValue paints at once when the bar's drawing changes (a percent, a pixel, the ends): a
    // repaint of our own at every step cost a job of many steps more than its work.
    barra_->setValue(escala_.valor(posicao));
}

void TBarraProgresso::terminar()
{
    dialogos::processarMensagens();
}
