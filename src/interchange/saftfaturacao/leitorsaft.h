#pragma once
// Reads a SAF-T (PT) invoicing file into its lists in one streaming pass. The file is an XML
// document read by a real parser (any layout, attributes, CDATA, character references and
// namespace prefixes read alike), never trusted: a DOCTYPE refuses it, nothing outside it is
// ever loaded, and a value that does not convert refuses it naming element, document and line.
#include "interchange/saftfaturacao/saftlistas.h"

#include <QString>

class Progresso;

namespace saftfaturacao {

struct OpcoesLeitura {
    // Service lines go to the goods buckets (tests, hunting rounding differences).
    bool ignorarServicos = false;
    // When above 0, the file's text as read and as plain tags and text (without attributes,
    // declarations or comments) are kept up to this many bytes each, for showing.
    qint64 limiteTextos = 0;
};

struct ResultadoLeitura {
    bool lido = false;
    QString erro;             // why the file was refused, in Portuguese; empty when read
    int linhaErro = 0;        // the file line of the refusal, 0 when none
    Listas listas;            // empty when refused
    // With OpcoesLeitura::limiteTextos: the first bytes of the source and of the processed text,
    // and whether either was cut there.
    QString textoOriginal, textoProcessado;
    bool textosCortados = false;
};

class SaftInvoicingReader {
public:
    explicit SaftInvoicingReader(OpcoesLeitura opcoes = {}) : opcoes_(opcoes) {}
    // Moves through the file's bytes; may be null.
    void setProgresso(Progresso *progresso) { progresso_ = progresso; }

    ResultadoLeitura lerFicheiro(const QString &caminho) const;
    // The same over bytes already in memory; `nome` stands for the file in messages.
    ResultadoLeitura lerBytes(const QByteArray &bytes, const QString &nome = QString()) const;

private:
    OpcoesLeitura opcoes_;
    Progresso *progresso_ = nullptr;
};

} // namespace saftfaturacao
