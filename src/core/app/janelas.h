#pragma once
// The tool windows of one owner: the main window for everything shown in it, or a page or window
// shown on its own. Each window is made the first time it is asked for, as a child of the owner
// (Qt frees it with the owner), and the same one is handed back afterwards, so it keeps what was
// typed in it between openings and start-up builds none of them.
#include "core/data/opcoeslancamentos.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>
#include <unordered_map>

class SessaoFirma;

// What an owner hands the windows it makes: its company session, the journal options and the way
// to run one of its commands. The main window sets its own; an owner that sets none (a page or
// window a test shows on its own) hands the program's stand-in session, the default options and
// no commands.
struct ContextoJanelas {
    SessaoFirma *sessao = nullptr;
    OpcoesLancamentos *opcoes = nullptr;
    std::function<void(int id)> executar = {};
};

class Janelas : public QObject {
    Q_OBJECT
public:
    // The windows of the owner `quem` is shown in: its outermost parent widget, whose registry is
    // made at the first ask. Null `quem` is the main window.
    static Janelas &De(QWidget *quem);

    // The owner's T, made now when it was not yet.
    template <class T>
    T &Obter()
    {
        if (T *feita = Feita<T>())
            return *feita;
        T *nova = new T(dono_);
        guardar(typeid(T), nova);
        return *nova;
    }

    // The owner's T when it was made, else null.
    template <class T>
    T *Feita() const
    {
        return static_cast<T *>(procurar(typeid(T)));
    }

    QWidget *Dono() const { return dono_; }

    void DefinirContexto(ContextoJanelas contexto) { contexto_ = std::move(contexto); }
    SessaoFirma &Sessao() const;
    OpcoesLancamentos &Opcoes() { return contexto_.opcoes ? *contexto_.opcoes : opcoesProprias_; }
    // Runs the owner's command `id`; nothing when the owner has no commands.
    void Executar(int id) const;

private:
    explicit Janelas(QWidget *dono);
    void guardar(std::type_index tipo, QWidget *janela);
    QWidget *procurar(std::type_index tipo) const;

    QWidget *dono_;
    std::unordered_map<std::type_index, QPointer<QWidget>> feitas_;
    ContextoJanelas contexto_;
    OpcoesLancamentos opcoesProprias_;
};
