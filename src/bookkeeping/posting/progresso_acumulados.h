#pragma once
// What a long totals operation tells the window that runs it. The window's implementation
// moves its bar and lets pending events through (without user input).
#include <QtGlobal>

class ProgressoAcumulados {
public:
    virtual ~ProgressoAcumulados() = default;
    virtual void iniciar(qint64 maximo) = 0;
    virtual void posicionar(qint64 posicao) = 0;
};

// Moves a bar about a hundred times over `maximo` steps (every maximo / 100 steps, at least 1).
class PassoProgresso {
public:
    PassoProgresso(ProgressoAcumulados *barra, qint64 maximo)
        : barra_(barra), maximo_(maximo), passo_(qMax<qint64>(1, maximo / 100))
    {
        if (barra_)
            barra_->iniciar(maximo_);
    }
    void avancar(qint64 n = 1)
    {
        const qint64 antes = contagem_;
        contagem_ += n;
        if (barra_ && contagem_ / passo_ != antes / passo_)
            barra_->posicionar(qMin(contagem_, maximo_));
    }
    void concluir()
    {
        if (barra_)
            barra_->posicionar(maximo_);
    }

private:
    ProgressoAcumulados *barra_;
    qint64 maximo_;
    qint64 passo_;
    qint64 contagem_ = 0;
};
