#pragma once
// The sales of the commercial products Dumerai and Taviro: their customers and sales-documents
// tables read whole (a record that does not convert refuses both), and the documents planned as
// sales entries with their customers' accounts.
#include "interchange/imports/nucleo_importacao.h"

#include <QHash>
#include <QList>
#include <QString>

class OrvaneIni;

namespace importacao {

class DbfTable;

inline const QString TipoImportacaoDumtaviro = QStringLiteral("Dumerai/Taviro");
inline const QString SeccaoDumtaviro = QStringLiteral("Integração Orvane");

struct ClienteDumtaviro {
    qint64 numero = 0;
    QString nome, pais, contrib;
};

struct DocumentoDumtaviro {
    int registo = 0;   // in the file, from 1
    int tipo = 0;
    qint64 cliente = 0;
    QString numero;
    Montante valor;
    QDate data;
    Montante incidencia[4];   // exempt, reduced, intermediate, normal
    Montante iva[4];          // [0] unused
    qint64 preco = 0;
};

// "SNC_" + tax number + ("_" + year + "-" + period with two digits) + "_CliMes.dbf" / "_CliHis.dbf".
QString NomeFicheiroDumtaviro(const QString &contribFirma, bool comData, int ano, int mes, bool clientes);

// Every customer, the first of each number kept. Refused ("Registo n: ...") on a record that does
// not convert.
Resultado<QHash<qint64, ClienteDumtaviro>> LerClientesDumtaviro(const DbfTable &t);
// Every live record in file order: those of a kind the import posts with all their fields, the
// others with their kind and number only (they are noted and take no number). Refused
// ("Registo n: ...") on the first that does not convert.
Resultado<QList<DocumentoDumtaviro>> LerDocumentosDumtaviro(const DbfTable &t);

struct LeituraDumtaviro {
    QHash<qint64, ClienteDumtaviro> clientes;
    QList<DocumentoDumtaviro> documentos;
};
// Both tables read whole; refused when either cannot be opened or a record does not convert.
Resultado<LeituraDumtaviro> LerDumtaviro(const QString &ficheiroClientes, const QString &ficheiroDocumentos);

// The accounts, descriptions and options of the integration, as the settings keep them.
struct ContasDumtaviro {
    QString ivaRed = QStringLiteral("243311"), ivaInt = QStringLiteral("243312"), ivaNor = QStringLiteral("243313"),
            ivaDev = QStringLiteral("24341");
    QString venRed = QStringLiteral("71111"), venInt = QStringLiteral("71112"), venNor = QStringLiteral("71113"),
            venIse = QStringLiteral("71114"), venCEE = QStringLiteral("71124"), venOut = QStringLiteral("71134");
    QString devRed = QStringLiteral("71711"), devInt = QStringLiteral("71712"), devNor = QStringLiteral("71713"),
            devIse = QStringLiteral("71714");
    QString desFat = QStringLiteral("Fatura"), desFR = QStringLiteral("Fat-Recibo"), desFS = QStringLiteral("Fat Simplificada"),
            desRec = QStringLiteral("Recibo"), desNC = QStringLiteral("Nota de Crédito");
    QString preFat = QStringLiteral("21111"), preVD = QStringLiteral("21111"), preRec = QStringLiteral("21111"),
            preNC = QStringLiteral("21111"), preCEE = QStringLiteral("21112"), preOut = QStringLiteral("21113");
    QString genVD = QStringLiteral("111"), genVB = QStringLiteral("111"), genRec = QStringLiteral("111");
    int digitos = 6;
    bool pastaTemp = false;
    QString pasta;   // empty: the Documents folder

    void ler(const OrvaneIni &ini, const QString &documentos);
    void gravar(OrvaneIni &ini) const;
    static void ApagarChavesObsoletas(OrvaneIni &ini);
};

struct OpcoesDumtaviro {
    int diario = 0;   // the journal's code
    qint64 primeiroNumero = 0;
};

// How many documents the run posts that are dated outside the year, and the first and last date.
struct ForaDoAno {
    int documentos = 0;
    QDate primeira, ultima;
};

class DumtaviroPlanner {
public:
    DumtaviroPlanner(const ContasDumtaviro &contas, const OpcoesDumtaviro &opcoes);

    PlanoImportacao IntegrarMovimentos(const QList<DocumentoDumtaviro> &documentos,
                                       const QHash<qint64, ClienteDumtaviro> &clientes, const QByteArray &sha256) const;
    static bool Tratado(int tipo);
    static ForaDoAno DocumentosForaDoAno(const QList<DocumentoDumtaviro> &documentos, int ano);

    // The customer's account of that kind: prefix + the naming rule on the number.
    QString ContaCliente(const DocumentoDumtaviro &d) const;
    // The account as the customers file describes it; none when the file lacks the customer (the
    // posting engine then opens it).
    std::optional<Parte> AbrirContaCliente(const QString &codigo, const DocumentoDumtaviro &d,
                                           const QHash<qint64, ClienteDumtaviro> &clientes) const;
    // The sales lines, credits; the return lines, the same as debits on the returns accounts.
    void LancarVendas(const DocumentoDumtaviro &d, const QString &descricao, DocumentoPlaneado &doc) const;
    void LancarDevolucoes(const DocumentoDumtaviro &d, const QString &descricao, DocumentoPlaneado &doc) const;

private:
    void lancar(const DocumentoDumtaviro &d, const QString &descricao, bool devolucao, DocumentoPlaneado &doc) const;
    LinhaPlaneada linha(const DocumentoDumtaviro &d, const QString &descricao, bool debito, const QString &conta,
                        Montante valor) const;

    ContasDumtaviro contas_;
    OpcoesDumtaviro opcoes_;
};

} // namespace importacao
