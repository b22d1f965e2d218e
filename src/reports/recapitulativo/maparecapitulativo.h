#pragma once
// The recapitulative map of customers and suppliers without its window: which journal lines of
// the year belong to it, with which class and sign, into the work table the template reads.
#include "platform/sys/montante.h"

#include <QString>
#include <QStringList>

class TDatabase;

struct TOpcoesRecapitulativo {
    bool extractos = false; // "&Extractos de contas" instead of the map
    bool clientes = true;
    QString cliIni = QStringLiteral("211"), cliFim = QStringLiteral("211999");
    bool fornecedores = true;
    QString forIni = QStringLiteral("221"), forFim = QStringLiteral("221999");
    Montante valorLimite = Montante::fromInteiro(25000); // the template applies it
};

// The filters of the settings row of TabRecOeP.
struct TListasRecapitulativo {
    QStringList cliDescritivos, forDescritivos, cliDiarios, forDiarios;
    bool cliDiariosTodos = false, forDiariosTodos = false;
};

// The first settings row of the common database; none gives empty lists (an empty map).
TListasRecapitulativo LerListasRecapitulativo(TDatabase &comum);

// 'C' or 'F' for an account the map takes, else a null QChar. A ticked box whose range admits
// the account decides, customers first; a customer account is a customer's whichever box let it
// in. Bounds compare as texts.
QChar ClasseRecapitulativo(const QString &conta, const TOpcoesRecapitulativo &o);
// The amount as the class sees it: a customer's debit and a supplier's credit add.
Montante ValorRecapitulativo(QChar classe, bool debito, Montante valor);
// The first entry of the list that the description begins with (upper case, trailing blanks
// ignored); an entry "+TEXT" only on the class's own side (debit for 'C', credit for 'F').
bool VerificarDescritivo(const QString &descricao, QChar classe, bool debito, const QStringList &lista);
// With `todos` any journal; else the first entry that is a whole number above 0 equal to it.
// Entries are trimmed; blank or non-whole ones are skipped.
bool VerificarDiario(int diario, bool todos, const QStringList &lista);

// Builds memory.NewTable1 from the journal lines of the company-year file that pass, in one
// transaction: for the statements one row per line; for the map, which prints totals only, one
// row per account with its lines summed (period, journal, number and description empty). On an
// engine error the table is dropped and *erro says why.
bool ConstruirTabelaRecapitulativo(TDatabase &firma, const TOpcoesRecapitulativo &o,
                                   const TListasRecapitulativo &listas, QString *erro);
