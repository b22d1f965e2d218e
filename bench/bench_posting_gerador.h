#pragma once
// A deterministic company-year for the posting benchmark: an SNC-like chart with thousands of
// customer and supplier accounts, analytic and cost-centre charts, and a journal of balanced
// documents (sales, purchases, receipts, payments) in which about 1% of the lines name an
// account that is missing or not a movement account.
#include "bookkeeping/posting/linha_movimento.h"
#include "bookkeeping/posting/planos.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDatabase;

namespace bench {

struct ContaGerada {
    Plano plano;
    QString codigo;
    QString tipo;
    QString descricao;
};

struct Documento {
    int mes = 1;
    int dia = 1;
    qint64 nint = 0;
    std::vector<LinhaMovimento> linhas;
};

class GeradorLancamentos {
public:
    explicit GeradorLancamentos(quint64 semente = 20260101);

    const std::vector<ContaGerada> &plano() const { return plano_; }
    // Documents until `linhas` lines have been produced (the last document is cut short only
    // in count, never unbalanced: it may run a few lines over).
    void jornal(qint64 linhas, const std::function<void(const Documento &)> &porDocumento);

private:
    quint64 aleatorio();
    int ate(int n) { return int(aleatorio() % quint64(n)); }
    QString cliente();
    QString fornecedor();
    QString analitica();
    QString centro();
    Montante valor();

    quint64 estado_;
    std::vector<ContaGerada> plano_;
    std::vector<QString> analiticas_, centros_, vendas_, gastos_, bancos_;
};

// Creates the company-year file (schema, chart, journal) in one transaction. Returns the lines.
qint64 criarBaseDados(const QString &ficheiro, const QString &esquema, qint64 linhas);
// The posted year of `linhas` lines in `ficheiro` (made once, its totals rebuilt, kept for later
// runs), opened exclusively. `esquema` is the company-year schema's SQL file.
std::unique_ptr<TDatabase> abrirAnoLancado(const QString &ficheiro, const QString &esquema, qint64 linhas);
// The same journal as a plain-text ledger: one transaction per document, accounts as the
// "a:b:c" path of the code's existing ancestors, analytic and cost-centre lines as virtual
// postings.
void escreverLedger(const QString &ficheiro, qint64 linhas);
// The company-year of `linhas` lines with its totals rebuilt, made once in the current folder
// (`nome`_`linhas`.abs) and kept between runs; its path.
QString anoPostado(const QString &nome, qint64 linhas);
// A copy of the company-year `origem` as `nome` in the current folder, with an empty journal and
// zero totals; its path.
QString copiaVazia(const QString &origem, const QString &nome);

} // namespace bench
