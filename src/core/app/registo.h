#pragma once
// The windows, frames and switches that the core reaches by name without knowing their classes:
// the creation table registers them, the main window and the look-and-feel module use them. A
// name not registered yet is simply absent. A window is made the first time it is shown, by the
// owner of whoever asks for it (core/app/janelas.h).
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class TForm1;
class TFramePagina;

class TRegisto {
public:
    // A tool window, shown modally for `quem` (the page or window that asks, or null for the main
    // window); returns its modal result.
    using Janela = std::function<int(QWidget *quem)>;
    // A frame, created into its page of the main window `janela` (owned by `pai`), which it is
    // handed so that it can follow the window's pages, side panel and commands.
    using Frame = std::function<TFramePagina *(QWidget *pai, TForm1 &janela)>;
    struct Interruptor {
        std::function<bool()> ler;
        std::function<void(bool)> escrever;
    };

    void RegistarJanela(const QString &nome, Janela mostrar);
    void RegistarFrame(const QString &nome, Frame criar);
    void RegistarInterruptor(const QString &nome, Interruptor interruptor);

    bool TemJanela(const QString &nome) const { return janelas_.contains(nome); }
    // Nothing when the window is not registered.
    std::optional<int> MostrarJanela(const QString &nome, QWidget *quem) const;
    TFramePagina *CriarFrame(const QString &nome, QWidget *pai, TForm1 &janela) const;
    bool Ler(const QString &interruptor) const;
    void Escrever(const QString &interruptor, bool ligado) const;

    QStringList Janelas() const { return janelas_.keys(); }
    void Limpar();

private:
    QHash<QString, Janela> janelas_;
    QHash<QString, Frame> frames_;
    QHash<QString, Interruptor> interruptores_;
};

TRegisto &Registo();
