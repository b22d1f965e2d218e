#pragma once
// The one description of a journal line, as bookkeeping/posting/escritor_linhas.h writes it.
#include "platform/sys/montante.h"

#include <QDate>
#include <QString>

#include <optional>

// A journal line: every column a writer sets. Empty texts and invalid dates are written as NULL.
struct LinhaLancamento {
    QString conta, analitica, custo;
    int mes = 0;
    int dia = 0;
    int diario = 0;
    qint64 nint = 0;
    QString descricao;          // cut to the column's 30 characters
    int codigoDescricao = 0;
    Montante valor;
    bool debito = true;
    QDate dataLancamento;
    QString pais, contrib;      // no country: "PT"; the number cut to 15 characters
    QDate dataDocumento;
    std::optional<QString> tipo;   // none: "1" for a debit, "2" for a credit
    bool erro = false;
    QString sysDate;            // empty: the moment of writing
    bool convertedV7 = false;
    QString fullNif;            // cut to 17 characters
};
