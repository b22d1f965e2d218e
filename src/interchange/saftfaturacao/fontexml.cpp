#include "interchange/saftfaturacao/fontexml.h"

#include "platform/sys/codepage.h"
#include "platform/sys/progresso.h"

#include <QIODevice>
#include <QRegularExpression>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace saftfaturacao {

namespace {

constexpr qint64 TamanhoBloco = 256 * 1024;
// What may stand before the root element: a declaration and a comment or two take a few hundred
// bytes; the output holds all of it until the root element shows.
constexpr qsizetype LimitePrologo = 16 * 1024 * 1024;
const char Substituto[] = "\xEF\xBF\xBD";   // U+FFFD

// The single-byte pages a SAF-T file is met in, by the names declarations give them. Files that
// declare ISO-8859-1 often carry Windows-1252 bytes (the euro sign as 0x80): read them as such.
const char *PaginaDeCodigo(const QString &nome)
{
    const QString n = nome.toUpper().remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    if (n == QLatin1String("WINDOWS1252") || n == QLatin1String("CP1252") || n == QLatin1String("XCP1252")
        || n == QLatin1String("ISO88591") || n == QLatin1String("LATIN1") || n == QLatin1String("ISOIR100")
        || n == QLatin1String("L1"))
        return "WINDOWS-1252";
    if (n == QLatin1String("ISO885915") || n == QLatin1String("LATIN9") || n == QLatin1String("LATIN0"))
        return "ISO-8859-15";
    if (n == QLatin1String("CP850") || n == QLatin1String("IBM850"))
        return "CP850";
    if (n == QLatin1String("CP860") || n == QLatin1String("IBM860"))
        return "CP860";
    return nullptr;
}

bool Utf8(const QString &nome)
{
    const QString n = nome.toUpper().remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    return n == QLatin1String("UTF8") || n == QLatin1String("USASCII") || n == QLatin1String("ASCII");
}

bool ControloProibido(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Each byte of a page in UTF-8, empty for a byte that is no character; made once per page, as
// the pieces of one file read at the same time all ask for it.
const std::array<std::string, 256> &TabelaDaPagina(const char *pagina)
{
    static std::mutex m;
    static std::map<std::string, std::array<std::string, 256>> tabelas;
    std::lock_guard<std::mutex> l(m);
    auto [t, nova] = tabelas.try_emplace(pagina);
    if (nova) {
        const codepage::Tabela caracteres(pagina);
        for (int b = 0; b < 256; ++b) {
            if (b < 0x80) {
                t->second[b] = ControloProibido(uchar(b)) ? std::string() : std::string(1, char(b));
                continue;
            }
            const char16_t c = caracteres[uchar(b)];
            t->second[b] = c != QChar::ReplacementCharacter ? QString(QChar(c)).toUtf8().toStdString() : std::string();
        }
    }
    return t->second;
}

} // namespace

FonteXml::FonteXml(QIODevice &dispositivo, qint64 tamanho, Progresso *progresso, const QString &nome)
    : dispositivo_(&dispositivo), tamanho_(tamanho), progresso_(progresso), nome_(nome)
{
    if (progresso_)
        progresso_->iniciar(QStringLiteral("A ler o ficheiro"), qMax<qint64>(tamanho_, 1));
}

FonteXml::FonteXml(QByteArrayView bytes, const QString &nome)
    : memoria_(bytes), tamanho_(bytes.size()), nome_(nome)
{
}

QByteArray FonteXml::lerEntrada(qint64 n)
{
    if (dispositivo_)
        return dispositivo_->read(n);
    // The lines jump where the bytes before a jump are all converted.
    while (saltosDados_ < saltos_.size() && saltos_[saltosDados_].first <= lidosMemoria_)
        linha_ += saltos_[saltosDados_++].second;
    qsizetype k = qMin<qsizetype>(n, memoria_.size() - lidosMemoria_);
    if (saltosDados_ < saltos_.size())
        k = qMin(k, saltos_[saltosDados_].first - lidosMemoria_);
    const QByteArray r = QByteArray::fromRawData(memoria_.data() + lidosMemoria_, k);
    lidosMemoria_ += k;
    return r;
}

FonteXml::~FonteXml()
{
    if (progresso_)
        progresso_->terminar();
}

QStringList FonteXml::notasDasLinhas(const QList<int> &linhas, int outras)
{
    QStringList r;
    for (int l : linhas)
        r << QStringLiteral("Linha %1: caracteres inválidos no ficheiro, lidos como \"\uFFFD\".").arg(l);
    if (outras)
        r << QStringLiteral("… e mais %1 linhas com caracteres inválidos.").arg(outras);
    return r;
}

QStringList FonteXml::notas() const
{
    return notasDasLinhas(linhasSubstituidas_, outrasLinhasSubstituidas_);
}

void FonteXml::substituir()
{
    saida_.append(Substituto, 3);
    if (linha_ != ultimaLinhaNotada_) {
        ultimaLinhaNotada_ = linha_;
        if (todasAsLinhas_ || linhasSubstituidas_.size() < MaximoLinhasNotadas)
            linhasSubstituidas_ << linha_;
        else
            ++outrasLinhasSubstituidas_;
    }
}

void FonteXml::juntar(const char *p, qint64 n)
{
    saida_.append(p, n);
}

QString FonteXml::codificacaoDeclarada(const QByteArray &inicio, qsizetype *saltar)
{
    qsizetype s = 0;
    QString nome;
    if (inicio.startsWith("\xEF\xBB\xBF")) {
        s = 3;
        nome = QStringLiteral("UTF-8");
    } else if (inicio.startsWith("\xFF\xFE") || inicio.startsWith("\xFE\xFF")) {
        s = 2;
        nome = inicio.startsWith("\xFF\xFE") ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
    } else if (inicio.startsWith(QByteArray("<\0?\0", 4))) {
        nome = QStringLiteral("UTF-16LE");
    } else if (inicio.startsWith(QByteArray("\0<\0?", 4))) {
        nome = QStringLiteral("UTF-16BE");
    } else if (inicio.startsWith("<?xml")) {
        const qsizetype fim = inicio.indexOf("?>");
        const QString declaracao = QString::fromLatin1(inicio.left(fim < 0 ? inicio.size() : fim));
        static const QRegularExpression re(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
        const QRegularExpressionMatch m = re.match(declaracao);
        nome = m.hasMatch() ? m.captured(2).trimmed() : QStringLiteral("UTF-8");
        // bytes that spell "<?xml" are no UTF-16, whatever the declaration says
        if (nome.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive) || nome.compare(QLatin1String("UTF16"), Qt::CaseInsensitive) == 0)
            nome = QStringLiteral("UTF-8");
    } else {
        nome = QStringLiteral("UTF-8");
    }
    if (saltar)
        *saltar = s;
    return nome;
}

// Decides the encoding from the first bytes: a byte-order mark, else the declaration's
// encoding, else UTF-8. Returns false (with the refusal) for an encoding it cannot read.
bool FonteXml::preparar()
{
    preparado_ = true;
    if (!codificacaoImposta_.isEmpty())
        return configurar(codificacaoImposta_);
    qsizetype saltar = 0;
    const QString nome = codificacaoDeclarada(
        dispositivo_ ? dispositivo_->peek(4096) : QByteArray::fromRawData(memoria_.data(), qMin<qsizetype>(memoria_.size(), 4096)),
        &saltar);
    if (!configurar(nome))
        return false;
    if (saltar) {
        const QByteArray bom = lerEntrada(saltar);
        hash_.juntar(bom);
        lidos_ += bom.size();
    }
    return true;
}

bool FonteXml::configurar(const QString &nome)
{
    if (nome.startsWith(QLatin1String("UTF-16"))) {
        tipo_ = Tipo::Utf16;
        utf16_ = std::make_unique<QStringDecoder>(nome.endsWith(QLatin1String("LE")) ? QStringDecoder::Utf16LE
                                                                                    : QStringDecoder::Utf16BE);
        codificacao_ = nome;
    } else if (Utf8(nome)) {
        tipo_ = Tipo::Utf8;
        codificacao_ = QStringLiteral("UTF-8");
    } else if (const char *pagina = PaginaDeCodigo(nome)) {
        tipo_ = Tipo::Tabela;
        codificacao_ = QString::fromLatin1(pagina);
        tabela_ = &TabelaDaPagina(pagina);
    } else {
        recusa_ = QStringLiteral("O ficheiro está escrito na codificação \"%1\", que não é suportada "
                                 "(UTF-8, UTF-16, Windows-1252, ISO-8859-1 ou ISO-8859-15).")
                      .arg(nome);
        return false;
    }
    return true;
}

// Plain ASCII runs go across at once; returns where the run stops.
qint64 FonteXml::copiarAscii(const char *p, qint64 i, qint64 n)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    qint64 j = i;
    for (;;) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while each is plain ASCII, a tab or a line end: the file's lines
        // are short, and stopping at every line end took most of the copy.
        while (j + 16 <= n) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + j));
            // Signed, the bytes at 0x80 or above are below 0x20 too.
            const __m128i fora = _mm_cmplt_epi8(b, _mm_set1_epi8(0x20));
            const __m128i fimDeLinha = _mm_cmpeq_epi8(b, _mm_set1_epi8('\n'));
            const __m128i permitidos = _mm_or_si128(
                fimDeLinha, _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\t'))));
            if (_mm_movemask_epi8(_mm_andnot_si128(permitidos, fora)) != 0)
                break;
            linha_ += __builtin_popcount(unsigned(_mm_movemask_epi8(fimDeLinha)));
            j += 16;
        }
