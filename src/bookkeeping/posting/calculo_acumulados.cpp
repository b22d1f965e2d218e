#include "bookkeeping/posting/calculo_acumulados.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

const QString kTipoMovimento = QStringLiteral("M");
const QString kTipoResumo = QStringLiteral("R");

void somar(qint64 &destino, qint64 valor)
{
    if (__builtin_add_overflow(destino, valor, &destino))
        throw std::overflow_error("Total acumulado fora dos limites");
}

void somar(TotaisConta &destino, const TotaisConta &valores)
{
    for (size_t i = 0; i < destino.size(); ++i)
        somar(destino[i], valores[i]);
}

const QString &codigoDoPlano(const LinhaMovimento &l, Plano p)
{
    switch (p) {
    case Plano::Analitico: return l.movAna;
    case Plano::CentroCusto: return l.movCus;
    case Plano::Geral: break;
    }
    return l.movCon;
}

} // namespace

struct CalculoAcumulados::Estado {
    QString codigo;
    QString tipo;               // kind before the rebuild, then the kind it ends with
    bool existe = false;        // in the chart before the rebuild
    bool prefixoFalta = false;  // longer than 2 characters and its 2-character prefix is missing
    bool directo = false;       // some line names it
    TotaisConta somas{};
    bool excesso = false;       // some sum left 64 bits: an error only if the sums are carried
    int primeiraDirecta = -1;   // first line naming it (tracked while missing)
    int primeiraPrefixo = -1;   // first line reaching it as a missing 2-character prefix
    bool aberta = false;
    bool abertaDirecta = false; // opened as a line's own account ("M"), not as a prefix ("R")
    int abertura = -1;
};

struct CalculoAcumulados::PorPlano {
    Plano plano;
    QHash<QString, int> indice;
    std::vector<Estado> estados;
    QHash<QString, TotaisConta> totais;

    int procurar(const QString &c) const { return indice.value(c, -1); }
    int obter(const QString &c)
    {
        int i = procurar(c);
        if (i < 0) {
            i = int(estados.size());
            Estado e;
            e.codigo = c;
            estados.push_back(std::move(e));
            indice.insert(c, i);
        }
        return i;
    }
    bool existeNoFim(int i) const { return i >= 0 && (estados[i].existe || estados[i].aberta); }
    bool prefixoFaltaInicial(const QString &c) const
    {
        if (c.size() <= 2)
            return false;
        const int i = procurar(c.left(2));
        return i < 0 || !estados[i].existe;
    }
};

CalculoAcumulados::CalculoAcumulados(int maxIntermedias)
    : maxIntermedias_(maxIntermedias)
{
    for (Plano p : TodosPlanos) {
        PorPlano pp;
        pp.plano = p;
        planos_.push_back(std::move(pp));
    }
}

CalculoAcumulados::~CalculoAcumulados() = default;
CalculoAcumulados::CalculoAcumulados(CalculoAcumulados &&) noexcept = default;
CalculoAcumulados &CalculoAcumulados::operator=(CalculoAcumulados &&) noexcept = default;

void CalculoAcumulados::definirPlano(Plano plano, const QList<Conta> &contas)
{
    PorPlano &pp = planos_[int(plano) - 1];
    for (const Conta &c : contas) {
        Estado &e = pp.estados[pp.obter(c.codigo)];
        e.existe = true;
        e.tipo = c.tipo;
    }
    for (Estado &e : pp.estados)
        e.prefixoFalta = pp.prefixoFaltaInicial(e.codigo);
}

int CalculoAcumulados::registarSuspeita(const LinhaJornal &l)
{
    suspeitas_.push_back(l);
    chavesCon_.push_back(l.linha.movCon.toUtf8());
    return int(suspeitas_.size()) - 1;
}

bool CalculoAcumulados::menor(int a, int b) const
{
    const LinhaJornal &x = suspeitas_[a];
    const LinhaJornal &y = suspeitas_[b];
    if (x.movConNulo != y.movConNulo)
        return x.movConNulo;
    const int c = chavesCon_[a].compare(chavesCon_[b]);
    if (c != 0)
        return c < 0;
    return x.movId < y.movId;
}

void CalculoAcumulados::tocar(PorPlano &pp, const QString &codigo, int slot, qint64 valor,
                              const LinhaJornal &l, int &suspeita)
{
    int i = pp.procurar(codigo);
    if (i < 0) {
        i = pp.obter(codigo);
        pp.estados[i].prefixoFalta = pp.prefixoFaltaInicial(codigo);
    }
    {
        Estado &e = pp.estados[i];
        e.directo = true;
        // Lines refused by their account's kind add nothing in the engine, so a sum out of
        // range here is not yet an error.
        if (__builtin_add_overflow(e.somas[slot], valor, &e.somas[slot]))
            e.excesso = true;
        if (e.existe && e.tipo == kTipoMovimento && !e.prefixoFalta)
            return;
    }
    if (suspeita < 0)
        suspeita = registarSuspeita(l);
    if (!pp.estados[i].existe) {
        int &p = pp.estados[i].primeiraDirecta;
        if (p < 0 || menor(suspeita, p))
            p = suspeita;
    }
    if (pp.estados[i].prefixoFalta) {
        const int ip = pp.obter(codigo.left(2));
        int &p = pp.estados[ip].primeiraPrefixo;
        if (p < 0 || menor(suspeita, p))
            p = suspeita;
    }
}

