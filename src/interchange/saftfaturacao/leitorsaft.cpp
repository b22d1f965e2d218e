/*
 * Reads a SAF-T (PT) invoicing XML into Listas: header, customers, products, sales documents with
 * their VAT buckets, payments and the control totals of SalesInvoices and Payments. Leitura takes
 * the parser's events, keeps a stack of element ids, fills one record at a time and throws Recusa
 * to refuse the file. A large local or in-memory file is mapped; its runs of documents are cut
 * into pieces read on a thread pool and joined in file order at an instruction left in their
 * place. Any failure of that reading falls back to LerNumaPassagem, which reads the file once and
 * reports refusals with their line.
 */
#include "interchange/saftfaturacao/leitorsaft.h"

#include "interchange/saftfaturacao/analisadorxml.h"
#include "interchange/saftfaturacao/divisaoxml.h"
#include "interchange/saftfaturacao/fontexml.h"
#include "platform/sys/espalhamento.h"
#include "platform/sys/progresso.h"
#include "platform/sys/resumosha256.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <QThread>

#include <sys/mman.h>

#include <cstring>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace saftfaturacao {

namespace {

// The elements the reading looks at; every other one is Outro.
enum Elemento {
    // Outro is 0, the value TabelaNomes treats as an empty slot, so it is never stored there and
    // every unknown name maps to it.
    Outro,
    AuditFile, Header, TaxRegistrationNumber, CompanyName, StartDate, EndDate, FiscalYear, TaxAccountingBasis,
    MasterFiles, Customer, CustomerID, AccountID, CustomerTaxID, BillingAddress, AddressDetail, City, PostalCode,
    Country, SelfBillingIndicator, Product, ProductType, ProductCode, ProductGroup, ProductDescription,
    ProductNumberCode, SourceDocuments, SalesInvoices, NumberOfEntries, TotalDebit, TotalCredit, Invoice,
    InvoiceNo, ATCUD, DocumentStatus, InvoiceStatus, Period, InvoiceDate, InvoiceType, Line, LineNumber, Tax,
    TaxType, TaxCode, TaxPercentage, CreditAmount, DebitAmount, DocumentTotals, TaxPayable, NetTotal,
    GrossTotal, Payments, Payment, PaymentRefNo, TransactionDate, PaymentType, Description, PaymentStatus,
    SourcePayment,
    // NumeroElementos sizes NomesElementos; the names must stay in the enum's order, since an id
    // is the index of its name.
    NumeroElementos
};

// Index 0 is the empty name of Outro; TabelaNomes hashes only from index 1 on.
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
    // 0 means no place; LerNumaPassagem appends " (linha n)" only when it is positive.
    int linha = 0;
};

// xs:decimal text to Montante, exactly; digits past the fourth decimal round half away from zero.
std::optional<Montante> Decimal(QStringView t)
{
    // Worked example: "12.345678" builds v = 123456 from its first four decimals, keeps 7 as the
    // fifth decimal, ignores the 8, and rounds up to 123457 units.
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negativo = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negativo = t[i++] == QLatin1Char('-');
    // The 128-bit accumulator leaves room for one more digit past INT64_MAX, so an overflow is
    // seen by the check below instead of wrapping.
    __int128 v = 0;
    int digitos = 0, decimais = 0, quinta = -1;
    bool ponto = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        // Only the first dot is accepted; a second dot fails the digit test and refuses the text.
        if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ++digitos;
        const int d = c.unicode() - '0';
        // Digits past the fourth decimal must still be 0-9 and still count as digits, but only the
        // first of them takes part in the rounding.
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
    // Scales to exactly four decimals: "-1.5" leaves v = 15 with one decimal, then 15000, returned
    // as -15000 units.
    for (; decimais < 4; ++decimais)
        v *= 10;
    // The rounding is applied to the magnitude before the sign, which makes it half away from
    // zero: "-0.00005" gives -1 unit.
    if (quinta >= 5)
        ++v;
    // The scaling or the rounding can pass INT64_MAX even after each digit passed the check inside
    // the loop.
    if (v > __int128(INT64_MAX))
        return std::nullopt;
    const int64_t u = int64_t(v);
    return Montante::fromUnidades(negativo ? -u : u);
}

// xs:date as SAF-T writes it: "yyyy-mm-dd".
QDate Data(QStringView t)
{
    // Only the exact ten-character form is taken: no time part or zone, and the dashes must stand
    // at positions 4 and 7.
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
    // Month and day only have to be digits here; QDate turns an impossible month or day into an
    // invalid date, and Leitura::data refuses that.
    if (a < 1 || m < 0 || d < 0)
        return {};
    return QDate(a, m, d);
}

