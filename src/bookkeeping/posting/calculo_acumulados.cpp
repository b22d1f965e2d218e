#include "bookkeeping/posting/calculo_acumulados.h"

#include "core/app/tipoconta.h"
#include "platform/sys/espalhamento.h"
#include "platform/sys/montante.h"

#include <QtNumeric>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

const QString kTipoMovimento = TipoConta(TipoConta::Movimento).texto();
const QString kTipoResumo = TipoConta(TipoConta::Resumo).texto();

// Totals are added as money, whose arithmetic raises a std::range_error past 64 bits.
void somar(qint64 &destino, qint64 valor)
{
    destino = (Montante::fromUnidades(destino) + Montante::fromUnidades(valor)).unidades();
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

// Codes come from the company's own files: no seed is needed (see espalhamento.h).
size_t espalhar(QStringView c)
{
    return espalhamento::texto(c);
}

} // namespace

struct CalculoAcumulados::Estado {
    QString codigo;
    QString tipo;               // kind before the rebuild, then the kind it ends with
    bool existe = false;        // in the chart before the rebuild
    bool prefixoFalta = false;  // longer than 2 characters and its 2-character prefix is missing
    int primeiraDirecta = -1;   // first line naming it (tracked while missing)
    int primeiraPrefixo = -1;   // first line reaching it as a missing 2-character prefix
    bool aberta = false;
    bool abertaDirecta = false; // opened as a line's own account ("M"), not as a prefix ("R")
    int abertura = -1;
};

// What every line reads and writes of its account, apart from the rest so that it stays in cache.
struct CalculoAcumulados::Marca {
    bool simples = false;  // an existing movement account whose prefix exists: no event possible
    bool directo = false;  // some line names it
    bool excesso = false;  // some sum left 64 bits: an error only if the sums are carried
};

struct CalculoAcumulados::PorPlano {
    Plano plano;
    // By state number:
    std::vector<Estado> estados;
    std::vector<Marca> marcas;
    std::vector<TotaisConta> somas;  // what the lines naming it add
    std::vector<TotaisConta> totais; // with what its descendants carry up, after resolver()
    std::vector<bool> recebe;        // totais[i] was written to
    // Open addressing from codes to state numbers. A place holds the first units of its code, so
    // that a look-up reads one place and no state (but for codes longer than those units).
    static constexpr qsizetype kUnidadesNoLugar = 13;
    struct Lugar {
        qint32 numero = -1;  // < 0: free
        quint16 tamanho = 0; // capped: past kUnidadesNoLugar units the code itself decides
        char16_t inicio[kUnidadesNoLugar] = {};
    };
    std::vector<Lugar> lugares;

    static quint16 tamanhoNoLugar(QStringView c) { return quint16(std::min<qsizetype>(c.size(), 0xFFFF)); }
    int procurar(QStringView c, size_t h) const
    {
        if (lugares.empty())
            return -1;
        const size_t mascara = lugares.size() - 1;
        const quint16 tamanho = tamanhoNoLugar(c);
        const size_t bytes = sizeof(char16_t) * size_t(std::min(c.size(), kUnidadesNoLugar));
        for (size_t k = h & mascara;; k = (k + 1) & mascara) {
            const Lugar &l = lugares[k];
            if (l.numero < 0)
                return -1;
            if (l.tamanho == tamanho && (bytes == 0 || std::memcmp(l.inicio, c.utf16(), bytes) == 0)
                && (c.size() <= kUnidadesNoLugar || QStringView(estados[size_t(l.numero)].codigo) == c))
                return l.numero;
        }
    }
    int procurar(QStringView c) const { return procurar(c, espalhar(c)); }

    // The same codes by their UTF-8 bytes, in front of the table above: a code read from the
    // journal is turned into text only the first time. Several byte strings may lead to one
    // state (malformed UTF-8 reads as U+FFFD).
    static constexpr qsizetype kBytesNoLugar = 22;
    struct LugarBytes {
        qint32 numero = -1; // < 0: free
        qint32 longo = -1;  // index in bytesLongos when longer than kBytesNoLugar
        quint16 tamanho = 0;
        char inicio[kBytesNoLugar] = {};
    };
    std::vector<LugarBytes> lugaresBytes;
    std::vector<QByteArray> bytesLongos;
    size_t ocupadosBytes = 0;
    qsizetype ultimoLugar = -1; // the place of the code of the chart's last line

