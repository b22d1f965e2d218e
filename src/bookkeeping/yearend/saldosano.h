#pragma once
// The carry-forward of this year's closing balances into the next year's file: every account of
// the three charts made to exist there (a missing one copied with all its columns but the
// totals), one "Abertura - Saldo" line per movement account with a balance over periods 0 to 15
// (documents (0, N), (0, N + 1), (0, N + 2) by chart), then the next year's totals rebuilt from
// its journal. All of it is one transaction on the next year's connection: a failure writes
// nothing there. The documents written are recorded in the next year's file; a second run first
// removes the opening lines of the recorded documents (and only those), so the next year's
// opening is again this year's closing; it is refused when any other line of period 0 holds one
// of the new documents' numbers.
#include "core/firmas/anotransportado.h"
#include "bookkeeping/yearend/linhasfimdeano.h"
#include "bookkeeping/posting/planos.h"
#include "core/app/resultado.h"

#include <array>

class Progresso;
class TDatabase;

class TransferenciaSaldos {
public:
    struct Pedido {
        QString ficheiroNovo;
        int anoNovo = 0;
        bool geral = true, analitico = true, custos = true;
        QString anaDe = QStringLiteral("91"), anaAte = QStringLiteral("99999999");
        QString cusDe = QStringLiteral("01"), cusAte = QStringLiteral("09999999");
        int diario = -1;
        qint64 numero = 1;
        QDate dataLan;
        int maxIntermedias = MaxIntermediasPadrao;
    };
    // What a run wrote.
    struct Resumo {
        int linhas = 0;            // opening lines written
        int conflitos = 0;
        int abertas = 0;           // accounts created in the next year
        bool desequilibrado = false;
        qint64 linhasComErro = 0;  // lines the rebuild reported
        qint64 substituidas = 0;   // opening lines of an earlier run removed
    };

    static QString DescricaoAbertura() { return anotransportado::DescricaoAbertura(); }

    // A result account the transfers to 811 and 818 leave at zero: a movement account of class 6
    // or 7, or of 81x but 818. With a balance it would open the next year.
    static bool ContaDeResultados(const QString &codigo);
    struct SaldoPorTransferir {
        QString conta;
        Montante saldo;  // debits less credits over periods 0 to 15
    };
    // Those of this year with a balance, by code: a late change after the transfers, or
    // transfers never run. Asked about before the carry-forward (PerguntaResultados).
    static QList<SaldoPorTransferir> ResultadosPorTransferir(TDatabase &esteAno);
    static QString PerguntaResultados(int anoNovo, const QList<SaldoPorTransferir> &contas);

    // `esteAno`: the open current year; `novoAno`: the connection pointed at the next year
    // (DbNovoAno), closed again at the end.
    TransferenciaSaldos(TDatabase &esteAno, TDatabase &novoAno) : esteAno_(esteAno), novo_(novoAno) {}
    void setNotas(Notas notas) { notas_ = std::move(notas); }
    void setProgresso(Progresso *barra) { barra_ = barra; }

    // Fails with Recusado (the next year not open, no journal, typed lines in the opening's
    // numbers) or Falha; nothing was then written.
    Resultado<Resumo> Executar(const Pedido &p);

private:
    // The earlier run's opening lines removed; refused (raised) when typed lines hold the numbers.
    qint64 substituirAnteriores(const Pedido &p);
    void plano(Plano plano, const Pedido &p, Resumo &r, Montante *debitos, Montante *creditos);
    void nota(const QString &s) const
    {
        if (notas_)
            notas_(s);
    }

    TDatabase &esteAno_;
    TDatabase &novo_;
    Notas notas_;
    Progresso *barra_ = nullptr;
    qint64 passos_ = 0;
    std::array<bool, 3> escritos_{};  // by chart: its document got lines
};