void CalculoAcumulados::acrescentar(const LinhaJornal &l)
{
    ++linhas_;
    const LinhaMovimento &m = l.linha;
    const bool algum = !m.movCon.isEmpty() || !m.movAna.isEmpty() || !m.movCus.isEmpty();
    if (!algum)
        return;
    if (!periodoValido(m.movMes)) {
        registarSuspeita(l);
        return;
    }
    const int slot = indiceSlot(m.movMes, m.movDeb);
    const qint64 valor = m.movValor.unidades();
    int suspeita = -1;
    for (PorPlano &pp : planos_) {
        const QString &c = codigoDoPlano(m, pp.plano);
        if (!c.isEmpty())
            tocar(pp, c, slot, valor, l, suspeita);
    }
}

void CalculoAcumulados::resolver(PorPlano &pp)
{
    // A missing code becomes a movement account when a line names it before any line reaches it
    // as a 2-character prefix, and a summary account otherwise.
    for (Estado &e : pp.estados) {
        if (e.existe || (e.primeiraDirecta < 0 && e.primeiraPrefixo < 0))
            continue;
        e.aberta = true;
        e.abertaDirecta = e.primeiraDirecta >= 0
            && (e.primeiraPrefixo < 0 || menor(e.primeiraDirecta, e.primeiraPrefixo));
        e.abertura = e.abertaDirecta ? e.primeiraDirecta : e.primeiraPrefixo;
        e.tipo = e.abertaDirecta ? kTipoMovimento : kTipoResumo;
    }
    // Kinds are final now, and every 2-character prefix a posting reaches was opened before
    // that posting, so the carry to the ancestors no longer depends on the order of the lines.
    for (const Estado &e : pp.estados) {
        if (!e.directo || e.tipo != kTipoMovimento)
            continue;
        if (e.excesso)
            throw std::overflow_error("Total acumulado fora dos limites");
        somar(pp.totais[e.codigo], e.somas);
        for (QString a = GetContaPai(e.codigo, maxIntermedias_); !a.isEmpty();
             a = GetContaPai(a, maxIntermedias_)) {
            const int ia = pp.procurar(a);
            if (pp.existeNoFim(ia) && pp.estados[ia].tipo != kTipoMovimento)
                somar(pp.totais[a], e.somas);
        }
    }
}

void CalculoAcumulados::concluir()
{
    for (PorPlano &pp : planos_)
        resolver(pp);

    std::vector<int> ordem(suspeitas_.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::sort(ordem.begin(), ordem.end(), [this](int a, int b) { return menor(a, b); });

    // Position of each suspect line in account order, to sort the openings.
    std::vector<int> posicao(suspeitas_.size());
    for (size_t k = 0; k < ordem.size(); ++k)
        posicao[ordem[k]] = int(k);
    struct Abertura { int pos; int plano; int passo; ContaAberta conta; };
    std::vector<Abertura> aberturas;
    for (const PorPlano &pp : planos_)
        for (const Estado &e : pp.estados)
            if (e.aberta)
                aberturas.push_back({posicao[e.abertura], int(pp.plano), e.abertaDirecta ? 0 : 1,
                                     {pp.plano, e.codigo, e.tipo}});
    std::sort(aberturas.begin(), aberturas.end(), [](const Abertura &a, const Abertura &b) {
        return std::tie(a.pos, a.plano, a.passo) < std::tie(b.pos, b.plano, b.passo);
    });
    abertas_.clear();
    for (const Abertura &a : aberturas)
        abertas_.push_back(a.conta);

    erros_.clear();
    for (int s : ordem) {
        const LinhaMovimento &m = suspeitas_[s].linha;
        QStringList eventos;
        if (!periodoValido(m.movMes)) {
            const QString &c = !m.movCon.isEmpty() ? m.movCon : !m.movAna.isEmpty() ? m.movAna : m.movCus;
            eventos << c + textoPeriodoInvalido();
        } else {
            for (const PorPlano &pp : planos_) {
                const QString &k = codigoDoPlano(m, pp.plano);
                if (k.isEmpty())
                    continue;
                const DescritorPlano &d = descritorPlano(pp.plano);
                const Estado &e = pp.estados[pp.procurar(k)];
                if (e.aberta && e.abertaDirecta && e.abertura == s)
                    eventos << k + d.textoAberta;
                if (k.size() > 2) {
                    const int ip = pp.procurar(k.left(2));
                    if (ip >= 0 && pp.estados[ip].aberta && !pp.estados[ip].abertaDirecta
                        && pp.estados[ip].abertura == s)
                        eventos << k.left(2) + d.textoAberta;
                }
                if (e.tipo != kTipoMovimento)
                    eventos << k + d.textoNaoMovimento;
            }
        }
        if (!eventos.isEmpty())
            erros_.push_back({suspeitas_[s].movId, m, eventos});
    }
}

QHash<QString, TotaisConta> CalculoAcumulados::totais(Plano plano) const
{
    return planos_[int(plano) - 1].totais;
}