#endif
        // Eight bytes at a time while none is at 0x80 or above, or below 0x20 (where the line
        // ends and the forbidden controls are).
        while (j + 8 <= n) {
            uint64_t w;
            memcpy(&w, u + j, 8);
            if ((w | ((w - 0x2020202020202020ull) & ~w)) & 0x8080808080808080ull)
                break;
            j += 8;
        }
        if (j >= n || u[j] >= 0x80 || ControloProibido(u[j]))
            break;
        if (u[j] == '\n')
            ++linha_;
        ++j;
    }
    if (j > i)
        juntar(p + i, j - i);
    return j;
}

void FonteXml::converterTabela(const char *p, qint64 n)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    qint64 i = 0;
    while (i < n) {
        const qint64 j = copiarAscii(p, i, n);
        if (j >= n)
            break;
        const std::string &c = (*tabela_)[u[j]];
        if (c.empty())
            substituir();
        else
            juntar(c.data(), qint64(c.size()));
        i = j + 1;
    }
}

void FonteXml::converterUtf8(const char *p, qint64 n, bool fim)
{
    QByteArray junto;
    if (!pendente_.isEmpty()) {
        junto = pendente_ + QByteArray(p, n);
        pendente_.clear();
        p = junto.constData();
        n = junto.size();
    }
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    qint64 i = 0;
    while (i < n) {
        i = copiarAscii(p, i, n);
        if (i >= n)
            break;
        const unsigned char c = u[i];
        if (c < 0x80) {   // a control character XML does not allow
            substituir();
            ++i;
            continue;
        }
        int comprimento = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            comprimento = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            comprimento = 3;
            if (c == 0xE0)
                min2 = 0xA0;
            else if (c == 0xED)
                max2 = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            comprimento = 4;
            if (c == 0xF0)
                min2 = 0x90;
            else if (c == 0xF4)
                max2 = 0x8F;
        }
        if (!comprimento) {
            substituir();
            ++i;
            continue;
        }
        // how many bytes of the sequence are good
        int bons = 1;
        while (bons < comprimento && i + bons < n) {
            const unsigned char d = u[i + bons];
            const bool ok = bons == 1 ? (d >= min2 && d <= max2) : (d >= 0x80 && d <= 0xBF);
            if (!ok)
                break;
            ++bons;
        }
        if (bons == comprimento) {
            // U+FFFE and U+FFFF are no XML characters
            if (comprimento == 3 && c == 0xEF && u[i + 1] == 0xBF && (u[i + 2] == 0xBE || u[i + 2] == 0xBF))
                substituir();
            else
                juntar(p + i, comprimento);
            i += comprimento;
        } else if (i + bons >= n && !fim) {
            pendente_ = QByteArray(p + i, n - i);
            return;
        } else {
            substituir();
            i += bons;
        }
    }
}

