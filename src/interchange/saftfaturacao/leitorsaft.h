#pragma once
// Reads a SAF-T (PT) invoicing file into its lists in one streaming pass (a large file's runs of
// documents in pieces on the processor's cores, joined in file order to the same lists, messages
// and lines; whatever does not divide cleanly, in one pass). The file is an XML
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

// How a large file's reading is shared among threads: from `minimo` bytes, its runs of documents
// are read in pieces of about `pedaco` bytes by `fios` threads (0: one a core), and the rest of the
// file beside them; a file that does not divide cleanly is read in one pass, with the same result.
struct DivisaoLeitura {
    qint64 minimo = 4 * 1024 * 1024;
    qint64 pedaco = 1024 * 1024;
    int fios = 0;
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
    int pedacos = 0;          // pieces read by other threads; 0 when read in one pass
};

class SaftInvoicingReader {
public:
    explicit SaftInvoicingReader(OpcoesLeitura opcoes = {}) : opcoes_(opcoes) {}
    // Moves through the file's bytes; may be null.
    void setProgresso(Progresso *progresso) { progresso_ = progresso; }
    void setDivisao(const DivisaoLeitura &divisao) { divisao_ = divisao; }

    ResultadoLeitura lerFicheiro(const QString &caminho) const;
    // The same over bytes already in memory; `nome` stands for the file in messages.
    ResultadoLeitura lerBytes(const QByteArray &bytes, const QString &nome = QString()) const;

private:
    OpcoesLeitura opcoes_;
    Progresso *progresso_ = nullptr;
    DivisaoLeitura divisao_;
};

} // namespace saftfaturacao
