#pragma once
// What a long operation tells whoever shows it, without knowing who: a job with a text that
// starts, moves through its steps and ends. Windows implement it (a bar, a wait popup); code that
// draws nothing only calls it. A null one shows nothing.
#include <QString>
#include <QtGlobal>

class Progresso {
public:
    virtual ~Progresso() = default;
    // A job starts: its text and its number of steps (0: a wait without steps). Called again
    // while the job runs, it gives the job a new number of steps.
    virtual void iniciar(const QString &texto, qint64 maximo) = 0;
    // The steps done, 0..maximo.
    virtual void posicionar(qint64 posicao) = 0;
    // The job is over, done or failed.
    virtual void terminar() = 0;
};

// A job shown for as long as this lives: it ends however the scope is left, a failure included.
class TrabalhoMostrado {
public:
    TrabalhoMostrado(Progresso *p, const QString &texto, qint64 maximo) : p_(p)
    {
        if (p_)
            p_->iniciar(texto, maximo);
    }
    ~TrabalhoMostrado()
    {
        if (p_)
            p_->terminar();
    }
    TrabalhoMostrado(const TrabalhoMostrado &) = delete;
    TrabalhoMostrado &operator=(const TrabalhoMostrado &) = delete;
    void posicionar(qint64 posicao)
    {
        if (p_)
            p_->posicionar(posicao);
    }
    Progresso *barra() const { return p_; }

private:
    Progresso *p_;
};

// Moves a job's bar about a hundred times over `maximo` steps (every maximo / 100 steps, at
// least 1), for loops too long to redraw at every step. The job itself is the caller's.
class PassoProgresso {
public:
    PassoProgresso(Progresso *barra, qint64 maximo) : PassoProgresso(barra, maximo, true) {}
    // Steps a job `trabalho` already shows under its own text.
    PassoProgresso(const TrabalhoMostrado &trabalho, qint64 maximo) : PassoProgresso(trabalho.barra(), maximo, false) {}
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
    PassoProgresso(Progresso *barra, qint64 maximo, bool iniciar)
        : barra_(barra), maximo_(maximo), passo_(qMax<qint64>(1, maximo / 100))
    {
        if (barra_ && iniciar)
            barra_->iniciar(QString(), maximo_);
    }

    Progresso *barra_;
    qint64 maximo_;
    qint64 passo_;
    qint64 contagem_ = 0;
};
