#pragma once
// The lines of a SAF-T (PT) file as the tax authority's own schema is written: windows-1252
// bytes, CR LF, one tag or one element per line, two blanks per level. Qt's XML writer writes
// UTF-8 only, hence this one.
#include "platform/sys/montante.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

class QIODevice;

class EscritorSaft {
public:
    // `nota` hears of every value cut to the schema's length.
    explicit EscritorSaft(QIODevice &saida, std::function<void(const QString &)> nota = {});

    // The declaration and the AuditFile start tag.
    void AbrirAuditFile();
    void AbrirTag(int nivel, const char *nome);
    void FecharTag(int nivel, const char *nome);
    void GravarElemento(int nivel, const char *nome, const QString &valor);
    void FecharAuditFile();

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
    void linha(int nivel, const QByteArray &conteudo);

    QIODevice &saida_;
    std::function<void(const QString &)> nota_;
    QByteArray buffer_;
};