void FonteXml::converterUtf16(const char *p, qint64 n, bool fim)
{
    QString s = utf16_->decode(QByteArrayView(p, n));
    if (fim && utf16_->hasError() && s.isEmpty())
        s = QString(QChar::ReplacementCharacter);
    const QByteArray b = s.toUtf8();
    // Lines and replaced characters are counted on the decoded text.
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData());
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const bool substituto = i + 2 < b.size() && u[i] == 0xEF && u[i + 1] == 0xBF && u[i + 2] == 0xBD;
        if (u[i] == '\n') {
            ++linha_;
        } else if (substituto || ControloProibido(u[i])) {
            juntar(b.constData() + inicio, i - inicio);
            substituir();
            if (substituto)
                i += 2;
            inicio = i + 1;
        }
    }
    juntar(b.constData() + inicio, b.size() - inicio);
}

void FonteXml::converter(const char *p, qint64 n, bool fim)
{
    const qsizetype antes = saida_.size();
    switch (tipo_) {
    case Tipo::Utf8: converterUtf8(p, n, fim); break;
    case Tipo::Tabela: converterTabela(p, n); break;
    case Tipo::Utf16: converterUtf16(p, n, fim); break;
    }
    if (limiteTexto_ > 0 && !textoCortado_) {
        const qint64 cabe = limiteTexto_ - qint64(texto_.size());
        const qint64 novo = saida_.size() - antes;
        texto_.append(saida_.constData() + antes, size_t(qMin(cabe, novo)));
        if (novo > cabe)
            textoCortado_ = true;
    }
}