    static size_t espalharBytes(QByteArrayView b) { return espalhamento::bytes(b); }
    static bool mesmo(const LugarBytes &l, const std::vector<QByteArray> &longos, QByteArrayView b)
    {
        if (l.tamanho != quint16(std::min<qsizetype>(b.size(), 0xFFFF)))
            return false;
        if (b.size() > kBytesNoLugar)
            return QByteArrayView(longos[size_t(l.longo)]) == b;
        return b.empty() || std::memcmp(l.inicio, b.data(), size_t(b.size())) == 0;
    }
    QByteArrayView chaveBytes(const LugarBytes &l) const
    {
        return l.longo >= 0 ? QByteArrayView(bytesLongos[size_t(l.longo)]) : QByteArrayView(l.inicio, l.tamanho);
    }
    size_t lugarLivre(std::vector<LugarBytes> &tabela, QByteArrayView b) const
    {
        const size_t mascara = tabela.size() - 1;
        size_t k = espalharBytes(b) & mascara;
        while (tabela[k].numero >= 0)
            k = (k + 1) & mascara;
        return k;
    }
    int estadoDeBytes(QByteArrayView b)
    {
        if (ultimoLugar >= 0 && mesmo(lugaresBytes[size_t(ultimoLugar)], bytesLongos, b))
            return lugaresBytes[size_t(ultimoLugar)].numero;
        if (!lugaresBytes.empty()) {
            const size_t mascara = lugaresBytes.size() - 1;
            for (size_t k = espalharBytes(b) & mascara; lugaresBytes[k].numero >= 0; k = (k + 1) & mascara)
                if (mesmo(lugaresBytes[k], bytesLongos, b)) {
                    ultimoLugar = qsizetype(k);
                    return lugaresBytes[k].numero;
                }
        }
        const int i = estadoDe(QString::fromUtf8(b));
        if ((ocupadosBytes + 1) * 2 > lugaresBytes.size()) {
            std::vector<LugarBytes> nova(std::max<size_t>(64, lugaresBytes.size() * 2));
            for (const LugarBytes &l : lugaresBytes)
                if (l.numero >= 0)
                    nova[lugarLivre(nova, chaveBytes(l))] = l;
            lugaresBytes.swap(nova);
        }
        const size_t k = lugarLivre(lugaresBytes, b);
        LugarBytes &l = lugaresBytes[k];
        l.numero = i;
        l.tamanho = quint16(std::min<qsizetype>(b.size(), 0xFFFF));
        if (b.size() > kBytesNoLugar) {
            l.longo = qint32(bytesLongos.size());
            bytesLongos.emplace_back(b.toByteArray());
        } else if (!b.empty()) {
            std::memcpy(l.inicio, b.data(), size_t(b.size()));
        }
        ++ocupadosBytes;
        ultimoLugar = qsizetype(k);
        return i;
    }
    void arrumar(int numero)
    {
        const QString &c = estados[size_t(numero)].codigo;
        const size_t mascara = lugares.size() - 1;
        size_t k = espalhar(c) & mascara;
        while (lugares[k].numero >= 0)
            k = (k + 1) & mascara;
        Lugar &l = lugares[k];
        l.numero = numero;
        l.tamanho = tamanhoNoLugar(c);
        std::copy_n(c.utf16(), std::min(c.size(), kUnidadesNoLugar), l.inicio);
    }
    int criar(const QString &c)
    {
        const int i = int(estados.size());
        Estado e;
        e.codigo = c;
        estados.push_back(std::move(e));
        marcas.emplace_back();
        somas.emplace_back();
        if (estados.size() * 2 > lugares.size()) {
            // Half full at most, so that probes stay short.
            lugares.assign(std::max<size_t>(64, lugares.size() * 2), Lugar{});
            for (int j = 0; j < i; ++j)
                arrumar(j);
        }
        arrumar(i);
        return i;
    }
    int obter(const QString &c)
    {
        const int i = procurar(c);
        return i >= 0 ? i : criar(c);
    }
    // The state of a code a line names.
    int estadoDe(const QString &c)
    {
        int i = procurar(c);
        if (i < 0) {
            i = criar(c);
            estados[size_t(i)].prefixoFalta = prefixoFaltaInicial(c);
        }
        return i;
    }
    bool existeNoFim(int i) const { return i >= 0 && (estados[i].existe || estados[i].aberta); }
    bool prefixoFaltaInicial(const QString &c) const
    {
        if (c.size() <= 2)
            return false;
        const int i = procurar(QStringView(c).left(2));
        return i < 0 || !estados[i].existe;
    }
    void acumular(int i, const TotaisConta &valores)
    {
        recebe[size_t(i)] = true;
        somar(totais[size_t(i)], valores);
    }
};

