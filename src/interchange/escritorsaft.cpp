#include "interchange/escritorsaft.h"

#include "platform/sys/codepage.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <stdexcept>

EscritorSaft::EscritorSaft(QIODevice &saida, std::function<void(const QString &)> nota)
    : saida_(saida), nota_(std::move(nota))
{
}

void EscritorSaft::linha(int nivel, const QByteArray &conteudo)
{
    buffer_.clear();
    buffer_.append(QByteArray(2 * nivel, ' '));
    buffer_.append(conteudo);
    buffer_.append("\r\n", 2);
    if (saida_.write(buffer_) != buffer_.size())
        throw std::runtime_error(QStringLiteral("Erro de escrita no ficheiro: %1").arg(saida_.errorString()).toStdString());
}

void EscritorSaft::AbrirAuditFile()
{
    linha(0, "<?xml version=\"1.0\" encoding=\"windows-1252\" ?>");
    linha(0, "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
}

void EscritorSaft::AbrirTag(int nivel, const char *nome)
{
    linha(nivel, QByteArray("<") + nome + '>');
}

void EscritorSaft::FecharTag(int nivel, const char *nome)
{
    linha(nivel, QByteArray("</") + nome + '>');
}

void EscritorSaft::GravarElemento(int nivel, const char *nome, const QString &valor)
{
    // Transliterated first ("≤" gives "<="), so the markup rules see what will be written.
    const bool ascii = std::all_of(valor.cbegin(), valor.cend(), [](QChar c) { return c.unicode() < 0x80; });
    QString texto = TextoSaft(ascii ? valor : codepage::decode(Bytes(valor), "WINDOWS-1252"));
    const int maximo = Comprimento(nome);
    if (maximo > 0 && texto.size() > maximo) {
        if (nota_)
            nota_(QStringLiteral("O texto \"%1\" de %2 foi cortado a %3 caracteres.")
                      .arg(texto, QLatin1String(nome)).arg(maximo));
        texto = texto.left(maximo).trimmed();
    }
    linha(nivel, QByteArray("<") + nome + '>' + Bytes(texto) + "</" + nome + '>');
}

void EscritorSaft::FecharAuditFile()
{
    linha(0, "</AuditFile>");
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
