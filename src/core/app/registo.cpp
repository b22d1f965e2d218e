#include "core/app/registo.h"

void TRegisto::RegistarJanela(const QString &nome, Janela mostrar)
{
    janelas_.insert(nome, std::move(mostrar));
}

void TRegisto::RegistarFrame(const QString &nome, Frame criar)
{
    frames_.insert(nome, std::move(criar));
}

void TRegisto::RegistarInterruptor(const QString &nome, Interruptor interruptor)
{
    interruptores_.insert(nome, std::move(interruptor));
}

std::optional<int> TRegisto::MostrarJanela(const QString &nome, QWidget *quem) const
{
    const auto it = janelas_.constFind(nome);
    if (it == janelas_.constEnd() || !*it)
        return std::nullopt;
    return (*it)(quem);
}

TFramePagina *TRegisto::CriarFrame(const QString &nome, QWidget *pai, TForm1 &janela) const
{
    const auto it = frames_.constFind(nome);
    return it != frames_.constEnd() && *it ? (*it)(pai, janela) : nullptr;
}

bool TRegisto::Ler(const QString &interruptor) const
{
    const auto it = interruptores_.constFind(interruptor);
    return it != interruptores_.constEnd() && it->ler && it->ler();
}

void TRegisto::Escrever(const QString &interruptor, bool ligado) const
{
    const auto it = interruptores_.constFind(interruptor);
    if (it != interruptores_.constEnd() && it->escrever)
        it->escrever(ligado);
}

void TRegisto::Limpar()
{
    janelas_.clear();
    frames_.clear();
    interruptores_.clear();
}

TRegisto &Registo()
{
    static TRegisto r;
    return r;
}