CalculoAcumulados::CalculoAcumulados(int maxIntermedias, Ordem ordem)
    : maxIntermedias_(maxIntermedias), ordem_(ordem)
{
    for (Plano p : TodosPlanos) {
        PorPlano pp;
        pp.plano = p;
        planos_.push_back(std::move(pp));
    }
}

CalculoAcumulados::~CalculoAcumulados() = default;
CalculoAcumulados::CalculoAcumulados(const CalculoAcumulados &) = default;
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
    for (size_t i = 0; i < pp.estados.size(); ++i) {
        Estado &e = pp.estados[i];
        e.prefixoFalta = pp.prefixoFaltaInicial(e.codigo);
        pp.marcas[i].simples = e.existe && ContaMovimento(e.tipo) && !e.prefixoFalta;
    }
}

int CalculoAcumulados::registarSuspeita(const LinhaJornal &l)
{
    suspeitas_.push_back(l);
    if (ordem_ == Ordem::PorConta)
        chavesCon_.push_back(l.linha.movCon.toUtf8());
    return int(suspeitas_.size()) - 1;
}

bool CalculoAcumulados::menor(int a, int b) const
{
    const LinhaJornal &x = suspeitas_[a];
    const LinhaJornal &y = suspeitas_[b];
    if (ordem_ == Ordem::PorConta) {
        if (x.movConNulo != y.movConNulo)
            return x.movConNulo;
        const int c = chavesCon_[a].compare(chavesCon_[b]);
        if (c != 0)
            return c < 0;
    }
    return x.movId < y.movId;
}

namespace {

LinhaJornal linhaDe(const LinhaJornalBruta &b)
{
    LinhaJornal l;
    l.movId = b.movId;
    l.movConNulo = b.movConNulo;
    l.linha.movCon = QString::fromUtf8(b.movCon);
    l.linha.movAna = QString::fromUtf8(b.movAna);
    l.linha.movCus = QString::fromUtf8(b.movCus);
    l.linha.movMes = b.movMes;
    l.linha.movDeb = b.movDeb;
    l.linha.movValor = Montante::fromUnidades(b.movValor);
    return l;
}

} // namespace

