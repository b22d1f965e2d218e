#pragma once
// What the typing of journal lines asks of the screen, answered by the program's windows: the
// account picker, the missing-tax-number window, the sounds and the keyboard; the boxes and
// questions are ServicosEntrada's own, defined beside it. The entry panel and the amend window both
// type through it.
#include "bookkeeping/journal/entradalancamentos.h"

class QWidget;

class ServicosEcra : public ServicosEntrada {
public:
    // `quem`: the window typing, whose owner's windows answer.
    explicit ServicosEcra(QWidget *quem) : quem_(quem) {}
    Escolha Escolher(int pagina, int ordem, const QString &codigo) override;
    void SemContribuinte(const QString &conta) override;
    void SomErro() override;
    void SomOk() override;
    void LimparTeclado() override;

private:
    QWidget *quem_;
};
