/*
 * Keeps one process-wide registry of commands, menu and toolbar entries and side-panel items, each
 * stored with the name of the subsystem that registered it. Registar looks the command up by id:
 * it appends a new one, replaces one the same subsystem registered before, and refuses one another
 * subsystem holds, recording its id in the conflicts. Esquecer drops a subsystem's records from
 * all three lists so it can register again. The queries return values in registration order.
 */
#include "core/mainwindow/comandos.h"

#include "core/app/janelasregisto.h"

#include <algorithm>
#include <type_traits>

bool TComandos::Registar(const QString &subsistema, const Comando &c, const QString &lugar, bool separador)
{
    // A linear search by id; ids are unique in the list, because a second registration never
    // appends.
    auto it = std::find_if(comandos_.begin(), comandos_.end(), [&c](const Registado &r) { return r.comando.id == c.id; });
    if (it != comandos_.end()) {
        // An id held by another subsystem is refused. Each refused attempt appends the id again,
        // so the same id can appear in Conflitos() more than once.
        if (it->subsistema != subsistema) {
            conflitos_ << c.id;
            return false;
        }
        // The same subsystem replaces its command in place, keeping its position in Ids().
        it->comando = c;
    } else {
        comandos_.append({subsistema, c});
    }
    // Each accepted call with a place appends a new entry, even when the command was already
    // registered.
    if (!lugar.isEmpty())
        RegistarEntrada(subsistema, {.lugar = lugar, .id = c.id, .separador = separador});
    return true;
}

bool TComandos::Registar(const QString &subsistema, Comando c, const JanelaNomeada &janela, const QString &lugar,
                         bool separador)
{
    // The window's name is stored before registering, so JanelaDe(c.id) returns it.
    c.janela = janela.nome;
    if (!Registar(subsistema, c, lugar, separador))
        return false;
    // The window is registered only when the command was accepted.
    RegistarJanela(janela);
    return true;
}

void TComandos::RegistarEntrada(const QString &subsistema, const Entrada &e)
{
    entradas_.append({subsistema, e});
}

void TComandos::RegistarItem(const QString &subsistema, const ItemPainel &i)
{
    itens_.append({subsistema, i});
}

void TComandos::Esquecer(const QString &subsistema)
{
    const auto deste = [&subsistema](const auto &r) { return r.subsistema == subsistema; };
    // Conflitos() is left as it was; only Limpar clears it.
    comandos_.removeIf(deste);
    entradas_.removeIf(deste);
    itens_.removeIf(deste);
}

void TComandos::Limpar()
{
    comandos_.clear();
    entradas_.clear();
    itens_.clear();
    conflitos_.clear();
}

const Comando *TComandos::Procurar(int id) const
{
    // Returns a pointer into the list, so a later Registar, Esquecer or Limpar may invalidate it;
    // null when no command has the id.
    for (const Registado &r : comandos_)
        if (r.comando.id == id)
            return &r.comando;
    return nullptr;
}

QString TComandos::JanelaDe(int id) const
{
    const Comando *c = Procurar(id);
    return c ? c->janela : QString();
}

QList<int> TComandos::Ids() const
{
    QList<int> ids;
    for (const Registado &r : comandos_)
        ids << r.comando.id;
    return ids;
}

namespace {

// The values of the registrations that `incluir` keeps, in the order they were registered.
template <typename Registos, typename F>
auto valores(const Registos &registos, F incluir)
{
    // decltype is unevaluated, so naming first() here is valid for an empty list.
    QList<std::decay_t<decltype(registos.first().valor)>> l;
    for (const auto &r : registos)
        if (incluir(r.valor))
            l << r.valor;
    return l;
}

} // namespace

QList<Entrada> TComandos::Entradas(const QString &lugar) const
{
    return valores(entradas_, [&lugar](const Entrada &e) { return e.lugar == lugar; });
}

QList<Entrada> TComandos::TodasAsEntradas() const
{
    return valores(entradas_, [](const Entrada &) { return true; });
}

QList<ItemPainel> TComandos::Itens(int grupo) const
{
    return valores(itens_, [grupo](const ItemPainel &i) { return i.grupo == grupo; });
}

QList<ItemPainel> TComandos::TodosOsItens() const
{
    return valores(itens_, [](const ItemPainel &) { return true; });
}

TComandos &Comandos()
{
    // A function-local static, built on its first use and shared by every caller.
    static TComandos comandos;
    return comandos;
}
