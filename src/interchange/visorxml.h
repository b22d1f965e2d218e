#pragma once
// Any XML file as the viewer shows it: the text as loaded, the text rebuilt from its tags and
// texts, the element tree and the declarations of its DTD. Read as the SAF-T lists are, by
// libxml2's parser as events through the guarded source: no network, no external entity or DTD
// loaded, no entity expanded, at most 16 MB before the root element and a DTD of at most 1 MB;
// memory stays bounded whatever the file's size. Safe to call off the window's thread.
#include "interchange/saftfaturacao/saftlistas.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class Progresso;

namespace visorxml {

// The largest DOCTYPE read; a longer one refuses the file.
inline constexpr qsizetype LimiteDtd = 1024 * 1024;

// The first 4 MB of a text view; the rest is only said to exist.
inline constexpr qint64 LimiteTexto = 4 * 1024 * 1024;
QString AvisoTruncado();

// The object of a tree node: its name or text, and its attributes as name + "=" + value.
struct TElementNode {
    QString Text;
    QStringList Attributes;
};

struct NoXml {
    QString texto;
    int imagem = 0;
    bool temObjecto = false;
    TElementNode objecto;
    std::vector<NoXml> filhos;
};

// A declaration of the DTD with its detail, as the viewer lists it.
struct DeclaracaoDtd {
    QString nome;
    int imagem = 0;
    QStringList detalhe;
    QList<DeclaracaoDtd> atributos;   // of an element
};

struct DtdXml {
    QList<DeclaracaoDtd> elementos, entidadesParametro, entidadesGerais, notacoes;
};

struct ConteudoXml {
    QString original;      // the file's text, up to the limit
    bool truncado = false;
    QString processado;    // start and end tags and the texts, up to the limit
    QString erro;          // the parser's first error, with its line; empty when none
};

// The text of the file: a byte-order mark, else the declaration's encoding, else UTF-8.
QString TextoDoFicheiro(const QByteArray &bytes);

// Reads the file; the rebuilt text also goes whole to `trabalho` when it is named.
ConteudoXml Carregar(const QString &caminho, const QString &trabalho = QString(), Progresso *progresso = nullptr);

// The document tree (white-space-only texts left out, at most `maxNos` nodes, then a note) and
// the declarations of the document's own DTD.
struct Arvores {
    std::vector<NoXml> documento;
    DtdXml dtd;
    QString erro;
};
Arvores LerArvores(const QString &caminho, int maxNos = 200000, Progresso *progresso = nullptr);

// The lists of a SAF-T invoicing file as the viewer shows them: each line's credit less its debit
// on the goods buckets of its VAT code (credit notes come out negative), the document totals
// checked against them; CustomerIDs as written.
saftfaturacao::Listas ListasDoVisor(saftfaturacao::Listas listas);

} // namespace visorxml