// Reads one more block of the file into the output; false at its end.
bool FonteXml::encher()
{
    if (fimDaEntrada_)
        return false;
    const QByteArray bloco = lerEntrada(TamanhoBloco);
    if (bloco.isEmpty()) {
        fimDaEntrada_ = true;
        converter(nullptr, 0, true);
        return !pendente_.isEmpty() || posicao_ < saida_.size();
    }
    if (resumir_)
        hash_.juntar(bloco);
    lidos_ += bloco.size();
    // The bar moves about a hundred times whatever the file's size: a window redraws it each time.
    if (progresso_ && (lidos_ >= proximoPasso_ || lidos_ >= tamanho_)) {
        progresso_->posicionar(qMin(lidos_, qMax<qint64>(tamanho_, 1)));
        proximoPasso_ = lidos_ + tamanho_ / 100;
    }
    converter(bloco.constData(), bloco.size(), false);
    return true;
}

// Where the DOCTYPE that starts at `i` ends (past its ">"), -1 while the output holds no end.
// Quoted literals, and comments and instructions inside the brackets, may hold "]" and ">".
qsizetype FonteXml::fimDtd(qsizetype i) const
{
    const char *p = saida_.constData();
    const qsizetype n = saida_.size();
    bool dentro = false;
    for (qsizetype j = i + 2; j < n; ++j) {
        const char c = p[j];
        if (c == '"' || c == '\'') {
            const char *f = static_cast<const char *>(memchr(p + j + 1, c, size_t(n - j - 1)));
            if (!f)
                return -1;
            j = f - p;
        } else if (dentro && c == '<' && j + 3 < n && !memcmp(p + j, "<!--", 4)) {
            const char *f = static_cast<const char *>(memmem(p + j + 4, size_t(n - j - 4), "-->", 3));
            if (!f)
                return -1;
            j = f - p + 2;
        } else if (dentro && c == '<' && j + 1 < n && p[j + 1] == '?') {
            const char *f = static_cast<const char *>(memmem(p + j + 2, size_t(n - j - 2), "?>", 2));
            if (!f)
                return -1;
            j = f - p + 1;
        } else if (c == '[') {
            dentro = true;
        } else if (c == ']') {
            dentro = false;
        } else if (c == '>' && !dentro) {
            return j + 1;
        }
    }
    return -1;
}

QString FonteXml::oFicheiro() const
{
    return nome_.isEmpty() ? QStringLiteral("O ficheiro") : QStringLiteral("O ficheiro %1").arg(nome_);
}

// The prolog passed its limit with its unfinished part starting at `inicio`: the refusal says
// what filled it.
bool FonteXml::recusarPrologo(qsizetype inicio)
{
    const char *p = saida_.constData() + inicio;
    const qsizetype resto = saida_.size() - inicio;
    // An unfinished one that only started near the limit is one of many.
    const bool longo = resto >= LimitePrologo / 2;
    QString o_que;
    if (longo && resto >= 4 && !memcmp(p, "<!--", 4))
        o_que = QStringLiteral("um comentário que não acaba dentro deles");
    else if (longo && !memcmp(p, "<?", 2))
        o_que = QStringLiteral("uma instrução de processamento que não acaba dentro deles");
    else if (comentarios_ >= LimitePrologo / 2)
        o_que = QStringLiteral("comentários");
    else if (instrucoes_ >= LimitePrologo / 2)
        o_que = QStringLiteral("instruções de processamento");
    else
        o_que = QStringLiteral("espaços e texto fora de qualquer elemento");
    recusa_ = QStringLiteral("%1 tem mais de %2 MB antes do primeiro elemento, quase tudo %3. ")
                  .arg(oFicheiro()).arg(LimitePrologo / (1024 * 1024)).arg(o_que)
        + (maximoDtd_ > 0 ? QStringLiteral("Um documento XML começa pela declaração seguida do seu elemento principal, e "
                                           "este não é lido.")
                          : QStringLiteral("Um ficheiro SAF-T (PT) começa pela declaração XML seguida de <AuditFile>, e "
                                           "este não é lido."));
    return true;
}