std::optional<qint64> Inteiro(QStringView t)
{
    bool ok = false;
    // A value beyond the qint64 range, or any non-number text, makes ok false and gives nullopt.
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

struct No {
    // linha is the line of the start tag; refusals about the element's value point there.
    int id = Outro;
    int linha = 0;
};

using TiposProduto = std::unordered_map<QString, QString, espalhamento::Texto>;

// A piece of a run of documents, read by a thread of its own: where it stands in the file and
// what came of it.
struct Pedaco {
    // Byte offsets into the whole file's bytes, with fim excluded; the pieces of a run sit end to
    // end.
    qsizetype inicio = 0, fim = 0;
    int linha = 0;                 // the file's line of its first byte
    QList<Fatura> faturas;
    QList<Pagamento> pagamentos;
    // The sums are kept apart from the lists so that Leitura::juntar can add them to the control
    // totals in file order.
    std::vector<std::pair<Montante, Montante>> somasFaturas;   // each document's debits and credits
    QList<int> substituidas;       // lines with replaced bytes
    // True only when the piece parsed with no refusal from its source; a false one makes the whole
    // divided reading give up.
    bool lido = false;
};

// What a piece holds, or the place where its run is joined, is not what the whole file's reading
// would meet there: the file is read in one pass instead.
struct Indivisivel {};
// The texts for showing are complete: the rest of the file is not needed for them.
struct TextosCompletos {};

// The processing instruction that stands, in the rest of the file, where a run was taken out.
constexpr char AlvoDivisao[] = "calvinor-divisao";

class Leitura;
class Juncao {
public:
    virtual ~Juncao() = default;
    // The main reading has come to where the next run was taken out.
    virtual void juntarCorrida(Leitura &principal) = 0;
};

// A value longer than this is no value of a SAF-T file: the text of an element is kept up to it.
constexpr size_t LimiteValor = 64 * 1024;

class Leitura : public EventosXml {
public:
    // The options and the lists are held by reference and must outlive the reading.
    Leitura(const OpcoesLeitura &o, Listas &l) : opcoes_(o), l_(l) {}

    void setAnalisador(AnalisadorXml *a) { analisador_ = a; }
    void inicio(const ElementoXml &e) override;
    void fim(const char *local, const char *prefixo, bool vazio) override;
    void texto(const char *t, int n, bool cdata) override;
    void dtd(const char *) override { recusarDtd(); }
    void referencia(const char *) override { recusarDtd(); }
    void instrucao(const char *alvo, const char *) override
    {
        // Only this target joins a run; any other processing instruction is ignored, and juncao_
        // is null outside the divided reading's main pass.
        if (juncao_ && strcmp(alvo, AlvoDivisao) == 0)
            juncao_->juntarCorrida(*this);
    }
    std::string processado;
    bool processadoCortado = false;

    // Reads a piece: the made-up start tags of its section, its documents, their end tags. Its
    // documents and their sums go to `pedaco`; the products are the main reading's.
    void lerPedaco(Pedaco *pedaco, const TiposProduto *tipos)
    {
        // While the pieces are read, the main reading waits in juntarCorrida, so the products
        // table they look at does not change under them.
        pedaco_ = pedaco;
        tipos_ = tipos;
    }
    void juntarCom(Juncao *juncao) { juncao_ = juncao; }
    // Stops the reading once the texts for showing are cut.
    void pararComTextos(const FonteXml *fonte) { fonteTextos_ = fonte; }
    const TiposProduto *tiposProduto() const { return tipos_; }
    // Inside SourceDocuments' section `seccao`, between its documents.
    bool entreDocumentos(const char *seccao) const
    {
        // The stack then holds exactly AuditFile, SourceDocuments and the section, with no record
        // open: only there can a run of documents have stood.
        return pilha_.size() == 3 && pilha_[0].id == AuditFile && pilha_[1].id == SourceDocuments
            && pilha_[2].id == idDe(seccao) && registo_ == Registo::Nenhum;
    }
    // A piece's documents, as if read here.
    void juntar(Pedaco &p);
    // The file goes on `linhas` lines further than the parser stands (a run was taken out).
    void saltarLinhas(int linhas)
    {
        // Keeps the parser's line numbers equal to the original file's after a run was replaced by
        // a single instruction.
        if (analisador_)
            analisador_->definirLinha(analisador_->linha() + linhas);
    }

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
    void contarFatura(const Fatura &f, Montante debito, Montante credito);
    void contarPagamento(const Pagamento &p);
    void verificarTextos() const
    {
        if (fonteTextos_ && processadoCortado && fonteTextos_->textoCortado())
            throw TextosCompletos{};
    }
    bool em(size_t k, int id) const { return pilha_.size() > k && pilha_[k].id == id; }

    AnalisadorXml *analisador_ = nullptr;
    const OpcoesLeitura &opcoes_;
    Listas &l_;
    std::vector<No> pilha_;
    std::string texto_;
    // Set when an element's text passed LimiteValor; it refuses the file only if that element's
    // value is read.
    bool textoLongo_ = false;
    QString valor_;

    // Looked up for every line of the file.
    TiposProduto tiposProduto_;
    // Points at its own table in the main reading and at the main reading's table in a piece.
    const TiposProduto *tipos_ = &tiposProduto_;
    Pedaco *pedaco_ = nullptr;
    int abertosAntes_ = 0;       // a piece's elements opened above its documents
    Juncao *juncao_ = nullptr;
    const FonteXml *fonteTextos_ = nullptr;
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
    // Open addressing with linear probing: each slot holds an id, and 0 (Outro) marks it empty.
    TabelaNomes()
    {
        for (int k = 1; k < NumeroElementos; ++k) {
            const char *n = NomesElementos[k];
            size_t i = espalhar(n, strlen(n)) & (Lugares - 1);
            // With about sixty names in 256 slots a free slot is always found.
            while (ids_[i])
                i = (i + 1) & (Lugares - 1);
            ids_[i] = static_cast<unsigned char>(k);
        }
    }
    int id(const char *nome) const
    {
        const size_t n = strlen(nome);
        // A probe stops at the first empty slot; strncmp plus the check for the candidate's
        // terminator gives an exact match, not a prefix.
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
    // A function-local static is built once and its construction is thread-safe, which matters
    // since pieces call idDe from the pool's threads.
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
    // Piece readings and the main pass of the divided reading have limit 0 and keep nothing.
    if (opcoes_.limiteTextos <= 0 || processadoCortado)
        return;
    const size_t n = strlen(a) + (b ? strlen(b) : 0) + strlen(c);
    // Once one addition does not fit, nothing more is added, even a shorter one later, so the text
    // ends at a tag or text boundary.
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
    // The place named in refusals: the open record by its number when one is known, otherwise the
    // section found on the stack.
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
    // Decimal gives nullopt for an empty text, a stray character or an amount beyond 64 bits.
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
    // Called before the push, so the stack's size is the new element's depth.
    const size_t d = pilha_.size();   // depth of the element that starts, from 0
    if (pedaco_) {
        // A piece opens its three made-up levels and then only the documents of its section.
        if (d < 3 && ++abertosAntes_ > 3)
            throw Indivisivel{};
        // The section's start tag is where the piece's own lines begin, so lines after it count
        // from the piece's first byte in the file.
        if (d == 2 && analisador_)
            analisador_->definirLinha(pedaco_->linha);
        // Inside a piece, a child of the section that is not one of its documents cannot be joined
        // as documents.
        if (d == 3 && ((em(2, SalesInvoices) && id != Invoice) || (em(2, Payments) && id != Payment)))
            throw Indivisivel{};
    }
    // The root must be AuditFile; no record starts at depth 0.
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
        // The section is marked present at its start tag, whether or not it holds any documents.
        l_.controloFaturas.seccaoPresente = true;
    } else if (d == 2 && em(1, SourceDocuments) && id == Payments) {
        l_.controloPagamentos.seccaoPresente = true;
    } else if (d == 3 && em(2, SalesInvoices) && em(1, SourceDocuments) && id == Invoice) {
        registo_ = Registo::Fatura;
        fatura_ = Fatura();
        fatura_.linhaFicheiro = linha;
        // The per-document line sums restart with each Invoice.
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
    // Called before the pop, so the ended element is still on top and its depth is size minus one.
    const size_t d = pilha_.size() - 1;   // depth of the element that ends
    const int id = no.id;
    // AuditFile, its direct children and unknown names carry no values that are read.
    if (d < 2 || id == Outro) {
        return;
    }
    // Refusing here, when a value is used, lets an overlong text under an element that is never
    // read pass.
    auto valor = [&]() -> const QString & {
        if (textoLongo_)
            recusar(QStringLiteral("O valor de %1 %2 tem mais de %3 kB.").arg(nomeElemento(id), onde()).arg(LimiteValor / 1024),
                    no.linha);
        valor_ = QString::fromUtf8(texto_.data(), qsizetype(texto_.size())).trimmed();
        return valor_;
    };

    if (em(1, Header)) {
        // Header fields are read only as direct children of Header.
        if (d != 2)
            return;
        Cabecalho &c = l_.cabecalho;
        switch (id) {
        case TaxRegistrationNumber: c.taxRegistrationNumber = valor(); break;
        case CompanyName: c.companyName = valor(); break;
        // valor() is called first because data(), inteiro() and montante() parse the valor_ it
        // fills.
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
            // A customer is appended at its end tag, with every field read up to then.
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
            // try_emplace keeps the first type seen for a repeated product code.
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
            // Clamped so that a Period beyond int's range cannot wrap.
            case Period: valor(); fatura_.period = int(std::clamp<qint64>(inteiro(no), INT_MIN, INT_MAX)); break;
            case InvoiceDate: valor(); fatura_.invoiceDate = data(no); break;
            case InvoiceType: fatura_.invoiceType = valor(); break;
            case CustomerID: fatura_.customerID = valor(); break;
            // A Line ends at depth 4: its bucket sums and the document's sums are taken then.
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
                // A payment's line amounts are summed across all its lines.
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
    // The document's debit and credit sums take every line, whatever its tax.
    debitoFatura_ += linha_.debitAmount;
    creditoFatura_ += linha_.creditAmount;
    // The line's amount is credit plus debit, whichever of the two it carries.
    const Montante a = linha_.creditAmount + linha_.debitAmount;
    // 1000 units is what Decimal makes of "0.1", so a rate under 0.1 counts as exempt.
    const Montante decimaDePonto = Montante::fromUnidades(1000);
    const bool isenta = linha_.taxPercentage < decimaDePonto;
    // A line neither of type IVA nor exempt goes into linhas with no bucket.
    if (linha_.taxType == QLatin1String("IVA") || isenta) {
        const auto tipo = tipos_->find(linha_.productCode);
        // A product code missing from the table counts as goods, not as a service.
        linha_.servico = tipo != tipos_->end() && tipo->second == QLatin1String("S") && !opcoes_.ignorarServicos;
        const int base = linha_.servico ? incNOR_S : incNOR;
        auto &b = fatura_.baldes;
        // The service buckets stand at the same distances from incNOR_S as the goods buckets from
        // incNOR, so base + (inc - incNOR) picks the same bucket in either group.
        if (linha_.taxCode == QLatin1String("ISE") || isenta)
            b[base + (incISE - incNOR)] += a;
        auto par = [&](int inc) {
            b[base + inc - incNOR] += a;
            // Each rate adds to two neighbouring buckets: the base amount, then the VAT that Iva
            // computes on it at the line's percentage.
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
    // The refusal points at the document's start line.
    if (!f.invoiceDate.isValid())
        recusar(QStringLiteral("O documento %1 não tem InvoiceDate.").arg(f.invoiceNo), f.linhaFicheiro);
    f.numeroCliente = NumeroCliente(f.customerID);
    f.verificarTotais();
    // In a piece the sums wait in the piece, so they are counted only when it is joined in file
    // order.
    if (pedaco_) {
        pedaco_->somasFaturas.emplace_back(debitoFatura_, creditoFatura_);
        pedaco_->faturas << f;
        return;
    }
    contarFatura(f, debitoFatura_, creditoFatura_);
    l_.faturas << f;
}

void Leitura::contarFatura(const Fatura &f, Montante debito, Montante credito)
{
    TotaisControlo &t = l_.controloFaturas;
    ++t.documentos;
    // Documents of status A or F are counted but add nothing to the debit and credit sums.
    if (f.invoiceStatus != QLatin1String("A") && f.invoiceStatus != QLatin1String("F")) {
        t.somaDebito += debito;
        t.somaCredito += credito;
    }
}

void Leitura::contarPagamento(const Pagamento &p)
{
    TotaisControlo &t = l_.controloPagamentos;
    ++t.documentos;
    if (!p.anulado()) {
        t.somaDebito += p.somaDebito;
        t.somaCredito += p.somaCredito;
    }
}

void Leitura::juntar(Pedaco &p)
{
    // somasFaturas and faturas were filled together, one entry per document, so index k pairs each
    // document with its own sums.
    for (size_t k = 0; k < p.somasFaturas.size(); ++k)
        contarFatura(p.faturas[qsizetype(k)], p.somasFaturas[k].first, p.somasFaturas[k].second);
    for (const Pagamento &pagamento : std::as_const(p.pagamentos))
        contarPagamento(pagamento);
    // Moving the lists appends the piece's documents after those already read, keeping file order.
    l_.faturas.append(std::move(p.faturas));
    l_.pagamentos.append(std::move(p.pagamentos));
}

void Leitura::fimPagamento()
{
    Pagamento &p = pagamento_;
    if (!p.transactionDate.isValid())
        recusar(QStringLiteral("O recibo %1 não tem TransactionDate.").arg(p.paymentRefNo), p.linhaFicheiro);
    p.numeroCliente = NumeroCliente(p.customerID);
    if (pedaco_) {
        pedaco_->pagamentos << p;
        return;
    }
    contarPagamento(p);
    l_.pagamentos << p;
}

void Leitura::inicio(const ElementoXml &e)
{
    const int id = idDe(e.local);
    inicio(id, e.linha);
    pilha_.push_back(No{id, e.linha});
    texto_.clear();
    textoLongo_ = false;
    // Self-closing elements are left out of the processed text, both their start and their end.
    if (!e.vazio && opcoes_.limiteTextos > 0 && !processadoCortado)
        guardarProcessado("<", e.nome().toUtf8().constData(), ">");
    // May throw TextosCompletos, which ends LerTextos once both texts are cut.
    verificarTextos();
}

void Leitura::fim(const char *local, const char *prefixo, bool vazio)
{
    if (!vazio && opcoes_.limiteTextos > 0 && !processadoCortado) {
        // The end tag's name is rebuilt as prefix:local to match the start tag.
        const QByteArray nome = prefixo ? QByteArray(prefixo) + ':' + local : QByteArray(local);
        guardarProcessado("</", nome.constData(), ">");
        verificarTextos();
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
    // Text past LimiteValor is dropped and only flagged, so the memory held for one element stays
    // bounded.
    if (texto_.size() + size_t(n) <= LimiteValor)
        texto_.append(t, size_t(n));
    else
        textoLongo_ = true;
    if (opcoes_.limiteTextos > 0 && !processadoCortado) {
        // Copied to a std::string because t is not null-terminated.
        guardarProcessado("", std::string(t, size_t(n)).c_str(), "");
        verificarTextos();
    }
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

ResultadoLeitura LerNumaPassagem(QIODevice &dispositivo, qint64 tamanho, const QString &nome, const OpcoesLeitura &opcoes,
                                 Progresso *progresso)
{
    ResultadoLeitura res;
    // An empty file is refused before any parsing, with its name kept on the lists.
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
        // The source's refusal is reported in preference to the parser's error.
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
        // The line is appended unless the text already carries one, as parser errors do.
        if (res.linhaErro > 0 && !res.erro.contains(QStringLiteral("(linha ")))
            res.erro += QStringLiteral(" (linha %1)").arg(res.linhaErro);
        // On any refusal the lists go back to empty, keeping only the file name, so partly read
        // lists are never returned.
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
    // The control totals' differences follow the source's notes.
    l.notas << l.controloFaturas.diferencas(QStringLiteral("SalesInvoices"))
            << l.controloPagamentos.diferencas(QStringLiteral("Payments"));
    if (opcoes.limiteTextos > 0) {
        res.textoOriginal = QString::fromUtf8(fonte.texto());
        res.textoProcessado = QString::fromUtf8(leitura.processado);
        // The texts count as cut when either of them is.
        res.textosCortados = fonte.textoCortado() || leitura.processadoCortado;
    }
    return res;
}

// A few threads that run what they are handed, in the order handed. Destroyed, they drop what has
// not started and wait for what has.
class Fios {
public:
    explicit Fios(int n)
    {
        for (int i = 0; i < n; ++i)
            fios_.emplace_back([this] { correr(); });
    }
    ~Fios()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            parar_ = true;
            // Clearing the queue destroys the packaged tasks not yet started, which leaves their
            // futures ready with a broken_promise error; running tasks are joined below.
            tarefas_.clear();
        }
        mudou_.notify_all();
        for (std::thread &t : fios_)
            t.join();
    }
    Fios(const Fios &) = delete;
    Fios &operator=(const Fios &) = delete;

    template <class F>
    auto juntar(F f)
    {
        std::packaged_task<decltype(f())()> tarefa(std::move(f));
        auto feito = tarefa.get_future();
        {
            std::lock_guard<std::mutex> l(m_);
            // The packaged_task is move-only and std::function needs a copyable callable, hence
            // the shared_ptr.
            tarefas_.emplace_back([t = std::make_shared<decltype(tarefa)>(std::move(tarefa))] { (*t)(); });
        }
        mudou_.notify_one();
        return feito;
    }

private:
    void correr()
    {
        for (;;) {
            std::function<void()> t;
            {
                std::unique_lock<std::mutex> l(m_);
                mudou_.wait(l, [&] { return parar_ || !tarefas_.empty(); });
                // A worker returns only once the queue is empty, and the destructor empties it
                // under the lock, so stopping waits only for the tasks already running.
                if (tarefas_.empty())
                    return;
                t = std::move(tarefas_.front());
                tarefas_.pop_front();
            }
            t();
        }
    }

    std::mutex m_;
    std::condition_variable mudou_;
    std::deque<std::function<void()>> tarefas_;
    bool parar_ = false;
    std::vector<std::thread> fios_;
};

// A bar moved by a reading that may start again from the beginning: it never goes back.
class BarraSemRecuo : public Progresso {
public:
    explicit BarraSemRecuo(Progresso *barra) : barra_(barra) {}
    void iniciar(const QString &, qint64) override {}
    void posicionar(qint64 posicao) override
    {
        // A reading that starts again from 0 after a failed divided pass moves nothing until it
        // passes the furthest point already shown.
        if (posicao > posicao_) {
            posicao_ = posicao;
            barra_->posicionar(posicao);
        }
    }
    void terminar() override {}

private:
    Progresso *barra_;
    // -1 lets the first position, 0, through.
    qint64 posicao_ = -1;
};

// Lets the memory of a part of a mapped file go once read (it is read from the file again when
// needed): a large file is never all resident at once.
class Libertar {
public:
    explicit Libertar(const char *mapa = nullptr) : mapa_(mapa) {}
    void operator()(qsizetype de, qsizetype ate) const
    {
        if (!mapa_)
            return;
        const qsizetype pagina = 4096;
        // Only whole pages inside the range are released: 5000 to 13000 rounds to 8192 to 12288,
        // one page.
        de = (de + pagina - 1) / pagina * pagina;
        ate = ate / pagina * pagina;
        if (ate > de)
            madvise(const_cast<char *>(mapa_) + de, size_t(ate - de), MADV_DONTNEED);
    }

private:
    const char *mapa_;
};

// The file's digest, read a few megabytes at a time.
QByteArray Resumo(QByteArrayView bytes, const Libertar &libertar)
{
    ResumoSha256 r;
    constexpr qsizetype Passo = 4 * 1024 * 1024;
    // The digest runs 4 MB at a time, each step's pages released as soon as it is added.
    for (qsizetype de = 0; de < bytes.size(); de += Passo) {
        const qsizetype n = qMin(Passo, bytes.size() - de);
        r.juntar(bytes.sliced(de, n));
        libertar(de, de + n);
    }
    return r.resultado();
}

struct Corrida {
    CorridaXml xml;
    const char *seccao = nullptr;
    std::vector<Pedaco> pedacos;
    // The number of line ends in all its pieces, which is how far the parser's line jumps at its
    // instruction.
    int linhas = 0;   // its line ends
};

const char *SeccaoDe(const QByteArray &documento)
{
    // With no colon the first byte is dropped, with one everything up to it, which leaves the
    // local name.
    const QByteArrayView local = [&] {
        const qsizetype d = documento.indexOf(':');
        return d < 0 ? QByteArrayView(documento).sliced(1) : QByteArrayView(documento).sliced(d + 1);
    }();
    if (local == "Invoice")
        return "SalesInvoices";
    if (local == "Payment")
        return "Payments";
    if (local == "StockMovement")
        return "MovementOfGoods";
    // Any other document name is taken as WorkingDocuments.
    return "WorkingDocuments";
}

// The file read with its runs of documents in pieces, each piece by the first free thread: the
// rest of the file (a processing instruction and the run's line ends standing for each run) is
// read here, and at each instruction the run's pieces are read and joined in file order.
class LeituraDividida : public Juncao {
public:
    LeituraDividida(QByteArrayView bytes, const Libertar &libertar, QList<Corrida> &corridas, const QString &codificacao,
                    const OpcoesLeitura &opcoes, int fios, Progresso *barra)
        : bytes_(bytes), libertar_(libertar), corridas_(corridas), codificacao_(codificacao), opcoes_(opcoes), barra_(barra),
          fios_(fios)
    {
        // The pieces keep no texts; LerTextos supplies them from the whole file.
        opcoes_.limiteTextos = 0;
    }

    void juntarCorrida(Leitura &principal) override
    {
        // An instruction beyond the number of runs cannot be one of the runs taken out.
        if (juntas_ >= corridas_.size())
            throw Indivisivel{};
        Corrida &c = corridas_[juntas_++];
        // The run must be joined where its section's documents stand, otherwise the reading in one
        // pass is used.
        if (!principal.entreDocumentos(c.seccao))
            throw Indivisivel{};
        std::vector<std::future<void>> feitos;
        feitos.reserve(c.pedacos.size());
        // Every piece is queued at once; the tasks hold the piece, the run and the products by
        // reference or pointer, so all must end before this returns or throws.
        for (Pedaco &p : c.pedacos)
            feitos.push_back(fios_.juntar([this, &p, &c, tipos = principal.tiposProduto()] { ler(p, c.xml, tipos); }));
        try {
            for (size_t k = 0; k < c.pedacos.size(); ++k) {
                // Waiting in order joins documents and sums in file order even when later pieces
                // finish first.
                feitos[k].wait();
                Pedaco &p = c.pedacos[k];
                if (!p.lido)
                    throw Indivisivel{};
                principal.juntar(p);
                substituidas_ << p.substituidas;
                // A joined piece is emptied at once, freeing its lists.
                p = Pedaco();
                if (barra_)
                    barra_->posicionar(c.pedacos.size() > k + 1 ? c.pedacos[k + 1].inicio : c.xml.fim);
            }
            // The run's lines were taken out of the rest of the file; this puts them back into the
            // line count.
            principal.saltarLinhas(c.linhas);
        } catch (...) {
            // The pieces still being read use the main reading's products: they end first.
            desistir_ = true;
            for (std::future<void> &f : feitos)
                f.wait();
            throw;
        }
    }

    qsizetype juntas() const { return juntas_; }
    const QList<int> &substituidas() const { return substituidas_; }
    Fios &fios() { return fios_; }

private:
    void ler(Pedaco &p, const CorridaXml &c, const TiposProduto *tipos) const
    {
        // A piece not yet started when the reading gave up is skipped, and stays unread.
        if (desistir_)
            return;
        QByteArray entrada;
        entrada.reserve(c.abrir.size() + (p.fim - p.inicio) + c.fechar.size());
        entrada.append(c.abrir).append(bytes_.sliced(p.inicio, p.fim - p.inicio)).append(c.fechar);
        // The mapped bytes of the piece are released once copied into the input.
        libertar_(p.inicio, p.fim);
        FonteXml fonte(entrada);
        fonte.lerComoPedaco(codificacao_, p.linha);
        Listas l;
        Leitura leitura(opcoes_, l);
        leitura.lerPedaco(&p, tipos);
        AnalisadorXml analisador(fonte, leitura);
        leitura.setAnalisador(&analisador);
        try {
            // A refusal, an Indivisivel or any other exception leaves the piece unread; the
            // reading in one pass then finds and reports the cause itself.
            p.lido = analisador.analisar() && fonte.recusa().isEmpty();
        } catch (...) {
            p.lido = false;
        }
        p.substituidas = fonte.linhasSubstituidas();
    }

    QByteArrayView bytes_;
    Libertar libertar_;
    QList<Corrida> &corridas_;
    QString codificacao_;
    OpcoesLeitura opcoes_;
    Progresso *barra_;
    qsizetype juntas_ = 0;
    QList<int> substituidas_;
    std::atomic<bool> desistir_{false};
    Fios fios_;   // last: its threads end before what they read goes
};

struct Textos {
    std::string original, processado;
    bool cortados = false;
    bool lidos = false;
};

// The texts for showing, as the reading in one pass keeps them: that reading, up to where both
// are cut.
Textos LerTextos(QByteArrayView bytes, const QString &nome, const OpcoesLeitura &opcoes)
{
    // Reads the whole file as the reading in one pass does, discarding the lists, until both texts
    // are cut.
    Textos t;
    FonteXml fonte(bytes, nome);
    fonte.guardarTexto(opcoes.limiteTextos);
    Listas l;
    Leitura leitura(opcoes, l);
    leitura.pararComTextos(&fonte);
    AnalisadorXml analisador(fonte, leitura);
    leitura.setAnalisador(&analisador);
    try {
        t.lidos = analisador.analisar() && fonte.recusa().isEmpty();
    } catch (const TextosCompletos &) {
        t.lidos = true;
    } catch (...) {
        t.lidos = false;
    }
    t.original = fonte.texto();
    t.processado = leitura.processado;
    t.cortados = fonte.textoCortado() || leitura.processadoCortado;
    return t;
}

// The file apart from its runs is read here, in one pass, while the threads wait for its runs:
// beyond this much of it, there is little to share.
constexpr qsizetype ForaDasCorridas = 32 * 1024 * 1024;

int NumeroFios(const DivisaoLeitura &d)
{
    // 0 or a negative count means the machine's ideal thread count.
    return d.fios > 0 ? d.fios : QThread::idealThreadCount();
}

// The reading with its runs of documents shared among threads; nothing when the file does not
// divide cleanly or any part of it is not read, for the reading in one pass to read and tell.
std::optional<ResultadoLeitura> LerDividido(QByteArrayView bytes, const Libertar &libertar, const QString &nome,
                                            const OpcoesLeitura &opcoes, Progresso *barra, const DivisaoLeitura &divisao)
{
    const QString codificacao =
        FonteXml::codificacaoDeclarada(QByteArray::fromRawData(bytes.data(), qMin<qsizetype>(bytes.size(), 4096)));
    // A UTF-16 file is left to the reading in one pass.
    if (codificacao.startsWith(QLatin1String("UTF-16")))
        return std::nullopt;
    QList<Corrida> corridas;
    for (const CorridaXml &xml : CorridasXml(bytes, AlvoDivisao, ForaDasCorridas))
        corridas << Corrida{xml, SeccaoDe(xml.documento), {}};
    // A file with no runs gains nothing from the division.
    if (corridas.isEmpty())
        return std::nullopt;
    LeituraDividida dividida(bytes, libertar, corridas, codificacao, opcoes, NumeroFios(divisao), barra);
    // The pieces, their line ends counted by the threads.
    qsizetype pedacos = 0;
    std::vector<std::future<qsizetype>> linhasDosPedacos;
    for (Corrida &c : corridas) {
        const QList<qsizetype> cortes = CortesDaCorrida(bytes, c.xml, divisao.pedaco);
        for (qsizetype k = 0; k < cortes.size(); ++k) {
            Pedaco p;
            p.inicio = cortes[k];
            p.fim = k + 1 < cortes.size() ? cortes[k + 1] : c.xml.fim;
            // Line counting is queued first, so the threads count while this thread builds the
            // rest of the file.
            linhasDosPedacos.push_back(dividida.fios().juntar([bytes, libertar, de = p.inicio, ate = p.fim] {
                const qsizetype n = ContarLinhas(bytes.data() + de, ate - de);
                libertar(de, ate);
                return n;
            }));
            c.pedacos.push_back(std::move(p));
        }
        pedacos += cortes.size();
    }
    // The rest of the file, each run replaced by the instruction; the lines after it jump by the
    // run's.
    QByteArray resto;
    std::vector<std::pair<qsizetype, int>> saltos;
    qsizetype de = 0;
    int linha = 1;
    auto contados = linhasDosPedacos.begin();
    for (Corrida &c : corridas) {
        resto.append(bytes.sliced(de, c.xml.inicio - de));
        // Lines are counted in the bytes between runs too, so each piece's first line is its line
        // in the whole file.
        linha += int(ContarLinhas(bytes.data() + de, c.xml.inicio - de));
        libertar(de, c.xml.inicio);
        const int primeira = linha;
        for (Pedaco &p : c.pedacos) {
            p.linha = linha;
            // get() waits for that piece's count; the counts are taken in the order they were
            // queued.
            linha += int((contados++)->get());
        }
        // The run's place in the rest is taken by one empty instruction, which the main reading's
        // instrucao() turns into juntarCorrida.
        resto.append("<?").append(AlvoDivisao).append("?>");
        c.linhas = linha - primeira;
        // The jump is set at the position just after the instruction, so the lines that follow it
        // count from after the run.
        saltos.push_back({resto.size(), c.linhas});
        de = c.xml.fim;
    }
    resto.append(bytes.sliced(de));
    libertar(de, bytes.size());

    // The digest and the texts are queued behind the line counts and run while this thread reads
    // the rest.
    std::future<QByteArray> resumo = dividida.fios().juntar([bytes, libertar] { return Resumo(bytes, libertar); });
    std::future<Textos> textos;
    if (opcoes.limiteTextos > 0)
        textos = dividida.fios().juntar([bytes, nome, opcoes] { return LerTextos(bytes, nome, opcoes); });

    ResultadoLeitura res;
    Listas &l = res.listas;
    l.ficheiro = nome;
    FonteXml fonte(resto, nome);
    fonte.lerComoResto();
    for (const auto &[posicao, linhas] : saltos)
        fonte.saltarLinhas(posicao, linhas);
    OpcoesLeitura semTextos = opcoes;
    semTextos.limiteTextos = 0;
    Leitura leitura(semTextos, l);
    leitura.juntarCom(&dividida);
    AnalisadorXml analisador(fonte, leitura, true);
    leitura.setAnalisador(&analisador);
    bool bem = false;
    try {
        // Success also needs every run joined, since an unjoined run means documents were lost.
        bem = analisador.analisar() && fonte.recusa().isEmpty() && dividida.juntas() == corridas.size();
    } catch (...) {
        bem = false;
    }
    // The divided reading reports no refusal of its own: any failure returns nullopt for the
    // reading in one pass.
    if (!bem)
        return std::nullopt;
    if (textos.valid()) {
        const Textos t = textos.get();
        // Unreadable texts send the whole reading to the one-pass path, which then reports why.
        if (!t.lidos)
            return std::nullopt;
        res.textoOriginal = QString::fromUtf8(t.original);
        res.textoProcessado = QString::fromUtf8(t.processado);
        res.textosCortados = t.cortados;
    }
    res.lido = true;
    res.pedacos = int(pedacos);
    l.sha256 = resumo.get();
    l.codificacao = fonte.codificacao();
    // Each line with replaced bytes once, in file order, as the reading in one pass notes them.
    QList<int> linhas = fonte.linhasSubstituidas() + dividida.substituidas();
    std::sort(linhas.begin(), linhas.end());
    linhas.erase(std::unique(linhas.begin(), linhas.end()), linhas.end());
    // At most MaximoLinhasNotadas lines are listed by number; the others are only counted.
    const qsizetype notadas = qMin<qsizetype>(linhas.size(), FonteXml::MaximoLinhasNotadas);
    l.notas = FonteXml::notasDasLinhas(linhas.first(notadas), int(linhas.size() - notadas));
    l.notas << l.controloFaturas.diferencas(QStringLiteral("SalesInvoices"))
            << l.controloPagamentos.diferencas(QStringLiteral("Payments"));
    // Leaves the bar at the end, as the joins may have left it at the last piece's start.
    if (barra)
        barra->posicionar(bytes.size());
    return res;
}

// A file on a disk of this machine: mapped, it cannot vanish under the reading (a network share
// that drops would end the program where a plain read only ends early).
bool NoDiscoLocal(const QFile &f)
{
    // Only these file system types are taken as local; any other, a network share among them, is
    // read without mapping.
    static const QSet<QByteArray> Locais{"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "zfs", "tmpfs", "overlay",
                                         "vfat", "exfat", "ntfs", "ntfs3", "hfsplus", "apfs", "jfs", "reiserfs"};
    return Locais.contains(QStorageInfo(f.fileName()).fileSystemType());
}

ResultadoLeitura Ler(QIODevice &dispositivo, qint64 tamanho, const QString &nome, const OpcoesLeitura &opcoes,
                     Progresso *progresso, const DivisaoLeitura &divisao)
{
    auto *ficheiro = qobject_cast<QFile *>(&dispositivo);
    auto *memoria = qobject_cast<QBuffer *>(&dispositivo);
    // The reading in one pass is used for a small file, fewer than two threads, a device that is
    // neither a file nor a buffer, a device not at its start, or a file that is not on a local
    // disk.
    if (tamanho < divisao.minimo || NumeroFios(divisao) < 2 || (!ficheiro && !memoria) || dispositivo.pos() != 0
        || (ficheiro && !NoDiscoLocal(*ficheiro)))
        return LerNumaPassagem(dispositivo, tamanho, nome, opcoes, progresso);
    PrepararAnalisador();
    // The total is at least 1, so an empty file still gives the bar a range.
    TrabalhoMostrado trabalho(progresso, QStringLiteral("A ler o ficheiro"), qMax<qint64>(tamanho, 1));
    BarraSemRecuo barra(progresso);
    Progresso *const b = progresso ? &barra : nullptr;
    std::optional<ResultadoLeitura> r;
    if (memoria) {
        r = LerDividido(memoria->data(), Libertar(), nome, opcoes, b, divisao);
    } else if (uchar *m = ficheiro->map(0, tamanho)) {
        r = LerDividido(QByteArrayView(m, tamanho), Libertar(reinterpret_cast<const char *>(m)), nome, opcoes, b, divisao);
        // The unmap happens only after LerDividido has returned, and by then every thread has
        // stopped reading the mapping.
        ficheiro->unmap(m);
    }
    if (r)
        return std::move(*r);
    // The device goes back to its start, and the same bar is reused so it does not move backwards.
    dispositivo.seek(0);
    return LerNumaPassagem(dispositivo, tamanho, nome, opcoes, b);
}

} // namespace

ResultadoLeitura SaftInvoicingReader::lerFicheiro(const QString &caminho) const
{
    // The lists carry the absolute path, while the open error names the path as it was given.
    const QString absoluto = QFileInfo(caminho).absoluteFilePath();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ResultadoLeitura r;
        r.erro = QStringLiteral("Não foi possível abrir o ficheiro %1: %2").arg(caminho, f.errorString());
        r.listas.ficheiro = absoluto;
        return r;
    }
    return Ler(f, f.size(), absoluto, opcoes_, progresso_, divisao_);
}

ResultadoLeitura SaftInvoicingReader::lerBytes(const QByteArray &bytes, const QString &nome) const
{
    QBuffer b;
    b.setData(bytes);
    // A buffer opened at position 0 lets Ler take the divided reading.
    b.open(QIODevice::ReadOnly);
    return Ler(b, bytes.size(), nome, opcoes_, progresso_, divisao_);
}

} // namespace saftfaturacao
