#ifndef TIPOCONTA_H
#define TIPOCONTA_H

#include <QString>

// The kind of an account of the three charts, as the charts store it in one character: "M" an account
// that takes lines, "I" an intermediate total, "R" a ledger total (two digits), "C" a class (one
// digit, general chart). The stored text is read exactly: the program only ever writes these four
// upper-case letters, and the posting engine compares them in SQL as they stand, so a " m " or "m"
// written by hand is no kind at all (not a movement account) for every reader, not for some.
class TipoConta
{
public:
    enum Valor : char { Desconhecido = 0, Movimento = 'M', Intermedia = 'I', Resumo = 'R', Classe = 'C' };

    // The stored text of a movement account, for statements that compare the kind in SQL.
    static constexpr const char *TextoMovimento = "M";

    constexpr TipoConta(Valor v = Desconhecido) : v_(v) {}
    static TipoConta DeTexto(const QString &texto);

    constexpr Valor valor() const { return v_; }
    constexpr bool conhecido() const { return v_ != Desconhecido; }
    constexpr bool movimento() const { return v_ == Movimento; }
    constexpr bool intermedia() const { return v_ == Intermedia; }
    constexpr bool resumo() const { return v_ == Resumo; }
    constexpr bool classe() const { return v_ == Classe; }
    // The text to store; empty for an unknown kind.
    QString texto() const;

    friend constexpr bool operator==(TipoConta a, TipoConta b) { return a.v_ == b.v_; }

private:
    Valor v_;
};

// A movement account's stored kind, in one call for the places that hold the text.
inline bool ContaMovimento(const QString &tipo) { return TipoConta::DeTexto(tipo).movimento(); }

#endif // TIPOCONTA_H
