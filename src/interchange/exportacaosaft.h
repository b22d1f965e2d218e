#pragma once
// The SAF-T (PT) accounting file of a company-year: header, general-ledger accounts, customers
// (accounts under 211), suppliers (under 221), the VAT table and the journal of periods 1 to 15.
// Problems go to a list of notes; those that make the file invalid are counted as errors. The
// file is written whole or not at all, and checked against the schema as it is written.
#include "interchange/dadosexportacao.h"
#include "platform/sys/espalhamento.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <unordered_map>

class Progresso;
class EscritorSaft;

struct OpcoesSaft {
    int ano = 0;
    QDate dataCriacao;
    QString versao;
    QString regiao = QStringLiteral("PT");   // "PT", "PT-MA", "PT-AC"
    int taxaNormal = 23, taxaIntermedia = 13, taxaReduzida = 6;
    QString paisesISO;                        // "|PT|ES|..."
    QString esquema;                          // the XSD the file is validated against ("": not validated)
};

class ExportacaoSaft {
public:
    ExportacaoSaft(EmpresaExportacao empresa, std::vector<ContaExportacao> plano, QHash<int, QString> diarios,
                   FonteDiario diario, OpcoesSaft opcoes);

    // Writes the file (replacing an older one only once complete), validating it on the way. Throws on a
    // write failure, leaving any older file as it was.
    void Gravar(const QString &ficheiro, Progresso *progresso = nullptr, qint64 linhasDiario = 0);

    // At most MaximoNotas lines (a year of a million faulty lines must not fill the memory),
    // then one line that counts the rest.
    static constexpr int MaximoNotas = 2000;
    const QStringList &Notas() const { return notas_; }
    int Erros() const { return erros_; }
    qint64 Itens() const { return itens_; }

    // The date of a document of a period (13 to 15 fall in December) and day; an impossible day
    // becomes the month's last.
    static QDate DataTransacao(int ano, int periodo, int dia, bool *corrigida = nullptr);
    // The number a document is filed under: periods 13 to 15 share December with period 12.
    static QString NumeroArquivo(int periodo, qint64 nint);

private:
    struct Linha {
        int indice;   // the account's row in the chart, -1 when it has none
        QString conta, descricao;
        bool debito;
        Montante valor;   // rounded to the cent, never negative
        bool virada;
    };
    struct Transacao {
        int diario = 0, mes = 0, dia = 0;
        qint64 nint = 0;
        QString descricao, dataSistema;
        std::vector<Linha> linhas;
        Montante saldo;   // debits less credits as stored, before the cents
    };

    // The journal's lines with the chart row of their accounts.
    using FonteIndexada = std::function<void(const std::function<void(const LinhaDiario &, int)> &)>;

    void erro(const QString &texto);
    void nota(const QString &texto);
    // Notes of the journal, which may come at every line: past the limit they are only counted,
    // their texts (given as functions) never built.
    bool cabeNota();
    template <typename Texto> void notaAdiada(Texto &&texto)
    {
        if (cabeNota())
            notas_ << texto();
    }
    template <typename Texto> void erroAdiado(Texto &&texto)
    {
        ++erros_;
        notaAdiada(texto);
    }
    void percorrerTransacoes(const FonteIndexada &fonte, const std::function<void(Transacao &)> &fazer);
    void gravarCabecalho(EscritorSaft &w);
    // `usadas`: by chart row, whether a line names its code.
    void gravarContas(EscritorSaft &w, const std::vector<char> &usadas);
    void gravarTerceiros(EscritorSaft &w, bool clientes);
    void gravarTaxas(EscritorSaft &w);
    void gravarTransacao(EscritorSaft &w, Transacao &t);
    void avancar();

    int indiceDe(const QString &codigo) const;
    // The customer or supplier ID of a written customer or supplier account (by chart row), else "".
    QString terceiro(int indice, const char *prefixo) const;
    static QString idTerceiro(const ContaExportacao &c);

    EmpresaExportacao empresa_;
    std::vector<ContaExportacao> plano_;
    std::unordered_map<QString, int, espalhamento::Texto> indice_;   // looked up at every line
    std::vector<char> movimento_;   // by chart row
    std::vector<char> exportar_;   // the chart rows that get an Account element
    QHash<int, QString> diarios_;
    FonteDiario diario_;
    OpcoesSaft opcoes_;

    QStringList notas_;
    int erros_ = 0;
    qint64 omitidas_ = 0;   // notes past the memo's limit, counted only
    qint64 itens_ = 0;
    class PassoProgresso *passo_ = nullptr;

    // Transaction IDs of the current journal and period (number × 32 + day written), with the
    // day of the document that took each.
    int grupoDiario_ = -1, grupoMes_ = -1;
    QHash<qint64, int> ids_;
};
