#pragma once
// The commands of the main window, registered by each subsystem at start-up: the tag its menu
// items, toolbar buttons and side-panel items carry is the command's id. The menus, the toolbar
// and the side panel are built from here, and the dispatcher only looks the id up.
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class TForm1;
struct JanelaNomeada;

// How a command's tool window is shown beside the main window's pages.
enum class Abertura {
    Modal,                      // over the current page
    RegressoAnterior,           // over the empty page, side panel hidden, then back to the page
    RegressoAnteriorComPainel,  // the same, the side panel left as it was
    RegressoFirmas,             // over the empty page, then the companies page to choose again
};

struct Comando {
    int id = 0;
    QString caption = {};  // as the menus show it, with its mnemonic
    QString icone = {};
    QKeySequence atalho = {};
    bool exigeFirma = false;
    // When set, decides instead of exigeFirma (a group whose items differ).
    std::function<bool(const TForm1 &)> exigeFirmaSe = {};
    // Either a window reached by its name in the registry, shown as `abertura` says...
    QString janela = {};
    Abertura abertura = Abertura::Modal;
    // ...or an action of its own.
    std::function<void(TForm1 &, int id)> executar = {};
};

// A place where a command shows: a menu (by its title), a toolbar submenu or the toolbar.
struct Entrada {
    QString lugar = {};
    int id = 0;
    QString texto = {};  // empty: the command's caption
    QString icone = {};  // empty: the command's icon
    bool separador = false;  // a separator before it
    int item = -1;  // >= 0: chooses this item of the command's side-panel group instead
    QString dica = {};   // the toolbar's hint; empty: the command's caption
};

// An item of a side-panel group: the group's own command when id is the group's tag, else a
// command whose window the group shows modally.
struct ItemPainel {
    int grupo = 0;
    QString texto = {};
    int id = 0;
};

class TComandos {
public:
    // Places of the toolbar.
    static inline const QString Barra = QStringLiteral("Barra");
    static inline const QString BarraFim = QStringLiteral("Barra:fim");

    // A command of `subsistema`, shown in `lugar` with its caption when given. An id taken by
    // another subsystem is refused (kept in Conflitos()).
    bool Registar(const QString &subsistema, const Comando &c, const QString &lugar = QString(), bool separador = false);
    // A command that opens `janela`: the window is registered under its name in the same call, so
    // the command cannot name a window that is not there.
    bool Registar(const QString &subsistema, Comando c, const JanelaNomeada &janela, const QString &lugar = QString(),
                  bool separador = false);
    void RegistarEntrada(const QString &subsistema, const Entrada &e);
    void RegistarItem(const QString &subsistema, const ItemPainel &i);
    // Drops what `subsistema` registered, so it can register again.
    void Esquecer(const QString &subsistema);
    void Limpar();

    const Comando *Procurar(int id) const;
    // The name of the window command `id` opens; empty when it opens none.
    QString JanelaDe(int id) const;
    QList<int> Ids() const;
    QList<Entrada> Entradas(const QString &lugar) const;
    QList<Entrada> TodasAsEntradas() const;
    QList<ItemPainel> Itens(int grupo) const;
    QList<ItemPainel> TodosOsItens() const;
    QList<int> Conflitos() const { return conflitos_; }

private:
    struct Registado {
        QString subsistema;
        Comando comando;
    };
    template <class T>
    struct De {
        QString subsistema;
        T valor;
    };
    QList<Registado> comandos_;
    QList<De<Entrada>> entradas_;
    QList<De<ItemPainel>> itens_;
    QList<int> conflitos_;
};

TComandos &Comandos();