// Before the root element only the declaration, comments, processing instructions and white
// space may stand (and the one DOCTYPE let through); any other "<!" is a document type
// declaration (or worse) and refuses the file. Returns false while the output holds no decision
// yet; each call scans on from where the last one stopped, and a prolog past the limit refuses
// the file rather than fill the memory.
bool FonteXml::verificarPrologo()
{
    const char *p = saida_.constData();
    const qsizetype n = saida_.size();
    // `inicio`: the unfinished part starts there; its end is looked for from `procura` on.
    auto esperar = [&](qsizetype inicio, qsizetype procura) {
        prologo_ = inicio;
        procura_ = procura;
        if (n <= LimitePrologo)
            return false;
        return recusarPrologo(inicio);
    };
    qsizetype i = prologo_;
    while (i < n) {
        const char *menor = static_cast<const char *>(memchr(p + i, '<', size_t(n - i)));
        if (!menor)
            return esperar(n, n);
        i = menor - p;
        if (i + 1 >= n)
            return esperar(i, i);
        if (p[i + 1] == '?') {
            const qsizetype de = qMax(i + 2, procura_);
            const char *f = static_cast<const char *>(memmem(p + de, size_t(n - de), "?>", 2));
            if (!f)
                return esperar(i, qMax(i + 2, n - 1));
            instrucoes_ += f - p + 2 - i;
            i = f - p + 2;
        } else if (p[i + 1] == '!') {
            if (n - i < 9)
                return esperar(i, i);
            if (maximoDtd_ > 0 && textoDtd_.isEmpty() && !memcmp(p + i, "<!DOCTYPE", 9)) {
                const qsizetype fim = fimDtd(i);
                if (fim < 0 && n - i <= maximoDtd_)
                    return esperar(i, i);
                if (fim < 0 || fim - i > maximoDtd_) {
                    recusa_ = QStringLiteral("%1 tem uma declaração de tipo de documento (DOCTYPE) com mais de %2 kB, "
                                             "e não é lido.")
                                  .arg(oFicheiro()).arg(maximoDtd_ / 1024);
                    return true;
                }
                textoDtd_ = QString::fromUtf8(p + i, fim - i);
                i = fim;
                procura_ = 0;
                continue;
            }
            if (memcmp(p + i, "<!--", 4) != 0) {
                recusa_ = QStringLiteral("O ficheiro tem uma declaração de tipo de documento (DOCTYPE). Um ficheiro "
                                         "SAF-T (PT) não a tem, e este não é lido.");
                return true;
            }
            const qsizetype de = qMax(i + 4, procura_);
            const char *f = static_cast<const char *>(memmem(p + de, size_t(n - de), "-->", 3));
            if (!f)
                return esperar(i, qMax(i + 4, n - 2));
            comentarios_ += f - p + 3 - i;
            i = f - p + 3;
        } else {
            raizEncontrada_ = true;
            return true;
        }
        procura_ = 0;
    }
    return esperar(n, n);
}

int FonteXml::ler(char *destino, int tamanho)
{
    if (!recusa_.isEmpty())
        return -1;
    if (!preparado_ && !preparar())
        return -1;
    if (!raizEncontrada_) {
        bool mais = true;
        while (!verificarPrologo() && mais)
            mais = encher();
        if (!recusa_.isEmpty())
            return -1;
    }
    if (posicao_ >= saida_.size()) {
        saida_.clear();
        posicao_ = 0;
        while (saida_.isEmpty() && encher()) {
        }
        if (saida_.isEmpty())
            return 0;
    }
    const int n = int(qMin<qsizetype>(tamanho, saida_.size() - posicao_));
    memcpy(destino, saida_.constData() + posicao_, size_t(n));
    posicao_ += n;
    return n;
}

} // namespace saftfaturacao
