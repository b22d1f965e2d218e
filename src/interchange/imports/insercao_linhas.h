#pragma once
// The journal lines of an import, kept in memory and written to PLA_MOV a block at a time by one
// INSERT ... SELECT over them. A statement per line opens the table and each of its indexes
// again for every line, which costs more than the writing itself.
#include "platform/db/dbvalue.h"
#include "platform/db/memoryrows.h"

#include <QByteArray>
#include <QString>

#include <vector>

class TDatabase;

namespace importacao {

struct LinhaPlaneada;

class InsercaoLinhas : public MemoryRows {
public:
    explicit InsercaoLinhas(TDatabase &db);

    // The line as it is written: `nint` its number, `dataLan` and `dataDoc` the texts (or NULL)
    // of its dates, `sysDate` its moment of writing. A full block is written at once.
    void acrescentar(const LinhaPlaneada &l, qint64 nint, const DbValue &dataLan, const QString &sysDate,
                     const DbValue &dataDoc);
    // Writes the lines still waiting, in the order they came. Throws the database's error.
    void escrever();

    qsizetype rowCount() const override;
    void column(qsizetype linha, int n, ColumnValue &v) const override;

    // The texts of a line as UTF-8 (null: NULL), its numbers as stored.
    struct Linha {
        QByteArray conta, analitica, custo, descricao, tipo, dataLan, sysDate, dataDoc, pais, contrib, fullNif;
        qint64 nint = 0, valor = 0;
        int mes = 0, dia = 0, diario = 0, descCod = 0;
        bool debito = false, erro = false, convertedV7 = false;
    };

private:
    // A text as UTF-8, the previous line's bytes shared when it repeats (a document's lines
    // mostly do).
    class Texto {
    public:
        const QByteArray &de(const QString &s);

    private:
        QString texto_;
        QByteArray bytes_;
    };

    TDatabase &db_;
    std::vector<Linha> linhas_;
    Texto conta_, analitica_, custo_, descricao_, tipo_, dataLan_, sysDate_, dataDoc_, pais_, contrib_, fullNif_;
};

} // namespace importacao
