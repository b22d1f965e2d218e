#include "interchange/escritorsaft.h"

#include "platform/sys/codepage.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {
// What the buffer gathers before it goes to the file (and to the validator).
constexpr qsizetype Pedaco = 1 << 20;
} // namespace

EscritorSaft::EscritorSaft(QIODevice &saida, std::function<void(const QString &)> nota,
                           std::function<void(const QByteArray &)> copia)
    : saida_(saida), nota_(std::move(nota)), copia_(std::move(copia))
{
    buffer_.reserve(Pedaco + 4096);
}

void EscritorSaft::Despejar()
{
    if (buffer_.isEmpty())
        return;
    if (saida_.write(buffer_) != buffer_.size())
        throw std::runtime_error(QStringLiteral("Erro de escrita no ficheiro: %1").arg(saida_.errorString()).toStdString());
    if (copia_) {
        copia_(buffer_);
        // The copy keeps the bytes: a new buffer rather than one shared.
        buffer_ = QByteArray();
        buffer_.reserve(Pedaco + 4096);
    } else {
        buffer_.resize(0);
    }
}

// Straight into the reserved buffer: QByteArray's own appends of a repeated character or of a
// C string go through its general insert.
char *EscritorSaft::acrescentar(qsizetype tamanho)
{
    const qsizetype n = buffer_.size();
    buffer_.resize(n + tamanho);
    return buffer_.data() + n;
}

void EscritorSaft::inicio(int nivel, const char *nome)
{
    const size_t n = std::strlen(nome);
    char *d = acrescentar(2 * nivel + qsizetype(n) + 2);
    std::memset(d, ' ', size_t(2 * nivel));
    d += 2 * nivel;
    *d++ = '<';
    std::memcpy(d, nome, n);
    d[n] = '>';
}

void EscritorSaft::fim(const char *nome)
{
    const size_t n = std::strlen(nome);
    char *d = acrescentar(qsizetype(n) + 5);
    d[0] = '<';
    d[1] = '/';
    std::memcpy(d + 2, nome, n);
    std::memcpy(d + 2 + n, ">\r\n", 3);
    if (buffer_.size() >= Pedaco)
        Despejar();
}

void EscritorSaft::AbrirAuditFile()
{
    buffer_.append("<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n"
                   "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n");
}

void EscritorSaft::AbrirTag(int nivel, const char *nome)
{
    inicio(nivel, nome);
    buffer_.append("\r\n", 2);
}

void EscritorSaft::FecharTag(int nivel, const char *nome)
{
    std::memset(acrescentar(2 * nivel), ' ', size_t(2 * nivel));
    fim(nome);
}

int EscritorSaft::maximo(const char *nome)
{
    auto it = maximos_.find(nome);
    if (it == maximos_.end())
        it = maximos_.emplace(nome, Comprimento(nome)).first;
    return it->second;
}

// The common case straight into the buffer: characters that windows-1252 holds as the same
// byte (ASCII and Latin-1 from U+00A1) and a value within the schema's length.
bool EscritorSaft::textoDirecto(const QString &valor, int maximo)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(valor.utf16());
    qsizetype b = 0, e = valor.size();
    for (qsizetype i = 0; i < e; ++i)
        if (p[i] >= 0x80 && (p[i] < 0xA1 || p[i] > 0xFF))
            return false;
    const auto branco = [](char16_t c) { return c <= 0x20 || c == 0x7F; };
    while (b < e && branco(p[b]))
        ++b;
    while (e > b && branco(p[e - 1]))
        --e;
    if (maximo > 0 && e - b > maximo)
        return false;
    char *d = acrescentar(e - b);
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = p[i];
        *d++ = c < 0x20 || c == 0x7F ? ' ' : c == '&' ? 'e' : c == '>' ? '\xBB' : c == '<' ? '\xAB' : char(c);
    }
    return true;
}

