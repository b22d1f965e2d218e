#pragma once
// What an operation that may fail gives back: its value, or the error its caller tells the user.
// The classes under the windows return it and show nothing; a window shows the error, or asks
// the question its code calls for and tries again.
#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The kinds of failure a window answers differently.
enum class CodigoErro {
    Falha,              // raised on the way: all of it was undone
    Recusado,           // refused before anything was written; the text says why
    FicheiroBloqueado,  // another workstation holds the file: nothing was written, it may be tried again
    RegistoBloqueado,   // another workstation holds the row
    RegistoAlterado,    // the row read was changed since by another workstation
    RegistoApagado,     // the row read was deleted since by another workstation
    CodigoRepetido,     // the key is in use
    Lancamento,         // the posting engine reported on the line (an account opened, missing, ...)
    AnoTransportado,    // a change to a year whose balances were carried waits for the user's yes
    JaExiste,           // what was to be made exists already
    FicheiroEmFalta,    // a file the operation needs is not there
    Abandonado,         // given up on purpose (a question declined): nothing was written, nothing more to tell
};

struct Erro {
    CodigoErro codigo = CodigoErro::Falha;
    QString texto;   // as the user reads it
    QString campo;   // the field it is about; empty when none
};

// What an exception tells: its own error when it carries one, a file another workstation holds,
// or the text of anything else.
Erro ErroDe(const std::exception &e);

// Leaves a reader or a transaction from deep inside with an error; Capturar turns it back into a
// Resultado at the edge. Also what valor() raises on an error.
class ErroLevantado : public std::exception {
public:
    explicit ErroLevantado(Erro erro) : erro_(std::move(erro)), utf8_(erro_.texto.toUtf8()) {}
    const Erro &erro() const { return erro_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    Erro erro_;
    QByteArray utf8_;
};

[[noreturn]] inline void Levantar(Erro erro)
{
    throw ErroLevantado(std::move(erro));
}

template <class T>
class [[nodiscard]] Resultado {
public:
    Resultado(const T &valor) : v_(std::in_place_index<0>, valor) {}
    Resultado(T &&valor) : v_(std::in_place_index<0>, std::move(valor)) {}
    Resultado(Erro erro) : v_(std::in_place_index<1>, std::move(erro)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Failed with that code.
    bool falhou(CodigoErro codigo) const { return !ok() && erro().codigo == codigo; }

    const T &valor() const &
    {
        verificar();
        return std::get<0>(v_);
    }
    T &valor() &
    {
        verificar();
        return std::get<0>(v_);
    }
    T &&valor() &&
    {
        verificar();
        return std::get<0>(std::move(v_));
    }
    const T &operator*() const & { return valor(); }
    T &operator*() & { return valor(); }
    const T *operator->() const { return &valor(); }
    T *operator->() { return &valor(); }

    // Only on a failure.
    const Erro &erro() const { return std::get<1>(v_); }

private:
    void verificar() const
    {
        if (!ok())
            throw ErroLevantado(erro());
    }
    std::variant<T, Erro> v_;
};

template <>
class [[nodiscard]] Resultado<void> {
public:
    Resultado() = default;
    Resultado(Erro erro) : erro_(std::move(erro)) {}

    bool ok() const { return !erro_; }
    explicit operator bool() const { return ok(); }
    bool falhou(CodigoErro codigo) const { return erro_ && erro_->codigo == codigo; }
    void valor() const
    {
        if (erro_)
            throw ErroLevantado(*erro_);
    }
    // Only on a failure.
    const Erro &erro() const { return *erro_; }

private:
    std::optional<Erro> erro_;
};

// Runs `f` (which returns a Resultado or a plain value); an ErroLevantado on the way becomes its
// error. Anything else raised goes on.
template <class F>
auto Capturar(F &&f)
{
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        try {
            f();
            return Resultado<void>();
        } catch (const ErroLevantado &e) {
            return Resultado<void>(e.erro());
        }
    } else {
        using Res = std::conditional_t<std::is_constructible_v<R, Erro>, R, Resultado<R>>;
        try {
            return Res(f());
        } catch (const ErroLevantado &e) {
            return Res(e.erro());
        }
    }
}

// Runs `operacao` again while it fails on a file another workstation holds and `repetir` (the
// question to the user) says to try again; its last result.
template <class F, class P>
auto RepetindoSeBloqueado(F &&operacao, P &&repetir)
{
    for (;;) {
        auto r = operacao();
        if (!r.falhou(CodigoErro::FicheiroBloqueado) || !repetir())
            return r;
    }
}
