#pragma once
// The file-maintenance run without its window: check and repair, compact, rebuild the totals,
// as the options ask, each step noted. A file that is still damaged after its repair is left
// as it is and the run stops without stamps: only a backup brings it back.
#include "core/app/resultado.h"
#include "core/manutencao/manutencaomovimentos.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Progresso;
class TDatabase;

class ReparacaoFicheiros {
public:
    struct Opcoes {
        bool reparar = false;
        bool comprimir = false;
        bool comum = false;      // the common file too, for repair and compact
        bool reintegrar = true;
    };
    struct Barras {
        Progresso *firma = nullptr;
        Progresso *comum = nullptr;
        Progresso *packFirma = nullptr;
        Progresso *packComum = nullptr;
        Progresso *limpar = nullptr;
        Progresso *integrar = nullptr;
    };
    struct Reparacao {
        bool reparado = false;      // the repair was asked and every file is sound: stamp it
        bool reintegrado = false;   // the totals were rebuilt: stamp it
        qint64 linhasComErro = 0;
    };
    // On a failure (a file still damaged, or the database's error), its text, already noted.
    using Resultado = ::Resultado<Reparacao>;
    using Notas = std::function<void(const QString &linha)>;

    static constexpr int MaximoErrosNotados = 1000;

    // `comum` may be null when the common file is not asked for.
    ReparacaoFicheiros(TDatabase &firma, TDatabase *comum, ReconstruirAcumulados reconstruir, Notas notas);

    Resultado executar(const Opcoes &opcoes, const Barras &barras);
    Resultado executar(const Opcoes &opcoes) { return executar(opcoes, Barras()); }

    // `FUltInd` and `FUltInt` of the (firma, ano) row, for the steps the result says were done;
    // nothing after a failure.
    static void carimbar(TDatabase &comum, int firma, int ano, const Resultado &r, const QDateTime &quando);

private:
    bool reparar(TDatabase &db, Progresso *barra);
    void erroDeLinha(const QStringList &eventos);

    TDatabase &firma_;
    TDatabase *comum_;
    ReconstruirAcumulados reconstruir_;
    Notas notas_;
    qint64 linhasNotadas_ = 0;
};
