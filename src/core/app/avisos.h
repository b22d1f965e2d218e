#pragma once
// What a class below the windows tells or asks the user, without showing it: the class words
// the box, the window it works for shows it (AvisosEcra in core/app/msgdlg.h, the program's
// message box over that window), a test answers it.
#include <QString>

struct Aviso {
    enum Tipo { Atencao, Erro, Informacao, Confirmacao };
    Tipo tipo = Atencao;
    QString texto;
    QString titulo;   // empty keeps the type's own
};

class Avisos {
public:
    virtual ~Avisos() = default;
    virtual void Avisar(const Aviso &aviso) = 0;
    // A question answered Yes or No; `naoPorDefeito` makes No the box's default button.
    virtual bool Confirmar(const Aviso &pergunta, bool naoPorDefeito = false) = 0;
    // OK or Cancel: true on OK.
    virtual bool Prosseguir(const Aviso &aviso) = 0;
};

// The program's message box over the active window: for callers that name no window.
Avisos &AvisosDoPrograma();

// The tax-number rule of the accounts and of the company: a Portuguese number that fails
// CheckNIF (an empty country counts as Portugal) asks whether to keep it, No by default. True when
// the number may be saved: valid, empty, of another country, or kept.
bool ManterContribuinte(const QString &nif, const QString &country, Avisos &avisos);

// True when the file exists; else a warning names the missing file.
bool CheckFileExists(const QString &path, Avisos &avisos);
