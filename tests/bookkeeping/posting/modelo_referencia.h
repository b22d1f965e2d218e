#pragma once
// An independent, deliberately naive recomputation of the period totals: the journal is walked
// line by line in account order over plain maps, following the posting rules step by step.
// Shared by the posting tests; it knows nothing of the engine's code.
#include "bookkeeping/posting/calculo_acumulados.h"

#include <QRandomGenerator>
#include <algorithm>
#include <map>
#include <tuple>

namespace modelo {

struct Conta {
    QString tipo;
    TotaisConta totais{};
};

struct Linha {
    qint64 id = 0;
    bool conNulo = false;
    LinhaMovimento m;
};

struct Resultado {
    std::map<QString, Conta> planos[3];
    std::vector<std::pair<int, QString>> abertas; // (chart 1..3, code) in opening order
    std::vector<std::pair<qint64, QStringList>> erros;
};

inline bool antes(const Linha &a, const Linha &b)
{
    return std::make_tuple(!a.conNulo, a.m.movCon.toUtf8(), a.id) < std::make_tuple(!b.conNulo, b.m.movCon.toUtf8(), b.id);
}

inline const QString &codigo(const LinhaMovimento &m, int p)
{
    return p == 0 ? m.movCon : p == 1 ? m.movAna : m.movCus;
}

// Posts one line onto the totals as they stand, as the engine does; its events, if any, are
// noted under its id.
inline void lancar(Resultado &r, const Linha &l, int maxIntermedias)
{
    QStringList ev;
    const LinhaMovimento &m = l.m;
    if (m.movCon.isEmpty() && m.movAna.isEmpty() && m.movCus.isEmpty())
        return;
    if (m.movMes < 0 || m.movMes > 15) {
        ev << (!m.movCon.isEmpty() ? m.movCon : !m.movAna.isEmpty() ? m.movAna : m.movCus)
                + QStringLiteral(" -> Período inválido");
        r.erros.push_back({l.id, ev});
        return;
    }
    for (int p = 0; p < 3; ++p) {
        const QString &k = codigo(m, p);
        if (k.isEmpty())
            continue;
        const DescritorPlano &d = descritorPlano(Plano(p + 1));
        auto &plano = r.planos[p];
        if (!plano.count(k)) {
            plano[k].tipo = QStringLiteral("M");
            r.abertas.push_back({p + 1, k});
            ev << k + d.textoAberta;
        }
        if (k.size() > 2 && !plano.count(k.left(2))) {
            plano[k.left(2)].tipo = QStringLiteral("R");
            r.abertas.push_back({p + 1, k.left(2)});
            ev << k.left(2) + d.textoAberta;
        }
        if (plano[k].tipo != QStringLiteral("M")) {
            ev << k + d.textoNaoMovimento;
            continue;
        }
        const int slot = m.movMes * 2 + (m.movDeb ? 0 : 1);
        plano[k].totais[slot] += m.movValor.unidades();
        // Every prefix the parent rule visits: the first N characters, then one less each time.
        for (int n = std::min<int>(k.size() - 1, maxIntermedias); n >= 1; --n) {
            auto it = plano.find(k.left(n));
            if (it != plano.end() && it->second.tipo != QStringLiteral("M"))
                it->second.totais[slot] += m.movValor.unidades();
        }
    }
    if (!ev.isEmpty())
        r.erros.push_back({l.id, ev});
}

// Rebuild from zero totals: `planos` holds the charts before the rebuild (totals ignored).
inline Resultado reconstruir(Resultado r, std::vector<Linha> linhas, int maxIntermedias)
{
    for (auto &plano : r.planos)
        for (auto &[c, conta] : plano)
            conta.totais = {};
    std::sort(linhas.begin(), linhas.end(), antes);
    for (const Linha &l : linhas)
        lancar(r, l, maxIntermedias);
    return r;
}

// Random charts and journals over a small alphabet, so that prefixes, missing accounts,
// kind "M" ancestors and 2-character prefixes collide often.
struct Gerador {
    QRandomGenerator rng;
    explicit Gerador(quint32 semente) : rng(semente) {}

    QString codigoAleatorio(QChar primeiro, int maxLen)
    {
        const int n = 1 + int(rng.bounded(maxLen));
        QString c(primeiro);
        for (int i = 1; i < n; ++i)
            c += QChar('1' + int(rng.bounded(3)));
        return c;
    }
    QString tipoAleatorio(int len)
    {
        static const char *tipos[] = {"C", "R", "I", "M", "M", "M", ""};
        if (len == 1 && rng.bounded(4) != 0) return QStringLiteral("C");
        if (len == 2 && rng.bounded(4) != 0) return QStringLiteral("R");
        return QString::fromLatin1(tipos[rng.bounded(7)]);
    }
    Resultado plano(int contasPorPlano)
    {
        static const QChar primeiros[3][2] = {{'2', '6'}, {'9', '9'}, {'0', '0'}};
        Resultado r;
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < contasPorPlano; ++i) {
                const QString c = codigoAleatorio(primeiros[p][rng.bounded(2)], 13);
                r.planos[p][c].tipo = tipoAleatorio(c.size());
            }
        return r;
    }
    std::vector<Linha> jornal(const Resultado &plano, int n)
    {
        static const QChar primeiros[3][2] = {{'2', '6'}, {'9', '9'}, {'0', '0'}};
        std::vector<Linha> ls;
        for (int i = 0; i < n; ++i) {
            Linha l;
            l.id = i + 1;
            for (int p = 0; p < 3; ++p) {
                QString c;
                const int escolha = int(rng.bounded(10));
                if (escolha < 6 && !plano.planos[p].empty()) {
                    auto it = plano.planos[p].begin();
                    std::advance(it, rng.bounded(int(plano.planos[p].size())));
                    c = it->first;
                } else if (escolha < 9) {
                    c = codigoAleatorio(primeiros[p][rng.bounded(2)], 15);
                }
                (p == 0 ? l.m.movCon : p == 1 ? l.m.movAna : l.m.movCus) = c;
            }
            l.conNulo = l.m.movCon.isEmpty() && rng.bounded(2) == 0;
            l.m.movMes = rng.bounded(40) == 0 ? (rng.bounded(2) ? -1 : 16) : int(rng.bounded(16));
            l.m.movDeb = rng.bounded(2) == 0;
            l.m.movValor = Montante::fromUnidades(qint64(rng.bounded(2000000)) - 100);
            ls.push_back(l);
        }
        return ls;
    }
};

// The charts as teste::BaseDados::estadoTodos lists them: accounts opened on the way carry
// the engine's description, the others "x".
inline QStringList estado(const modelo::Resultado &r, const modelo::Resultado &inicial, bool comDescricao = true)
{
    QStringList linhas;
    for (int p = 0; p < 3; ++p) {
        const Plano plano = Plano(p + 1);
        for (const auto &[codigo, conta] : r.planos[p]) {
            const bool nova = !inicial.planos[p].count(codigo);
            QString s = codigo + ' ' + conta.tipo;
            if (comDescricao)
                s += ' ' + (nova ? QStringLiteral("* ABERTO AUTOMATICAMENTE *") : QStringLiteral("x"));
            s += ':';
            for (int per = 0; per < NumPeriodos; ++per)
                for (bool deb : {true, false})
                    if (const qint64 v = conta.totais[size_t(indiceSlot(per, deb))])
                        s += QStringLiteral(" %1=%2").arg(nomeSlot(plano, deb, per)).arg(v);
            linhas << s;
        }
    }
    return linhas;
}

} // namespace modelo
