#pragma once
// What the exports read from the company-year and the common database, as plain values: the
// company, the general chart with its period totals, the journal names and the journal lines.
// The exports themselves never touch a database, so tests hand them small years directly.
#include "core/app/tipoconta.h"
#include "platform/sys/montante.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class TDatabase;

struct EmpresaExportacao {
    QString nome, morada, local, codPostal;
    QString contribuinte;   // FirContrib as digits ("" when none)
    QString crcLocal, crcNumero;
    QString tipoTaxonomia;  // FirTaxoType as stored
};

struct ContaExportacao {
    QString tipo;           // the chart's kind as stored
    QString codigo;
    QString descricao;
    QString pais, contribuinte;
    qint64 numeroGestao = 0;
    int codigoTaxonomia = 0;
    QString agrupamento;    // the nearest existing ancestor ("" when none)
    // Debits and credits of periods 0..p, for p = 0..15.
    std::array<Montante, 16> debitosAte{}, creditosAte{};

    TipoConta tipoConta() const { return TipoConta::DeTexto(tipo); }
    bool temMovimentos() const { return !debitosAte[15].isZero() || !creditosAte[15].isZero(); }
};

// One journal line as the exports read it.
struct LinhaDiario {
    int diario = 0, mes = 0, dia = 0;
    qint64 nint = 0;
    QString conta, descricao, dataSistema;
    bool debito = true;
    Montante valor;
};

// The journal lines of periods 1 to 15 with a general account, in journal, period, number and
// entry order: a document's lines come together whatever their days. Read from the start at
// every call.
using FonteDiario = std::function<void(const std::function<void(const LinhaDiario &)> &)>;

namespace dadosexportacao {

EmpresaExportacao lerEmpresa(TDatabase &comum, int firma);
// The general chart in code order.
std::vector<ContaExportacao> lerPlano(TDatabase &firma);
QHash<int, QString> lerDiarios(TDatabase &comum);
FonteDiario fonteDiario(TDatabase &firma);
qint64 contarLinhas(TDatabase &firma);

} // namespace dadosexportacao
