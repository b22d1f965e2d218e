#pragma once
// The set-based side of a posting, in memory: sums per account, period and side over a set of
// journal lines, carried to the ancestors by the posting engine's parent and kind rules, with the
// accounts the engine would open and the events it would report, line by line, had it posted
// the lines in account order (MovCon, then row id: a rebuild) or in row id order (the lines an
// import has just written).
#include "bookkeeping/posting/linha_movimento.h"
#include "bookkeeping/posting/planos.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringList>
#include <array>
#include <vector>

using TotaisConta = std::array<qint64, 2 * NumPeriodos>; // indexed by indiceSlot

struct LinhaJornal {
    qint64 movId = 0;
    bool movConNulo = false; // NULL sorts before every text in account order
    LinhaMovimento linha;
};

// A line as the journal's scan hands it over: the codes in UTF-8, valid until the next line.
struct LinhaJornalBruta {
    qint64 movId = 0;
    bool movConNulo = false;
    QByteArrayView movCon, movAna, movCus;
    int movMes = 0;
    bool movDeb = true;
    qint64 movValor = 0; // 1/10000
};

class CalculoAcumulados {
public:
    // The order the engine would have posted the lines in.
    enum class Ordem { PorConta, PorLinha };
    struct Conta {
        QString codigo;
        QString tipo;
    };
    struct ContaAberta {
        Plano plano;
        QString codigo;
        QString tipo; // stored kind: a movement account, or a ledger total for a 2-character prefix
        qint64 movId = 0; // the line that opens it
    };
    struct LinhaComErro {
        qint64 movId;
        LinhaMovimento linha;
        QStringList eventos; // in the engine's order; the last is the engine's message
    };

    explicit CalculoAcumulados(int maxIntermedias, Ordem ordem = Ordem::PorConta);
    ~CalculoAcumulados();
    // A copy starts another part of the same journal from the same chart (see juntar()); copies
    // may be made on several threads at once.
    CalculoAcumulados(const CalculoAcumulados &);
    CalculoAcumulados(CalculoAcumulados &&) noexcept;
    CalculoAcumulados &operator=(CalculoAcumulados &&) noexcept;

    // The chart as it stands before the rebuild (codes unique, NULL codes left out).
    void definirPlano(Plano plano, const QList<Conta> &contas);
    // Every journal line once, in any order.
    void acrescentar(const LinhaJornal &linha);
    // The same without turning every code into a QString: a line's codes are looked up by their
    // bytes, and a code equal to the one before it in the same chart not even that.
    void acrescentar(const LinhaJornalBruta &linha);
    // Takes in the lines another calculation of the same chart was given (a copy of this one
    // before any line, given another part of the journal): the result is that of one calculation
    // given all the lines. False, and nothing taken, when the amounts are so large that a sum of
    // one part could leave 64 bits where the sums in row id order would not, or the reverse:
    // such a journal is given whole to one calculation.
    bool juntar(CalculoAcumulados &&outra);
    // Throws std::range_error when a total that is written would leave 64 bits.
    void concluir();

    qint64 linhas() const { return linhas_; }
    // Totals of every account that receives something (existing or opened), by code.
    QHash<QString, TotaisConta> totais(Plano plano) const;
    // In the order the engine would open them.
    const std::vector<ContaAberta> &contasAbertas() const { return abertas_; }
    // In account order of the journal.
    const std::vector<LinhaComErro> &linhasComErro() const { return erros_; }

private:
    struct Estado;
    struct Marca;
    struct PorPlano;

    int registarSuspeita(const LinhaJornal &l);
    // Adds the line's amount to state `i` of the chart; a line that may report an event is kept
    // (`l`, or else `b` turned into one) the first time, its number left in `suspeita`.
    void tocar(PorPlano &pp, int i, int slot, qint64 valor, const LinhaJornal *l, const LinhaJornalBruta *b,
               int &suspeita);
    void resolver(PorPlano &pp);
    bool menor(int a, int b) const;

    void contarMontante(qint64 valor);

    int maxIntermedias_;
    Ordem ordem_;
    qint64 linhas_ = 0;
    // Of the absolute amounts of the lines summed, capped: within 63 bits no sum of any of
    // them, in any order, leaves 64 bits.
    quint64 somaAbsoluta_ = 0;
    std::vector<PorPlano> planos_;
    std::vector<LinhaJornal> suspeitas_;   // lines that may report an event
    std::vector<QByteArray> chavesCon_;    // their MovCon in UTF-8, for the account order
    std::vector<ContaAberta> abertas_;
    std::vector<LinhaComErro> erros_;
};