void EscritorSaft::GravarElemento(int nivel, const char *nome, const QString &valor)
{
    const int limite = maximo(nome);
    inicio(nivel, nome);
    if (!textoDirecto(valor, limite)) {
        // Transliterated first ("≤" gives "<="), so the markup rules see what will be written.
        const bool ascii = std::all_of(valor.cbegin(), valor.cend(), [](QChar c) { return c.unicode() < 0x80; });
        QString texto = TextoSaft(ascii ? valor : codepage::decode(Bytes(valor), "WINDOWS-1252"));
        if (limite > 0 && texto.size() > limite) {
            if (nota_)
                nota_(QStringLiteral("O texto \"%1\" de %2 foi cortado a %3 caracteres.")
                          .arg(texto, QLatin1String(nome)).arg(limite));
            texto = texto.left(limite).trimmed();
        }
        buffer_.append(Bytes(texto));
    }
    fim(nome);
}

void EscritorSaft::GravarBytes(int nivel, const char *nome, QByteArrayView valor)
{
    inicio(nivel, nome);
    std::memcpy(acrescentar(valor.size()), valor.data(), size_t(valor.size()));
    fim(nome);
}

void EscritorSaft::GravarNumero(int nivel, const char *nome, qint64 valor)
{
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, valor);
    GravarBytes(nivel, nome, QByteArrayView(t, r.ptr - t));
}

void EscritorSaft::GravarValor(int nivel, const char *nome, Montante valor)
{
    const qint64 centimos = valor.arredondado(2).unidades() / (Montante::Escala / 100);
    const quint64 a = centimos < 0 ? quint64(0) - quint64(centimos) : quint64(centimos);
    char t[32];
    char *d = t;
    if (centimos < 0)
        *d++ = '-';
    d = std::to_chars(d, t + sizeof t, a / 100).ptr;
    *d++ = '.';
    *d++ = char('0' + a % 100 / 10);
    *d++ = char('0' + a % 10);
    GravarBytes(nivel, nome, QByteArrayView(t, d - t));
}

void EscritorSaft::FecharAuditFile()
{
    buffer_.append("</AuditFile>\r\n");
    Despejar();
}

QString EscritorSaft::TextoSaft(const QString &texto)
{
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.category() == QChar::Other_Control || c == QChar(0xFFFE) || c == QChar(0xFFFF))
            t += QLatin1Char(' ');
        else if (c == QLatin1Char('&'))
            t += QLatin1Char('e');
        else if (c == QLatin1Char('>'))
            t += QChar(0x00BB);
        else if (c == QLatin1Char('<'))
            t += QChar(0x00AB);
        else
            t += c;
    }
    return t.trimmed();
}

QByteArray EscritorSaft::Bytes(const QString &texto)
{
    for (const QChar c : texto)
        if (c.unicode() >= 0x80)
            return codepage::encode(texto, "WINDOWS-1252", true, '?');
    return texto.toLatin1();
}

int EscritorSaft::Comprimento(const char *nome)
{
    static const struct {
        const char *nome;
        int maximo;
    } tabela[] = {
        {"CompanyID", 50},        {"CompanyName", 100},      {"AddressDetail", 210}, {"City", 50},
        {"PostalCode", 20},       {"TaxEntity", 20},         {"ProductID", 255},     {"ProductVersion", 30},
        {"Email", 254},           {"Website", 60},           {"AccountID", 30},      {"AccountDescription", 100},
        {"GroupingCode", 30},     {"CustomerID", 30},        {"SupplierID", 30},     {"CustomerTaxID", 30},
        {"SupplierTaxID", 30},    {"JournalID", 30},         {"Description", 200},   {"SourceID", 30},
        {"DocArchivalNumber", 20}, {"RecordID", 30},         {"TransactionID", 70},  {"ProductCompanyTaxID", 30},
    };
    for (const auto &e : tabela)
        if (std::strcmp(e.nome, nome) == 0)
            return e.maximo;
    return 0;
}
