/*
 * Keeps one registry of tool windows for each outermost owner widget, stored as that widget's
 * direct child, and hands back the same window of a type until it is destroyed. The context the
 * owner sets supplies the session and commands, with fallbacks when it set none.
 */
#include "core/app/janelas.h"

#include "core/data/sessaofirma.h"
#include "core/dialogs/dialogoslib.h"

#include <stdexcept>

Janelas::Janelas(QWidget *dono) : QObject(dono), dono_(dono)
{
    setObjectName(QStringLiteral("Janelas"));
}

Janelas &Janelas::De(QWidget *quem)
{
    if (!quem)
        quem = dialogos::janelaPrincipal();
    if (!quem)
        throw std::logic_error("Janelas::De: no window to own them");
    QWidget *dono = quem;
    while (QWidget *pai = dono->parentWidget())
        dono = pai;
    // Any widget inside the same top-level window reaches the same registry.
    if (auto *j = dono->findChild<Janelas *>(QString(), Qt::FindDirectChildrenOnly))
        return *j;
    return *new Janelas(dono);
}

void Janelas::guardar(std::type_index tipo, QWidget *janela)
{
    // A plain widget given a parent would sit inside it: a tool window stays a window of its own.
    if (!janela->isWindow())
        janela->setWindowFlag(Qt::Window);
    feitas_[tipo] = janela;
}

QWidget *Janelas::procurar(std::type_index tipo) const
{
    const auto it = feitas_.find(tipo);
    // QPointer reads null once the window is deleted, so Obter then makes a new one.
    return it != feitas_.end() ? it->second.data() : nullptr;
}

SessaoFirma &Janelas::Sessao() const
{
    return contexto_.sessao ? *contexto_.sessao : SessaoFirma::Actual();
}

void Janelas::Executar(int id) const
{
    if (contexto_.executar)
        contexto_.executar(id);
}
