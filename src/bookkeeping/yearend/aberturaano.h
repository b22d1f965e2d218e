#pragma once
// The next year of a company: a copy of this year's file with the same charts, no journal lines
// and zero totals, then its FirmasControl row. The copy is built under a temporary name beside
// the target, read through SQLite's backup interface (consistent while others work on the year),
// and takes the target's name only when complete; an existing target is never overwritten, unless
// it is one of its own left unregistered by a killed run. Any failure leaves no next-year file and
// no row, and this year's file and connection untouched.
#include "core/app/resultado.h"

#include <QString>

#include <functional>

class Progresso;
class TDatabase;

class AberturaAno {
public:
    // `esteAno`: the connection open on this year's file; `comum`: the common database.
    AberturaAno(TDatabase &esteAno, TDatabase &comum) : esteAno_(esteAno), comum_(comum) {}
    void setProgressoCopia(Progresso *barra) { copia_ = barra; }
    void setProgressoPlanos(Progresso *barra) { planos_ = barra; }
    // Told as each part of the new file is ready (before it takes its name and is registered).
    enum class Etapa { Copia, Planos };
    void setEtapaConcluida(std::function<void(Etapa)> f) { etapa_ = std::move(f); }

    // Fails with JaExiste when the next year is open (made meanwhile elsewhere, too), or Falha
    // saying why.
    Resultado<void> Executar(int firma, int ano, const QString &ficheiroNovo);

    // The texts of the refusal when the next year exists.
    static QString AnoJaExistenteTitulo() { return QStringLiteral("ANO JÁ EXISTENTE"); }
    static QString AnoJaExistenteTexto(int anoNovo);

    // FirmasControl of (firma, ano): an existing row gets FMes 0 and FApagada False only, a new
    // one the company's tax number, FMes 0 and FAnoFiscal 1.
    static void RegistarAno(TDatabase &comum, int firma, int ano);

    // Tests only: runs between the new file taking its name and its registration.
    static void SeamDepoisDeRenomear(std::function<void()> f);

private:
    void prepararCopia(const QString &temporario);

    TDatabase &esteAno_;
    TDatabase &comum_;
    Progresso *copia_ = nullptr;
    Progresso *planos_ = nullptr;
    std::function<void(Etapa)> etapa_;
};
