#include "interchange/saftfaturacao/divisaoxml.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace saftfaturacao {

namespace {

struct Seccao {
    const char *nome;
    const char *documento;
};
const Seccao Seccoes[] = {{"SalesInvoices", "Invoice"},
                          {"Payments", "Payment"},
                          {"MovementOfGoods", "StockMovement"},
                          {"WorkingDocuments", "WorkDocument"}};

bool Espaco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArrayView Local(QByteArrayView nome)
{
    const qsizetype doisPontos = nome.indexOf(':');
    return doisPontos < 0 ? nome : nome.sliced(doisPontos + 1);
}

// In windows that double from 4 KB: memmem may take in the whole of what it is given at each
// call (the address checker's does), and over a file of many short marks that read the rest of
// the file once per mark. The windows overlap by the needle less a byte, so none is missed.
qsizetype Achar(QByteArrayView b, qsizetype de, const char *agulha, size_t n)
{
    const auto tamanho = qsizetype(n);
    qsizetype janela = 4096;
    for (qsizetype i = std::max<qsizetype>(de, 0); b.size() - i >= tamanho; janela *= 2) {
        const qsizetype ate = std::min(b.size(), i + janela);
        if (const void *f = memmem(b.data() + i, size_t(ate - i), agulha, n))
            return static_cast<const char *>(f) - b.data();
        if (ate == b.size())
            break;
        i = ate - (tamanho - 1);
    }
    return -1;
}

// The first "<name" from `de` that is a whole name: what follows ends it.
qsizetype AcharEtiqueta(QByteArrayView b, qsizetype de, QByteArrayView etiqueta)
{
    for (;;) {
        const qsizetype k = Achar(b, de, etiqueta.data(), size_t(etiqueta.size()));
        if (k < 0)
            return -1;
        const qsizetype depois = k + etiqueta.size();
        if (depois >= b.size())
            return -1;
        const char c = b[depois];
        if (c == '>' || Espaco(c) || c == '/')
            return k;
        de = k + 1;
    }
}

// The last "</name" from `de` on that is a whole name.
qsizetype AcharUltimoFecho(QByteArrayView b, qsizetype de, QByteArrayView etiqueta)
{
    const char *p = b.data();
    qsizetype ate = b.size();
    while (ate > de) {
        const char *menor = static_cast<const char *>(memrchr(p + de, '<', size_t(ate - de)));
        if (!menor)
            return -1;
        const qsizetype k = menor - p;
        const qsizetype depois = k + etiqueta.size();
        if (depois < b.size() && b.sliced(k).startsWith(etiqueta) && (p[depois] == '>' || Espaco(p[depois])))
            return k;
        ate = k;
    }
    return -1;
}

// The tag as a start tag of a made-up piece: one line, printable ASCII only. Line ends and tabs
// between attributes become spaces; anything else (in a value too) makes it unusable.
bool Copiar(QByteArrayView etiqueta, QByteArray &destino)
{
    char aspa = 0;
    for (const char c : etiqueta) {
        const auto u = static_cast<unsigned char>(c);
        if (aspa) {
            if (u < 0x20 || u >= 0x7F)
                return false;
            if (c == aspa)
                aspa = 0;
        } else if (c == '"' || c == '\'') {
            aspa = c;
        } else if (Espaco(c)) {
            destino += ' ';
            continue;
        } else if (u < 0x20 || u >= 0x7F) {
            return false;
        }
        destino += c;
    }
    return true;
}

} // namespace

