#include "core/dialogs/barraprogresso.h"

#include "core/dialogs/dialogoslib.h"

#include <QProgressBar>

#include <limits>

int PassosDaBarra(qint64 passos)
{
    return int(qBound<qint64>(0, passos, qint64(std::numeric_limits<int>::max())));
}

void TBarraProgresso::iniciar(const QString &, qint64 maximo)
{
    if (barra_ && (barra_->minimum() != 0 || barra_->maximum() != PassosDaBarra(maximo)))
        barra_->setRange(0, PassosDaBarra(maximo));
    dialogos::processarMensagens();
}

void TBarraProgresso::posicionar(qint64 posicao)
{
    if (!barra_)
        return;
    barra_->setValue(qMin(PassosDaBarra(posicao), barra_->maximum()));
    barra_->repaint();
}

void TBarraProgresso::terminar()
{
    dialogos::processarMensagens();
}
