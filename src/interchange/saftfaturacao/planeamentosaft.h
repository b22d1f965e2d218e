#pragma once
// The lists of a SAF-T invoicing file turned into the import core's plan: every customer's
// account first, then the sales documents and the receipts as documents of the sales pattern,
// numbered from the first number given. Pure: stored accounts are asked through a function.
#include "interchange/imports/nucleo_importacao.h"
#include "interchange/saftfaturacao/contassaft.h"
#include "interchange/saftfaturacao/saftlistas.h"

#include "platform/sys/espalhamento.h"

#include <QHash>

#include <array>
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
    // By CustomerID as in the file: the number part of its account and its first customers row;
    // then, made on the first document that names it and kept while its documents give the same
    // customer number, the party on their lines and the account each kind opens.
    struct Destino {
        QString numeroConta;
        const Cliente *cliente = nullptr;   // null: no customer of the file
        std::optional<qint64> numero;
        Parte parte;
        importacao::Parte conta[2];         // [recibo]: its code, and the party it is opened for
    };
    void clientes(const Listas &listas);
    void documento(const Fatura &f);
    void recibo(const Pagamento &p);
    const Destino &destino(const QString &customerID, qint64 numero);

    // A new document of the plan, its lines dated `data` and described by `descricao`.
    void comecar(const Destino &d, const QDate &data, const QString &descricao);
    void GravarLinha(bool debito, const QString &codigo, Montante valor);
    // The lines of an invoice's VAT buckets, sales or returns, before they are written.
    struct LinhasDosBaldes {
        struct Linha {
            const QString *conta = nullptr;
            Montante valor;
        };
        std::array<Linha, NumeroBaldes> linhas;   // two a rate and one exempt, of goods and of services
        int quantas = 0;
        void juntar(const QString &conta, Montante valor) { linhas[size_t(quantas++)] = {&conta, valor}; }
    };
    LinhasDosBaldes baldes(const Fatura &f, bool devolucao) const;
    void saltar(const QString &nota);

    ContasSaft contas_;
    OpcoesIntegracao opcoes_;
    ContribGuardado guardado_;
    importacao::PlanoImportacao plano_;
    std::unordered_map<QString, Destino, espalhamento::Texto> destinos_;
    // The current document: its place in the plan and what its lines share.
    importacao::DocumentoPlaneado *doc_ = nullptr;
    importacao::LinhaPlaneada modelo_;
};

} // namespace saftfaturacao
