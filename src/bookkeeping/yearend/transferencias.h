#pragma once
// The closing entries of the result accounts: each movement account of a chosen group with a
// balance over periods 0 to 14 is moved to its group's target by a pair of lines in one
// document. The balances are all read before the first pair is written (the engine may open
// accounts while posting). Each pair is posted in a transaction of its own: a failed pair leaves
// nothing of itself, the others stay, and a second run moves only what is left.
#include "bookkeeping/yearend/linhasfimdeano.h"
#include "bookkeeping/posting/planos.h"
#include "core/app/resultado.h"

#include <QList>
#include <QStringList>

class Progresso;
class TDatabase;

class TransferenciasFimDeAno {
public:
    enum Janela { Para811, Para818 };

    struct Pedido {
        Janela janela = Para811;
        QList<bool> grupos;      // ticked groups, in box order (3 for 811, 1 for 818)
        QStringList destinos;    // the target of each group
        int diario = -1;         // -1: no journal to write into
        qint64 numero = 990001;
        int mes = 14;
        QDate dataLan;
        int maxIntermedias = MaxIntermediasPadrao;
    };
    struct Contagem {
        int pares = 0;           // pairs committed
        int falhados = 0;        // pairs rolled back
    };

    static int NumeroGrupos(Janela j) { return j == Para811 ? 3 : 1; }
    static QString DestinoPorOmissao(Janela j) { return j == Para811 ? QStringLiteral("811") : QStringLiteral("818"); }
    static qint64 NumeroPorOmissao(Janela j) { return j == Para811 ? 990001 : 990002; }
    // The group a code falls into by its first characters, compared as text; -1 for none.
    static int GrupoDaConta(Janela j, const QString &codigo);
    // The field of a refusal about the target of group `grupo`.
    static QString CampoDestino(int grupo) { return QStringLiteral("destino%1").arg(grupo); }

    explicit TransferenciasFimDeAno(TDatabase &db) : db_(db) {}
    void setNotas(Notas notas) { notas_ = std::move(notas); }
    void setProgresso(Progresso *barra) { barra_ = barra; }

    // Fails with Recusado before writing anything (a target not fit to receive, with its
    // CampoDestino; no journal), or with Falha raised on the way (the pairs committed stay).
    Resultado<Contagem> Executar(const Pedido &p);

private:
    Resultado<void> verificarDestinos(const Pedido &p);
    Contagem transferir(const Pedido &p);
    void nota(const QString &s) const
    {
        if (notas_)
            notas_(s);
    }

    TDatabase &db_;
    Notas notas_;
    Progresso *barra_ = nullptr;
};
