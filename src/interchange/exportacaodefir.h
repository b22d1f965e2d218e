#pragma once
// The trial balance of the general chart as the DEFIR file: one "code;description;debit;credit"
// line per account of the chosen level, balances of periods 0 to the chosen one.
#include "interchange/dadosexportacao.h"

#include <QByteArray>
#include <QStringList>

struct OpcoesDefir {
    enum Tipo { Razao = 0, Intermedio = 1, Analitico = 2 };
    int factor = 1;        // 1 to FactorMaximo
    int decimais = 2;      // 0 to 5
    bool ponto = false;    // "." as decimal separator, else ","
    int tipo = Razao;
    int periodo = 12;      // 0 to 14
    bool dos = false;      // descriptions in code page 860
};

struct FicheiroDefir {
    QByteArray bytes;
    int itens = 0;
    QStringList semDescricao;   // accounts left out for want of a description, with a balance
};

namespace exportacaodefir {

constexpr int FactorMaximo = 10000;

// An amount times the factor, with the decimals and separator chosen. A product past the range
// throws std::runtime_error naming the account.
QString Valor(Montante valor, const OpcoesDefir &o, const QString &conta);
// One line with its CR LF.
QByteArray Linha(const QString &conta, const QString &descricao, Montante debito, Montante credito,
                 const OpcoesDefir &o);
// The sums of the debit balances and of the credit balances of the movement accounts below
// plano[i] (not their net), periods 0 to `periodo`.
void SomarSaldosConta(const std::vector<ContaExportacao> &plano, size_t i, int periodo, Montante &debito,
                      Montante &credito);
FicheiroDefir GravarFicheiroDefir(const std::vector<ContaExportacao> &plano, const OpcoesDefir &o);

} // namespace exportacaodefir
