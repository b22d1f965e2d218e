#pragma once
// The lines of a SAF-T (PT) file as the tax authority's own schema is written: windows-1252
// bytes, CR LF, one tag or one element per line, two blanks per level. Qt's XML writer writes
// UTF-8 only, hence this one.
#include "platform/sys/montante.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <unordered_map>

class QIODevice;

class EscritorSaft {
public:
    // `nota` hears of every value cut to the schema's length; `copia` gets the bytes as they go
    // out, in pieces of about a megabyte.
    explicit EscritorSaft(QIODevice &saida, std::function<void(const QString &)> nota = {},
                          std::function<void(const QByteArray &)> copia = {});

    // The declaration and the AuditFile start tag.
    void AbrirAuditFile();
    void AbrirTag(int nivel, const char *nome);
    void FecharTag(int nivel, const char *nome);
    void GravarElemento(int nivel, const char *nome, const QString &valor);
    // Values the program makes itself, already as the file holds them: digits, dates, codes.
    void GravarBytes(int nivel, const char *nome, QByteArrayView valor);
    void GravarNumero(int nivel, const char *nome, qint64 valor);
    void GravarValor(int nivel, const char *nome, Montante valor);
    // Writes "</AuditFile>" and what the buffer still holds.
    void FecharAuditFile();
    // Writes out what the buffer holds.
    void Despejar();

    // Trimmed, inner control characters as blanks, "&" as "e", ">" as "»", "<" as "«".
    static QString TextoSaft(const QString &texto);
    static QString DataSaft(const QDate &data) { return data.toString(QStringLiteral("yyyy-MM-dd")); }
    // Rounded half away from zero to the cent, "." decimals.
    static QString ValorSaft(Montante valor) { return valor.arredondado(2).toPlainString(2); }
    // Windows-1252; characters it lacks are transliterated or become "?".
    static QByteArray Bytes(const QString &texto);
    // The schema's longest text for an element the export writes (0: no limit of length).
    static int Comprimento(const char *nome);

private:
    char *acrescentar(qsizetype tamanho);
    void inicio(int nivel, const char *nome);
    void fim(const char *nome);
    bool textoDirecto(const QString &valor, int maximo);
    int maximo(const char *nome);

    QIODevice &saida_;
    std::function<void(const QString &)> nota_;
    std::function<void(const QByteArray &)> copia_;
    QByteArray buffer_;
    // The schema's lengths by the address of the element names met so far (always literals).
    std::unordered_map<const char *, int> maximos_;
};
