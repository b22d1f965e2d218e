#pragma once
// What the typing of journal lines asks of the screen, answered by the program's windows: the
// account picker, the missing-tax-number window, the sounds and the keyboard. The entry panel and
// the amend window both type through it.
#include "bookkeeping/journal/entradalancamentos.h"

class ServicosEcra : public ServicosEntrada {
public:
    Escolha Escolher(int pagina, int ordem, const QString &codigo) override;
    void SemContribuinte(const QString &conta) override;
    void SomErro() override;
    void SomOk() override;
    void LimparTeclado() override;
};
