#pragma once
// The lists of a SAF-T invoicing file turned into the import core's plan: every customer's
// account first, then the sales documents and the receipts as documents of the sales pattern,
// numbered from the first number given. Pure: stored accounts are asked through a function.
#include "interchange/imports/nucleo_importacao.h"
#include "interchange/saftfaturacao/contassaft.h"
#include "interchange/saftfaturacao/saftlistas.h"

#include "platform/sys/espalhamento.h"

#include <QHash>

#include <functional>
#include <optional>
#include <unordered_map>

namespace saftfaturacao {

inline const QString TipoImportacaoSaft = QStringLiteral("SAFT-PT");

struct OpcoesIntegracao {
    int ano = 0;                    // the open year
    qint64 primeiroNumero = 1;
    bool importarDocumentos = true;
    bool importarPagamentos = true;
    QString paisesUE;               // "|DE|AT|...|"
};

// The tax number kept on a general account; none when there is no such account.
using ContribGuardado = std::function<std::optional<QString>(const QString &codigo)>;

// The documents and receipts that would post with a date outside the open year.
struct ForaDoAno {
    int quantos = 0;
    QDate primeira, ultima;
};
ForaDoAno DocumentosForaDoAno(const Listas &listas, int ano, const OpcoesIntegracao &opcoes = {});
QString PerguntaForaDoAno(const ForaDoAno &f, int ano);
inline const QString PerguntaTotaisControlo =
    QStringLiteral("Os totais de controlo do ficheiro não conferem. Integrar mesmo assim?");

class SaftInvoicingPlanner {
public:
    SaftInvoicingPlanner(ContasSaft contas, OpcoesIntegracao opcoes, ContribGuardado guardado);

    // Refused when a customer finds no account of its own or a document has no valid date.
    Resultado<importacao::PlanoImportacao> planear(const Listas &listas);

private:
    importacao::PlanoImportacao planearOuRecusar(const Listas &listas);
    struct Parte {
        QString pais = QStringLiteral("PT"), contrib, nome;
        QString fullNif = QStringLiteral("PT");   // what each of its lines keeps, made once
    };
    void clientes(const Listas &listas);
    void documento(const Fatura &f);
    void recibo(const Pagamento &p);
    Parte parteDe(const QString &customerID, qint64 numero) const;
    QString codigoCliente(const QString &customerID, qint64 numero, const QString &pais, bool recibo) const;

    void AbrirContaCliente(const QString &codigo);
    void GravarLinha(bool debito, const QString &codigo, Montante valor, const QString &descricao);
    void LancarVendas(const QString &descricao);
    void LancarDevolucoes(const QString &descricao);
    void baldes(bool devolucao, const QString &descricao);
    void saltar(const QString &nota);

    ContasSaft contas_;
    OpcoesIntegracao opcoes_;
    ContribGuardado guardado_;
    importacao::PlanoImportacao plano_;
    // By CustomerID as in the file: the number part of the customer's account and its first
    // customers row (looked up for every document).
    struct ClienteDoFicheiro {
        QString numeroConta;
        const Cliente *cliente = nullptr;
    };
    std::unordered_map<QString, ClienteDoFicheiro, espalhamento::Texto> clientes_;
    // The current document and its party.
    const Fatura *fatura_ = nullptr;
    Parte parte_;
    QDate data_;
    importacao::DocumentoPlaneado doc_;
};

} // namespace saftfaturacao
