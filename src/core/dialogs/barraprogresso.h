#pragma once
// A window's own progress bar as a Progresso: the job's steps become the bar's range and
// position, painted at once when what the bar shows changes. Every bar that shows a Progresso scales its steps the same way.
#include "platform/sys/progresso.h"

class QProgressBar;

// How a bar counts a job of `total` steps. A bar holds ints: a job that fits is counted step by
// step; a longer one in proportion over 0..INT_MAX, so its last step still fills the bar. A job
// of no steps is a wait (range 0..0).
class EscalaBarra {
public:
    explicit EscalaBarra(qint64 total = 0) : total_(total) {}
    int maximo() const;
    // The bar's value for a step, within 0..maximo().
    int valor(qint64 posicao) const;

private:
    qint64 total_;
};

class TBarraProgresso : public Progresso {
public:
    explicit TBarraProgresso(QProgressBar *barra) : barra_(barra) {}
    void iniciar(const QString &texto, qint64 maximo) override;
    void posicionar(qint64 posicao) override;
    void terminar() override;

private:
    QProgressBar *barra_;
    EscalaBarra escala_;
};
