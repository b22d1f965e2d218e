#pragma once
// The document check of the journal: a document (one period, one internal number) is right when
// its lines with a general account share the journal, day and period of the first of them and its
// debits equal its credits. Its lines carry the verdict in MovErro.
//
// Every writer of journal lines (typing, amending, imports, maintenance) judges the documents it
// touched through this one class, so the marks mean the same wherever they were set.
#include "core/data/saldodocumento.h"
#include "platform/sys/montante.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <vector>

class TDatabase;

struct LinhaDocumento {
    QString movCon;
    int movMes = 0;
    int movDia = 0;
    int movDiario = 0;
    bool movDeb = true;
    Montante movValor;
};

// The verdict built line by line in journal order, so that a walk over a whole file needs no
// copy of each document's lines.
class JuizDocumento {
public:
    void linha(bool temConta, int mes, int dia, int diario, bool debito, Montante valor);
    bool errado() const { return motivos() != 0; }

    // Why a document is wrong, any of them together; 0 when it is right.
    enum Motivo { Desequilibrado = 1, VariosDiarios = 2, VariosDias = 4 };
    int motivos() const
    {
        return (saldo_.equilibrado() ? 0 : Desequilibrado) | (variosDiarios_ ? VariosDiarios : 0) | (variosDias_ ? VariosDias : 0);
    }

private:
    bool temReferencia_ = false, variosDiarios_ = false, variosDias_ = false;
    int mes_ = 0, dia_ = 0, diario_ = 0;
    SaldoDocumento saldo_;
};

// The verdict on the lines of one document in their journal order; no lines is right.
bool documentoErrado(const QList<LinhaDocumento> &linhas);

struct ChaveDocumento {
    int mes = 0;
    qint64 nint = 0;
    bool operator==(const ChaveDocumento &o) const { return mes == o.mes && nint == o.nint; }
};

// A journal line just written, as the check reads it.
struct LinhaEscrita {
    ChaveDocumento documento;
    bool temConta = false;   // SaldoDocumento::contaNoSaldo of its account
    int dia = 0;
    int diario = 0;
    bool debito = true;
    Montante valor;
    bool marcado = false;    // MovErro as written
};

class VerificacaoDocumentos {
public:
    explicit VerificacaoDocumentos(TDatabase &db) : db_(db) {}

    // Judges and marks the document, unfiltered; true when it is right or has no lines. Runs
    // inside the caller's transaction when there is one.
    bool verificarDocumento(int mes, qint64 nint);
    // Each document once; returns the wrong ones in the order given.
    QList<ChaveDocumento> verificarDocumentos(const QList<ChaveDocumento> &documentos);
    // The documents of lines just written, given in the order written; `comAnteriores` holds
    // (at least) the documents that had lines before them. One made of these lines alone is
    // judged from them without reading them back, any other as verificarDocumentos does.
    // Returns the wrong ones in the order of their first line.
    QList<ChaveDocumento> verificarEscritas(const std::vector<LinhaEscrita> &linhas,
                                            const QSet<QPair<int, qint64>> &comAnteriores);
    // Every document of the file; returns the wrong ones by period and number.
    QList<ChaveDocumento> verificarTodos();
    // Why the document is wrong (JuizDocumento::Motivo), from its stored lines; marks nothing.
    int motivos(int mes, qint64 nint);

private:
    bool julgarEMarcar(int mes, qint64 nint);

    TDatabase &db_;
};
