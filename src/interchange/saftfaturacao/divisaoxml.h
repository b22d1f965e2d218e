#pragma once
// Where a SAF-T (PT) file can be cut to be read by several threads, found in its bytes as they
// stand on disk (an encoding where ASCII is itself: UTF-8 or a single-byte page). Most of a large
// file is a few long runs of documents side by side (<Invoice>, <Payment>, <StockMovement>,
// <WorkDocument>) inside the sections of SourceDocuments; such a run may be cut before any of its
// documents. Nothing here decides that a cut is sound: each piece is read as the content of its
// section and refused when it is not, and the whole file is then read in one pass.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace saftfaturacao {

struct CorridaXml {
    qsizetype inicio = 0;    // the "<" of its first document
    qsizetype fim = 0;       // the "<" of its section's end tag
    QByteArray abrir;        // the start tags of the root, SourceDocuments and the section, on one line
    QByteArray fechar;       // their end tags
    QByteArray documento;    // "<Invoice", as the file writes it (with its prefix, when any)
};

// The runs of documents, in file order; none when the markup before one is not plain enough to
// be sure of (a DOCTYPE, an unfinished construct, a processing instruction with `alvoReservado`
// as its target, an opening tag with other than printable ASCII), or when more than `maximoFora`
// bytes stand outside the runs.
QList<CorridaXml> CorridasXml(QByteArrayView bytes, QByteArrayView alvoReservado, qsizetype maximoFora);

// The starts of the pieces of a run, each at least `tamanho` bytes but the last: its first
// document, then the first document at or past every `tamanho` bytes.
QList<qsizetype> CortesDaCorrida(QByteArrayView bytes, const CorridaXml &corrida, qsizetype tamanho);

// The line ends ("\n") among `n` bytes.
qsizetype ContarLinhas(const char *p, qsizetype n);

} // namespace saftfaturacao
