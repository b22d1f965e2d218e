#include "interchange/saftfaturacao/leitorsaft.h"

#include "interchange/saftfaturacao/analisadorxml.h"
#include "interchange/saftfaturacao/fontexml.h"
#include "platform/sys/espalhamento.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <algorithm>
#include <array>
#include <cstdint>
#include <climits>
#include <unordered_map>
#include <vector>

namespace saftfaturacao {

namespace {

// The elements the reading looks at; every other one is Outro.
enum Elemento {
    Outro,
    AuditFile, Header, TaxRegistrationNumber, CompanyName, StartDate, EndDate, FiscalYear, TaxAccountingBasis,
    MasterFiles, Customer, CustomerID, AccountID, CustomerTaxID, BillingAddress, AddressDetail, City, PostalCode,
    Country, SelfBillingIndicator, Product, ProductType, ProductCode, ProductGroup, ProductDescription,
    ProductNumberCode, SourceDocuments, SalesInvoices, NumberOfEntries, TotalDebit, TotalCredit, Invoice,
    InvoiceNo, ATCUD, DocumentStatus, InvoiceStatus, Period, InvoiceDate, InvoiceType, Line, LineNumber, Tax,
    TaxType, TaxCode, TaxPercentage, CreditAmount, DebitAmount, DocumentTotals, TaxPayable, NetTotal,
    GrossTotal, Payments, Payment, PaymentRefNo, TransactionDate, PaymentType, Description, PaymentStatus,
    SourcePayment,
    NumeroElementos
};

const char *const NomesElementos[NumeroElementos] = {
    "",
    "AuditFile", "Header", "TaxRegistrationNumber", "CompanyName", "StartDate", "EndDate", "FiscalYear",
    "TaxAccountingBasis", "MasterFiles", "Customer", "CustomerID", "AccountID", "CustomerTaxID", "BillingAddress",
    "AddressDetail", "City", "PostalCode", "Country", "SelfBillingIndicator", "Product", "ProductType",
    "ProductCode", "ProductGroup", "ProductDescription", "ProductNumberCode", "SourceDocuments", "SalesInvoices",
    "NumberOfEntries", "TotalDebit", "TotalCredit", "Invoice", "InvoiceNo", "ATCUD", "DocumentStatus",
    "InvoiceStatus", "Period", "InvoiceDate", "InvoiceType", "Line", "LineNumber", "Tax", "TaxType", "TaxCode",
    "TaxPercentage", "CreditAmount", "DebitAmount", "DocumentTotals", "TaxPayable", "NetTotal", "GrossTotal",
    "Payments", "Payment", "PaymentRefNo", "TransactionDate", "PaymentType", "Description", "PaymentStatus",
    "SourcePayment"};

// A value that does not convert, or a document that cannot be used: the file is refused.
struct Recusa {
    QString texto;
    int linha = 0;
};

// xs:decimal text to Montante, exactly; digits past the fourth decimal round half away from zero.
std::optional<Montante> Decimal(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negativo = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negativo = t[i++] == QLatin1Char('-');
    __int128 v = 0;
    int digitos = 0, decimais = 0, quinta = -1;
    bool ponto = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ++digitos;
        const int d = c.unicode() - '0';
        if (ponto && decimais == 4) {
            if (quinta < 0)
                quinta = d;   // only the fifth decimal decides the half
            continue;
        }
        v = v * 10 + d;
        if (ponto)
            ++decimais;
        if (v > __int128(INT64_MAX))
            return std::nullopt;
    }
    if (!digitos)
        return std::nullopt;
    for (; decimais < 4; ++decimais)
        v *= 10;
    if (quinta >= 5)
        ++v;
    if (v > __int128(INT64_MAX))
        return std::nullopt;
    const int64_t u = int64_t(v);
    return Montante::fromUnidades(negativo ? -u : u);
}

// xs:date as SAF-T writes it: "yyyy-mm-dd".
QDate Data(QStringView t)
{
    if (t.size() != 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return {};
    auto numero = [&](int de, int n) {
        int v = 0;
        for (int k = de; k < de + n; ++k) {
            if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
                return -1;
            v = v * 10 + (t[k].unicode() - '0');
        }
        return v;
    };
    const int a = numero(0, 4), m = numero(5, 2), d = numero(8, 2);
    if (a < 1 || m < 0 || d < 0)
        return {};
    return QDate(a, m, d);
}

std::optional<qint64> Inteiro(QStringView t)
{
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

struct No {
    int id = Outro;
    int linha = 0;
};

// A value longer than this is no value of a SAF-T file: the text of an element is kept up to it.
constexpr size_t LimiteValor = 64 * 1024;

class Leitura : public EventosXml {
public:
    Leitura(const OpcoesLeitura &o, Listas &l) : opcoes_(o), l_(l) {}

    void setAnalisador(const AnalisadorXml *a) { analisador_ = a; }
    void inicio(const ElementoXml &e) override;
    void fim(const char *local, const char *prefixo, bool vazio) override;
    void texto(const char *t, int n, bool cdata) override;
    void dtd(const char *) override { recusarDtd(); }
    void referencia(const char *) override { recusarDtd(); }
    std::string processado;
    bool processadoCortado = false;

private:
    static int idDe(const char *nome);
    void inicio(int id, int linha);
    void fim(const No &no);
    [[noreturn]] void recusarDtd();
    void guardarProcessado(const char *a, const char *b, const char *c);
    [[noreturn]] void recusar(const QString &texto, int linha) { throw Recusa{texto, linha}; }
    QString onde() const;
    QString nomeElemento(int id) const { return QString::fromLatin1(NomesElementos[id]); }
    Montante montante(const No &no);
    QDate data(const No &no);
    qint64 inteiro(const No &no);
    void fimLinha();
    void fimFatura();
    void fimPagamento();
    bool em(size_t k, int id) const { return pilha_.size() > k && pilha_[k].id == id; }

    const AnalisadorXml *analisador_ = nullptr;
    const OpcoesLeitura &opcoes_;
    Listas &l_;
    std::vector<No> pilha_;
    std::string texto_;
    bool textoLongo_ = false;
    QString valor_;

    // Looked up for every line of the file.
    std::unordered_map<QString, QString, espalhamento::Texto> tiposProduto_;
    Fatura fatura_;
    LinhaFatura linha_;
    Montante debitoFatura_, creditoFatura_;
    Pagamento pagamento_;
    Cliente cliente_;
    Produto produto_;
    enum class Registo { Nenhum, Cliente, Produto, Fatura, Pagamento } registo_ = Registo::Nenhum;
};

// By the name's text, not by its address in the parser's dictionary: a file of a million
// different names would otherwise grow a table of them. The table is the reading's own, hashed
// without Qt's per-process seed: the names are few and fixed, and a seeded hash of every start
// tag took a fifth of the reading.
class TabelaNomes {
public:
    TabelaNomes()
    {
        for (int k = 1; k < NumeroElementos; ++k) {
            const char *n = NomesElementos[k];
            size_t i = espalhar(n, strlen(n)) & (Lugares - 1);
            while (ids_[i])
                i = (i + 1) & (Lugares - 1);
            ids_[i] = static_cast<unsigned char>(k);
        }
    }
    int id(const char *nome) const
    {
        const size_t n = strlen(nome);
        for (size_t i = espalhar(nome, n) & (Lugares - 1); ids_[i]; i = (i + 1) & (Lugares - 1)) {
            const char *candidato = NomesElementos[ids_[i]];
            if (strncmp(candidato, nome, n) == 0 && candidato[n] == 0)
                return ids_[i];
        }
        return Outro;
    }

private:
    static constexpr size_t Lugares = 256;   // a power of two, well above the names
    static size_t espalhar(const char *p, size_t n) { return espalhamento::bytes(QByteArrayView(p, qsizetype(n))); }
    std::array<unsigned char, Lugares> ids_{};
};

int Leitura::idDe(const char *nome)
{
    static const TabelaNomes tabela;
    return tabela.id(nome);
}

void Leitura::recusarDtd()
{
    recusar(QStringLiteral("O ficheiro tem uma declaração de tipo de documento (DOCTYPE). Um ficheiro "
                           "SAF-T (PT) não a tem, e este não é lido."),
            analisador_ ? analisador_->linha() : 0);
}

void Leitura::guardarProcessado(const char *a, const char *b, const char *c)
{
    if (opcoes_.limiteTextos <= 0 || processadoCortado)
        return;
    const size_t n = strlen(a) + (b ? strlen(b) : 0) + strlen(c);
    if (processado.size() + n > size_t(opcoes_.limiteTextos)) {
        processadoCortado = true;
        return;
    }
    processado += a;
    if (b)
        processado += b;
    processado += c;
}

QString Leitura::onde() const
{
    switch (registo_) {
    case Registo::Fatura:
        return fatura_.invoiceNo.isEmpty() ? QStringLiteral("num documento de venda")
                                           : QStringLiteral("no documento %1").arg(fatura_.invoiceNo);
    case Registo::Pagamento:
        return pagamento_.paymentRefNo.isEmpty() ? QStringLiteral("num recibo")
                                                 : QStringLiteral("no recibo %1").arg(pagamento_.paymentRefNo);
    case Registo::Cliente:
        return cliente_.customerID.isEmpty() ? QStringLiteral("num cliente")
                                             : QStringLiteral("no cliente %1").arg(cliente_.customerID);
    case Registo::Produto:
        return produto_.productCode.isEmpty() ? QStringLiteral("num produto")
                                              : QStringLiteral("no produto %1").arg(produto_.productCode);
    case Registo::Nenhum:
        break;
    }
    if (em(1, Header))
        return QStringLiteral("no cabeçalho");
    if (em(2, SalesInvoices))
        return QStringLiteral("em SalesInvoices");
    if (em(2, Payments))
        return QStringLiteral("em Payments");
    return QStringLiteral("no ficheiro");
}

Montante Leitura::montante(const No &no)
{
    if (const auto v = Decimal(valor_))
        return *v;
    recusar(QStringLiteral("O valor \"%1\" de %2 %3 não é um número.").arg(valor_, nomeElemento(no.id), onde()),
            no.linha);
}

QDate Leitura::data(const No &no)
{
    const QDate d = Data(valor_);
    if (!d.isValid())
        recusar(QStringLiteral("O valor \"%1\" de %2 %3 não é uma data (aaaa-mm-dd).")
                    .arg(valor_, nomeElemento(no.id), onde()),
                no.linha);
    return d;
}

qint64 Leitura::inteiro(const No &no)
{
    if (const auto v = Inteiro(valor_))
        return *v;
    recusar(QStringLiteral("O valor \"%1\" de %2 %3 não é um número inteiro.").arg(valor_, nomeElemento(no.id), onde()),
            no.linha);
}

void Leitura::inicio(int id, int linha)
{
    const size_t d = pilha_.size();   // depth of the element that starts, from 0
    if (d == 0) {
        if (id != AuditFile)
            recusar(QStringLiteral("O ficheiro não é um ficheiro SAF-T (PT): o seu elemento principal não é AuditFile."),
                    linha);
        return;
    }
    if (d == 2 && em(1, MasterFiles) && id == Customer) {
        registo_ = Registo::Cliente;
        cliente_ = Cliente();
        cliente_.linhaFicheiro = linha;
    } else if (d == 2 && em(1, MasterFiles) && id == Product) {
        registo_ = Registo::Produto;
        produto_ = Produto();
        produto_.linhaFicheiro = linha;
    } else if (d == 2 && em(1, SourceDocuments) && id == SalesInvoices) {
        l_.controloFaturas.seccaoPresente = true;
    } else if (d == 2 && em(1, SourceDocuments) && id == Payments) {
        l_.controloPagamentos.seccaoPresente = true;
    } else if (d == 3 && em(2, SalesInvoices) && em(1, SourceDocuments) && id == Invoice) {
        registo_ = Registo::Fatura;
        fatura_ = Fatura();
        fatura_.linhaFicheiro = linha;
        debitoFatura_ = creditoFatura_ = Montante();
    } else if (d == 4 && registo_ == Registo::Fatura && em(3, Invoice) && id == Line) {
        linha_ = LinhaFatura();
        linha_.linhaFicheiro = linha;
    } else if (d == 3 && em(2, Payments) && em(1, SourceDocuments) && id == Payment) {
        registo_ = Registo::Pagamento;
        pagamento_ = Pagamento();
        pagamento_.linhaFicheiro = linha;
    }
}

void Leitura::fim(const No &no)
{
    const size_t d = pilha_.size() - 1;   // depth of the element that ends
    const int id = no.id;
    if (d < 2 || id == Outro) {
        return;
    }
    auto valor = [&]() -> const QString & {
        if (textoLongo_)
            recusar(QStringLiteral("O valor de %1 %2 tem mais de %3 kB.").arg(nomeElemento(id), onde()).arg(LimiteValor / 1024),
                    no.linha);
        valor_ = QString::fromUtf8(texto_.data(), qsizetype(texto_.size())).trimmed();
        return valor_;
    };

    if (em(1, Header)) {
        if (d != 2)
            return;
        Cabecalho &c = l_.cabecalho;
        switch (id) {
        case TaxRegistrationNumber: c.taxRegistrationNumber = valor(); break;
        case CompanyName: c.companyName = valor(); break;
        case StartDate: valor(); c.startDate = data(no); break;
        case EndDate: valor(); c.endDate = data(no); break;
        case FiscalYear: valor(); c.fiscalYear = int(inteiro(no)); break;
        case TaxAccountingBasis: c.taxAccountingBasis = valor(); break;
        default: break;
        }
        return;
    }

    switch (registo_) {
    case Registo::Cliente:
        if (d == 2) {
            cliente_.numero = NumeroCliente(cliente_.customerID);
            l_.clientes << cliente_;
            registo_ = Registo::Nenhum;
        } else if (d == 3) {
            switch (id) {
            case CustomerID: cliente_.customerID = valor(); break;
            case AccountID: cliente_.accountID = valor(); break;
            case CustomerTaxID: cliente_.customerTaxID = valor(); break;
            case CompanyName: cliente_.companyName = valor(); break;
            case SelfBillingIndicator: cliente_.selfBillingIndicator = valor(); break;
            default: break;
            }
        } else if (d == 4 && em(3, BillingAddress)) {
            switch (id) {
            case AddressDetail: cliente_.addressDetail = valor(); break;
            case City: cliente_.city = valor(); break;
            case PostalCode: cliente_.postalCode = valor(); break;
            case Country: cliente_.country = valor(); break;
            default: break;
            }
        }
        return;
    case Registo::Produto:
        if (d == 2) {
            tiposProduto_.try_emplace(produto_.productCode, produto_.productType);
            l_.produtos << produto_;
            registo_ = Registo::Nenhum;
        } else if (d == 3) {
            switch (id) {
            case ProductType: produto_.productType = valor(); break;
            case ProductCode: produto_.productCode = valor(); break;
            case ProductGroup: produto_.productGroup = valor(); break;
            case ProductDescription: produto_.productDescription = valor(); break;
            case ProductNumberCode: produto_.productNumberCode = valor(); break;
            default: break;
            }
        }
        return;
    case Registo::Fatura:
        if (d == 3) {
            fimFatura();
            registo_ = Registo::Nenhum;
        } else if (d == 4) {
            switch (id) {
            case InvoiceNo: fatura_.invoiceNo = valor(); break;
            case ATCUD: fatura_.atcud = valor(); break;
            case Period: valor(); fatura_.period = int(std::clamp<qint64>(inteiro(no), INT_MIN, INT_MAX)); break;
            case InvoiceDate: valor(); fatura_.invoiceDate = data(no); break;
            case InvoiceType: fatura_.invoiceType = valor(); break;
            case CustomerID: fatura_.customerID = valor(); break;
            case Line: fimLinha(); break;
            default: break;
            }
        } else if (d == 5 && em(4, DocumentStatus)) {
            if (id == InvoiceStatus)
                fatura_.invoiceStatus = valor();
        } else if (d == 5 && em(4, DocumentTotals)) {
            switch (id) {
            case TaxPayable: valor(); fatura_.taxPayable = montante(no); break;
            case NetTotal: valor(); fatura_.netTotal = montante(no); break;
            case GrossTotal: valor(); fatura_.grossTotal = montante(no); break;
            default: break;
            }
        } else if (d == 5 && em(4, Line)) {
            switch (id) {
            case LineNumber: linha_.lineNumber = valor(); break;
            case ProductCode: linha_.productCode = valor(); break;
            case CreditAmount: valor(); linha_.creditAmount = montante(no); break;
            case DebitAmount: valor(); linha_.debitAmount = montante(no); break;
            default: break;
            }
        } else if (d == 6 && em(4, Line) && em(5, Tax)) {
            switch (id) {
            case TaxType: linha_.taxType = valor(); break;
            case TaxCode: linha_.taxCode = valor(); break;
            case TaxPercentage: valor(); linha_.taxPercentage = montante(no); break;
            default: break;
            }
        }
        return;
    case Registo::Pagamento:
        if (d == 3) {
            fimPagamento();
            registo_ = Registo::Nenhum;
        } else if (d == 4) {
            switch (id) {
            case PaymentRefNo: pagamento_.paymentRefNo = valor(); break;
            case TransactionDate: valor(); pagamento_.transactionDate = data(no); break;
            case PaymentType: pagamento_.paymentType = valor(); break;
            case Description: pagamento_.description = valor(); break;
            case CustomerID: pagamento_.customerID = valor(); break;
            default: break;
            }
        } else if (d == 5 && em(4, DocumentStatus)) {
            if (id == PaymentStatus)
                pagamento_.paymentStatus = valor();
            else if (id == SourcePayment)
                pagamento_.sourcePayment = valor();
        } else if (d == 5 && em(4, DocumentTotals)) {
            if (id == GrossTotal) {
                valor();
                pagamento_.grossTotal = montante(no);
            }
        } else if (d == 5 && em(4, Line)) {
            if (id == DebitAmount) {
                valor();
                pagamento_.somaDebito += montante(no);
            } else if (id == CreditAmount) {
                valor();
                pagamento_.somaCredito += montante(no);
            }
        }
        return;
    case Registo::Nenhum:
        break;
    }

    // the control totals of the two sections
    if (d == 3 && em(1, SourceDocuments) && (em(2, SalesInvoices) || em(2, Payments))) {
        TotaisControlo &t = em(2, SalesInvoices) ? l_.controloFaturas : l_.controloPagamentos;
        switch (id) {
        case NumberOfEntries: valor(); t.numberOfEntries = inteiro(no); break;
        case TotalDebit: valor(); t.totalDebit = montante(no); break;
        case TotalCredit: valor(); t.totalCredit = montante(no); break;
        default: break;
        }
    }
}

void Leitura::fimLinha()
{
    debitoFatura_ += linha_.debitAmount;
    creditoFatura_ += linha_.creditAmount;
    const Montante a = linha_.creditAmount + linha_.debitAmount;
    const Montante decimaDePonto = Montante::fromUnidades(1000);
    const bool isenta = linha_.taxPercentage < decimaDePonto;
    if (linha_.taxType == QLatin1String("IVA") || isenta) {
        const auto tipo = tiposProduto_.find(linha_.productCode);
        linha_.servico = tipo != tiposProduto_.end() && tipo->second == QLatin1String("S") && !opcoes_.ignorarServicos;
        const int base = linha_.servico ? incNOR_S : incNOR;
        auto &b = fatura_.baldes;
        if (linha_.taxCode == QLatin1String("ISE") || isenta)
            b[base + (incISE - incNOR)] += a;
        auto par = [&](int inc) {
            b[base + inc - incNOR] += a;
            b[base + inc - incNOR + 1] += Iva(a, linha_.taxPercentage);
        };
        if (linha_.taxCode == QLatin1String("NOR"))
            par(incNOR);
        else if (linha_.taxCode == QLatin1String("INT"))
            par(incINT);
        else if (linha_.taxCode == QLatin1String("RED"))
            par(incRED);
    }
    fatura_.linhas << linha_;
}

void Leitura::fimFatura()
{
    Fatura &f = fatura_;
    if (!f.invoiceDate.isValid())
        recusar(QStringLiteral("O documento %1 não tem InvoiceDate.").arg(f.invoiceNo), f.linhaFicheiro);
    f.numeroCliente = NumeroCliente(f.customerID);
    f.verificarTotais();

    TotaisControlo &t = l_.controloFaturas;
    ++t.documentos;
    if (f.invoiceStatus != QLatin1String("A") && f.invoiceStatus != QLatin1String("F")) {
        t.somaDebito += debitoFatura_;
        t.somaCredito += creditoFatura_;
    }
    l_.faturas << f;
}

void Leitura::fimPagamento()
{
    Pagamento &p = pagamento_;
    if (!p.transactionDate.isValid())
        recusar(QStringLiteral("O recibo %1 não tem TransactionDate.").arg(p.paymentRefNo), p.linhaFicheiro);
    p.numeroCliente = NumeroCliente(p.customerID);
    TotaisControlo &t = l_.controloPagamentos;
    ++t.documentos;
    if (!p.anulado()) {
        t.somaDebito += p.somaDebito;
        t.somaCredito += p.somaCredito;
    }
    l_.pagamentos << p;
}

void Leitura::inicio(const ElementoXml &e)
{
    const int id = idDe(e.local);
    inicio(id, e.linha);
    pilha_.push_back(No{id, e.linha});
    texto_.clear();
    textoLongo_ = false;
    if (!e.vazio && opcoes_.limiteTextos > 0 && !processadoCortado)
        guardarProcessado("<", e.nome().toUtf8().constData(), ">");
}

void Leitura::fim(const char *local, const char *prefixo, bool vazio)
{
    if (!vazio && opcoes_.limiteTextos > 0 && !processadoCortado) {
        const QByteArray nome = prefixo ? QByteArray(prefixo) + ':' + local : QByteArray(local);
        guardarProcessado("</", nome.constData(), ">");
    }
    if (!pilha_.empty()) {
        fim(pilha_.back());
        pilha_.pop_back();
    }
    texto_.clear();
    textoLongo_ = false;
}

void Leitura::texto(const char *t, int n, bool)
{
    if (texto_.size() + size_t(n) <= LimiteValor)
        texto_.append(t, size_t(n));
    else
        textoLongo_ = true;
    if (opcoes_.limiteTextos > 0 && !processadoCortado)
        guardarProcessado("", std::string(t, size_t(n)).c_str(), "");
}

// What the user reads of the parser's refusal, with the place.
QString TextoErroXml(const AnalisadorXml &a)
{
    const QString &e = a.erro();
    // "o ficheiro acaba antes do fim...": said of the file, it needs no more
    QString t = e.startsWith(QLatin1String("o ficheiro "))
        ? QLatin1Char('O') + e.mid(1)
        : QStringLiteral("O ficheiro não é um documento XML bem formado: %1").arg(e);
    if (a.linhaErro() > 0 && a.colunaErro() > 0)
        t += QStringLiteral(" (linha %1, coluna %2)").arg(a.linhaErro()).arg(a.colunaErro());
    return t;
}

ResultadoLeitura Ler(QIODevice &dispositivo, qint64 tamanho, const QString &nome, const OpcoesLeitura &opcoes,
                     Progresso *progresso)
{
    ResultadoLeitura res;
    if (tamanho == 0 && dispositivo.atEnd()) {
        res.erro = QStringLiteral("O ficheiro está vazio.");
        res.listas.ficheiro = nome;
        return res;
    }
    FonteXml fonte(dispositivo, tamanho, progresso, nome);
    fonte.guardarTexto(opcoes.limiteTextos);
    Listas &l = res.listas;
    l.ficheiro = nome;

    Leitura leitura(opcoes, l);
    AnalisadorXml analisador(fonte, leitura);
    leitura.setAnalisador(&analisador);
    try {
        const bool bem = analisador.analisar();
        if (!fonte.recusa().isEmpty())
            throw Recusa{fonte.recusa(), 0};
        if (!bem)
            throw Recusa{TextoErroXml(analisador), analisador.linhaErro()};
    } catch (const Recusa &e) {
        res.erro = e.texto;
        res.linhaErro = e.linha;
    } catch (const MontanteForaDoIntervalo &) {
        res.erro = QStringLiteral("Um valor do ficheiro está fora do intervalo dos montantes.");
    }
    if (!res.erro.isEmpty()) {
        if (res.linhaErro > 0 && !res.erro.contains(QStringLiteral("(linha ")))
            res.erro += QStringLiteral(" (linha %1)").arg(res.linhaErro);
        res.listas = Listas();
        res.listas.ficheiro = nome;
        return res;
    }
    if (l.clientes.isEmpty() && l.faturas.isEmpty() && l.pagamentos.isEmpty() && l.cabecalho.taxRegistrationNumber.isEmpty()) {
        // a well-formed document with no SAF-T in it
    }
    res.lido = true;
    l.sha256 = fonte.sha256();
    l.codificacao = fonte.codificacao();
    l.notas = fonte.notas();
    l.notas << l.controloFaturas.diferencas(QStringLiteral("SalesInvoices"))
            << l.controloPagamentos.diferencas(QStringLiteral("Payments"));
    if (opcoes.limiteTextos > 0) {
        res.textoOriginal = QString::fromUtf8(fonte.texto());
        res.textoProcessado = QString::fromUtf8(leitura.processado);
        res.textosCortados = fonte.textoCortado() || leitura.processadoCortado;
    }
    return res;
}

} // namespace

ResultadoLeitura SaftInvoicingReader::lerFicheiro(const QString &caminho) const
{
    const QString absoluto = QFileInfo(caminho).absoluteFilePath();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ResultadoLeitura r;
        r.erro = QStringLiteral("Não foi possível abrir o ficheiro %1: %2").arg(caminho, f.errorString());
        r.listas.ficheiro = absoluto;
        return r;
    }
    return Ler(f, f.size(), absoluto, opcoes_, progresso_);
}

ResultadoLeitura SaftInvoicingReader::lerBytes(const QByteArray &bytes, const QString &nome) const
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return Ler(b, bytes.size(), nome, opcoes_, progresso_);
}

} // namespace saftfaturacao