void CalculoAcumulados::tocar(PorPlano &pp, int i, int slot, qint64 valor, const LinhaJornal *l,
                              const LinhaJornalBruta *b, int &suspeita)
{
    {
        Marca &m = pp.marcas[size_t(i)];
        m.directo = true;
        // Lines refused by their account's kind add nothing in the engine, so a sum out of
        // range here is not yet an error.
        try {
            somar(pp.somas[size_t(i)][size_t(slot)], valor);
        } catch (const std::range_error &) {
            m.excesso = true;
        }
        if (m.simples)
            return;
    }
    if (suspeita < 0)
        suspeita = registarSuspeita(l ? *l : linhaDe(*b));
    if (!pp.estados[i].existe) {
        int &p = pp.estados[i].primeiraDirecta;
        if (p < 0 || menor(suspeita, p))
            p = suspeita;
    }
    if (pp.estados[i].prefixoFalta) {
        const int ip = pp.obter(pp.estados[i].codigo.left(2));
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
    contarMontante(valor);
    int suspeita = -1;
    for (PorPlano &pp : planos_) {
        const QString &c = codigoDoPlano(m, pp.plano);
        if (!c.isEmpty())
            tocar(pp, pp.estadoDe(c), slot, valor, &l, nullptr, suspeita);
    }
}

void CalculoAcumulados::acrescentar(const LinhaJornalBruta &b)
{
    ++linhas_;
    if (b.movCon.empty() && b.movAna.empty() && b.movCus.empty())
        return;
    if (!periodoValido(b.movMes)) {
        registarSuspeita(linhaDe(b));
        return;
    }
    const int slot = indiceSlot(b.movMes, b.movDeb);
    contarMontante(b.movValor);
    int suspeita = -1;
    const QByteArrayView codigos[] = {b.movCon, b.movAna, b.movCus};
    for (size_t p = 0; p < planos_.size(); ++p)
        if (!codigos[p].empty())
            tocar(planos_[p], planos_[p].estadoDeBytes(codigos[p]), slot, b.movValor, nullptr, &b, suspeita);
}

void CalculoAcumulados::contarMontante(qint64 valor)
{
    const quint64 a = valor < 0 ? quint64(0) - quint64(valor) : quint64(valor);
    if (qAddOverflow(somaAbsoluta_, a, &somaAbsoluta_))
        somaAbsoluta_ = std::numeric_limits<quint64>::max();
}

bool CalculoAcumulados::juntar(CalculoAcumulados &&outra)
{
    quint64 soma = 0;
    if (qAddOverflow(somaAbsoluta_, outra.somaAbsoluta_, &soma) || soma > quint64(std::numeric_limits<qint64>::max()))
        return false;
    somaAbsoluta_ = soma;
    linhas_ += outra.linhas_;
    const int base = int(suspeitas_.size());
    std::move(outra.suspeitas_.begin(), outra.suspeitas_.end(), std::back_inserter(suspeitas_));
    std::move(outra.chavesCon_.begin(), outra.chavesCon_.end(), std::back_inserter(chavesCon_));
    const auto primeira = [&](int &destino, int origem) {
        if (origem < 0)
            return;
        origem += base;
        if (destino < 0 || menor(origem, destino))
            destino = origem;
    };
    for (size_t p = 0; p < planos_.size(); ++p) {
        PorPlano &pp = planos_[p];
        const PorPlano &op = outra.planos_[p];
        for (size_t j = 0; j < op.estados.size(); ++j) {
            const Estado &e = op.estados[j];
            const Marca &m = op.marcas[j];
            if (!m.directo && e.primeiraDirecta < 0 && e.primeiraPrefixo < 0)
                continue; // no line of the other part reached it
            const int i = pp.estadoDe(e.codigo);
            Marca &mi = pp.marcas[size_t(i)];
            mi.directo = mi.directo || m.directo;
            mi.excesso = mi.excesso || m.excesso;
            try {
                somar(pp.somas[size_t(i)], op.somas[j]);
            } catch (const std::range_error &) {
                mi.excesso = true;
            }
            primeira(pp.estados[size_t(i)].primeiraDirecta, e.primeiraDirecta);
            primeira(pp.estados[size_t(i)].primeiraPrefixo, e.primeiraPrefixo);
        }
    }
    return true;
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
    pp.totais.assign(pp.estados.size(), TotaisConta{});
    pp.recebe.assign(pp.estados.size(), false);
    for (size_t i = 0; i < pp.estados.size(); ++i) {
        const Estado &e = pp.estados[i];
        if (!pp.marcas[i].directo || !ContaMovimento(e.tipo))
            continue;
        if (pp.marcas[i].excesso)
            throw std::range_error("Total acumulado fora dos limites");
        pp.acumular(int(i), pp.somas[i]);
        for (QString a = GetContaPai(e.codigo, maxIntermedias_); !a.isEmpty();
             a = GetContaPai(a, maxIntermedias_)) {
            const int ia = pp.procurar(a);
            if (pp.existeNoFim(ia) && !ContaMovimento(pp.estados[ia].tipo))
                pp.acumular(ia, pp.somas[i]);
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
                                     {pp.plano, e.codigo, e.tipo, suspeitas_[size_t(e.abertura)].movId}});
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
                if (!ContaMovimento(e.tipo))
                    eventos << k + d.textoNaoMovimento;
            }
        }
        if (!eventos.isEmpty())
            erros_.push_back({suspeitas_[s].movId, m, eventos});
    }
}

QHash<QString, TotaisConta> CalculoAcumulados::totais(Plano plano) const
{
    const PorPlano &pp = planos_[int(plano) - 1];
    QHash<QString, TotaisConta> r;
    for (size_t i = 0; i < pp.recebe.size(); ++i)
        if (pp.recebe[i])
            r.insert(pp.estados[i].codigo, pp.totais[i]);
    return r;
}
