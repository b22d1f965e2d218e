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

private:
    Progresso *p_;
};
