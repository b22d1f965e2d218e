#pragma once
// The lines a sales or purchase document gives, by its kind and by whether it has a party:
// tables of steps that the document imports follow. Purchases are the mirror of sales.
#include <QList>
#include <QString>

#include <optional>

namespace importacao {

enum class TipoDocumento { FT, FS, FR, ND, NC, Recibo };

// "FT", "FS", "FR", "ND", "NC": the kind; anything else: none (the import does not handle it).
std::optional<TipoDocumento> TipoDocumentoDe(const QString &tipo);

enum class Padrao { Vendas, Compras };

enum class Papel {
    Parte,        // the party's account, amount the document's total
    Generica,     // a generic (cash) account named by `generica`, amount the total
    Documento,    // the sales or purchase lines (their own amounts)
    Devolucoes,   // the return lines
};

struct Passo {
    bool debito = true;   // for Documento and Devolucoes: the side of the lines
    Papel papel = Papel::Parte;
    QString generica;     // "VB", "VD", "Rec" for sales; "FS", "FR" for purchases
};

struct PadraoDocumento {
    bool abrirParte = false;   // the party's account is opened before the lines
    QList<Passo> passos;
};

// Documents without a party are those whose party number is below 1 (or absent).
PadraoDocumento PassosDocumento(Padrao padrao, TipoDocumento tipo, bool comParte);

} // namespace importacao
