#pragma once
// A window's own progress bar as a Progresso: the job's steps become the bar's range and
// position (within what a bar can count), repainted at once.
#include "platform/sys/progresso.h"

class QProgressBar;

// A count of steps as a bar holds it: 0..INT_MAX.
int PassosDaBarra(qint64 passos);

class TBarraProgresso : public Progresso {
public:
    explicit TBarraProgresso(QProgressBar *barra) : barra_(barra) {}
    void iniciar(const QString &texto, qint64 maximo) override;
    void posicionar(qint64 posicao) override;
    void terminar() override;

private:
    QProgressBar *barra_;
};