QList<CorridaXml> CorridasXml(QByteArrayView b, QByteArrayView alvoReservado, qsizetype maximoFora)
{
    QList<CorridaXml> corridas;
    const char *p = b.data();
    const qsizetype n = b.size();
    struct Aberto {
        qsizetype inicio, fim;   // the start tag
        QByteArrayView nome;
    };
    std::vector<Aberto> pilha;   // the three outer levels
    qsizetype profundidade = 0;
    qsizetype i = 0, dentro = 0;
    while (i < n) {
        if (i - dentro > maximoFora)
            return {};
        const char *menor = static_cast<const char *>(memchr(p + i, '<', size_t(n - i)));
        if (!menor)
            break;
        i = menor - p;
        if (i + 1 >= n)
            return {};
        const char c = p[i + 1];
        if (c == '?') {
            const qsizetype f = Achar(b, i + 2, "?>", 2);
            if (f < 0)
                return {};
            qsizetype a = i + 2;
            while (a < f && !Espaco(p[a]))
                ++a;
            if (QByteArrayView(p + i + 2, a - i - 2) == alvoReservado)
                return {};
            i = f + 2;
            continue;
        }
        if (c == '!') {
            qsizetype f = -1;
            if (b.sliced(i).startsWith("<!--"))
                f = Achar(b, i + 4, "-->", 3);
            else if (b.sliced(i).startsWith("<![CDATA["))
                f = Achar(b, i + 9, "]]>", 3);
            if (f < 0)
                return {};
            i = f + 3;
            continue;
        }
        if (c == '/') {
            const char *f = static_cast<const char *>(memchr(p + i, '>', size_t(n - i)));
            if (!f || --profundidade < 0)
                return {};
            if (qsizetype(pilha.size()) > profundidade)
                pilha.resize(size_t(profundidade));
            i = f - p + 1;
            continue;
        }
        // A start tag: its end is the first ">" outside the quoted values.
        qsizetype f = i + 1;
        char aspa = 0;
        for (; f < n; ++f) {
            if (aspa) {
                if (p[f] == aspa)
                    aspa = 0;
            } else if (p[f] == '"' || p[f] == '\'') {
                aspa = p[f];
            } else if (p[f] == '>') {
                break;
            }
        }
        if (f >= n)
            return {};
        qsizetype fimNome = i + 1;
        while (fimNome < f && !Espaco(p[fimNome]) && p[fimNome] != '/')
            ++fimNome;
        const QByteArrayView nome(p + i + 1, fimNome - i - 1);
        const bool vazio = p[f - 1] == '/';
        if (profundidade == 3 && pilha.size() == 3 && Local(pilha[0].nome) == "AuditFile"
            && Local(pilha[1].nome) == "SourceDocuments") {
            for (const Seccao &s : Seccoes) {
                if (Local(pilha[2].nome) != s.nome || Local(nome) != s.documento)
                    continue;
                CorridaXml r;
                r.inicio = i;
                for (const Aberto &a : pilha)
                    if (!Copiar(b.sliced(a.inicio, a.fim - a.inicio), r.abrir))
                        return corridas;
                for (auto a = pilha.rbegin(); a != pilha.rend(); ++a)
                    r.fechar += "</" + a->nome.toByteArray() + '>';
                r.documento = '<' + nome.toByteArray();
                // The section's last end tag: one section of each kind is the rule, and another
                // inside the run makes a piece that does not read.
                r.fim = AcharUltimoFecho(b, i, QByteArray("</" + pilha[2].nome.toByteArray()));
                if (r.fim < 0)
                    return corridas;
                i = r.fim;
                dentro += r.fim - r.inicio;
                corridas << r;
                break;
            }
            if (i != menor - p)
                continue;
        }
        if (!vazio) {
            if (profundidade < 3)
                pilha.push_back(Aberto{i, f + 1, nome});
            ++profundidade;
        }
        i = f + 1;
    }
    return corridas;
}

QList<qsizetype> CortesDaCorrida(QByteArrayView bytes, const CorridaXml &corrida, qsizetype tamanho)
{
    QList<qsizetype> cortes{corrida.inicio};
    const QByteArrayView corpo = bytes.first(corrida.fim);
    for (qsizetype de = corrida.inicio + qMax<qsizetype>(tamanho, 1); de < corrida.fim;) {
        const qsizetype k = AcharEtiqueta(corpo, de, corrida.documento);
        if (k < 0)
            break;
        cortes << k;
        de = k + qMax<qsizetype>(tamanho, 1);
    }
    return cortes;
}

qsizetype ContarLinhas(const char *p, qsizetype n)
{
    qsizetype linhas = 0, i = 0;
#if defined(__SSE2__)
    // Each byte lane counts down by one per line end, for up to 255 blocks; their sum then goes
    // to the total.
    const __m128i fim = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i conta = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            conta = _mm_sub_epi8(conta, _mm_cmpeq_epi8(b, fim));
        }
        const __m128i soma = _mm_sad_epu8(conta, _mm_setzero_si128());
        linhas += _mm_cvtsi128_si32(soma) + _mm_extract_epi16(soma, 4);
    }
#endif
    for (; i < n; ++i)
        linhas += p[i] == '\n';
    return linhas;
}

} // namespace saftfaturacao
