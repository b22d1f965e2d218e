#include "interchange/validadorsaft.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace validadorsaft {

namespace {

constexpr int MaximoMensagens = 200;

struct Recolha {
    QStringList problemas;
    int ignorados = 0;
    void juntar(const QString &texto)
    {
        if (problemas.size() < MaximoMensagens)
            problemas << texto;
        else
            ++ignorados;
    }
};

void erroEstruturado(void *dados, xmlErrorPtr e)
{
    auto *r = static_cast<Recolha *>(dados);
    if (!e || e->level < XML_ERR_ERROR)
        return;
    r->juntar(QStringLiteral("Linha %1 do ficheiro: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
}

bool igual(const xmlChar *a, const char *b)
{
    return a && std::strcmp(reinterpret_cast<const char *>(a), b) == 0;
}

QString texto(const QByteArray &v) { return QString::fromUtf8(v); }

// What an Account element holds, for the two rules libxml2 cannot check.
struct Conta {
    int linha = 0;
    QByteArray id, categoria;
    bool agrupamento = false, taxonomia = false;
    void verificar(Recolha &r) const
    {
        const bool gm = categoria == "GM";
        if (taxonomia != gm)
            r.juntar(QStringLiteral("Linha %1 do ficheiro: a conta %2 (%3) %4 TaxonomyCode.")
                         .arg(linha).arg(texto(id), texto(categoria), taxonomia ? QStringLiteral("tem") : QStringLiteral("não tem")));
        const bool semAgrupamento = categoria == "GR" || categoria == "AR";
        if (agrupamento == semAgrupamento)
            r.juntar(QStringLiteral("Linha %1 do ficheiro: a conta %2 (%3) %4 GroupingCode.")
                         .arg(linha).arg(texto(id), texto(categoria), agrupamento ? QStringLiteral("tem") : QStringLiteral("não tem")));
    }
};

// The schema without its identity constraints: libxml2 keeps every value they name until the
// file ends, so a year of a million lines would cost its size in memory. The reading below
// checks the same keys with the chart's memory only.
xmlSchemaPtr esquemaSemChaves(const QString &esquema)
{
    const QByteArray caminho = QFile::encodeName(esquema);
    xmlDocPtr doc = xmlReadFile(caminho.constData(), nullptr, XML_PARSE_NONET);
    if (!doc)
        return nullptr;
    std::function<void(xmlNodePtr)> podar = [&](xmlNodePtr n) {
        for (xmlNodePtr c = n->children; c;) {
            xmlNodePtr seguinte = c->next;
            if (c->type == XML_ELEMENT_NODE) {
                const char *nome = reinterpret_cast<const char *>(c->name);
                if (!strcmp(nome, "unique") || !strcmp(nome, "key") || !strcmp(nome, "keyref")) {
                    xmlUnlinkNode(c);
                    xmlFreeNode(c);
                } else {
                    podar(c);
                }
            }
            c = seguinte;
        }
    };
    podar(xmlDocGetRootElement(doc));
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewDocParserCtxt(doc);
    xmlSchemaPtr schema = pc ? xmlSchemaParse(pc) : nullptr;
    if (pc)
        xmlSchemaFreeParserCtxt(pc);
    xmlFreeDoc(doc);
    return schema;
}

// The schema's keys of the accounting part: unique accounts, customers, suppliers, journals and
// transactions; lines, groupings and transactions naming what exists. Transaction IDs are kept
// per journal and month while the months of a journal only grow, as the export writes them.
struct Chaves {
    QSet<QByteArray> contas, clientes, fornecedores, diarios, transacoes;
    QList<QPair<int, QByteArray>> agrupamentos;
    QByteArray mesTransacoes;
    bool guardarTodas = false;

    void unica(QSet<QByteArray> &conjunto, const QByteArray &v, const char *elemento, int linha, Recolha &r)
    {
        if (conjunto.contains(v))
            r.juntar(QStringLiteral("Linha %1 do ficheiro: %2 %3 repetido.").arg(linha).arg(QLatin1String(elemento), texto(v)));
        else
            conjunto.insert(v);
    }
    void existe(const QSet<QByteArray> &conjunto, const QByteArray &v, const char *elemento, int linha, Recolha &r)
    {
        if (!conjunto.contains(v))
            r.juntar(QStringLiteral("Linha %1 do ficheiro: %2 %3 não existe.").arg(linha).arg(QLatin1String(elemento), texto(v)));
    }
    void transacao(const QByteArray &id, int linha, Recolha &r)
    {
        const QByteArray mes = id.left(7);
        if (!guardarTodas && mes != mesTransacoes) {
            if (mes < mesTransacoes)
                guardarTodas = true;
            else
                transacoes.clear();
            mesTransacoes = mes;
        }
        unica(transacoes, id, "TransactionID", linha, r);
    }
    void novoDiario()
    {
        transacoes.clear();
        mesTransacoes.clear();
        guardarTodas = false;
    }
};

// The reading itself, whatever the reader reads from.
QStringList ler(xmlTextReaderPtr r, xmlSchemaPtr schema, const QString &ficheiro, const QString &esquema, int *total)
{
    Recolha recolha;
    xmlTextReaderSetStructuredErrorHandler(r, erroEstruturado, &recolha);
    if (xmlTextReaderSetSchema(r, schema) != 0)
        return {QStringLiteral("Não foi possível aplicar o esquema %1.").arg(esquema)};

    Conta conta;
    Chaves chaves;
    bool naConta = false;
    const xmlChar *elemento = nullptr;   // names live in the reader's dictionary
    std::vector<const xmlChar *> abertos;   // the open elements
    int rc;
    while ((rc = xmlTextReaderRead(r)) == 1) {
        const int tipo = xmlTextReaderNodeType(r);
        if (tipo == XML_READER_TYPE_ELEMENT) {
            elemento = xmlTextReaderConstLocalName(r);
            const int profundidade = xmlTextReaderDepth(r);
            abertos.resize(size_t(profundidade));
            if (!xmlTextReaderIsEmptyElement(r))
                abertos.push_back(elemento);
            if (profundidade == 2 && igual(elemento, "Journal"))
                chaves.novoDiario();
            if (profundidade == 3 && igual(elemento, "Account")) {
                conta = Conta{xmlTextReaderGetParserLineNumber(r), {}, {}, false, false};
                naConta = true;
            } else if (naConta && igual(elemento, "GroupingCode")) {
                conta.agrupamento = true;
            } else if (naConta && igual(elemento, "TaxonomyCode")) {
                conta.taxonomia = true;
            }
        } else if (tipo == XML_READER_TYPE_TEXT && abertos.size() >= 2) {
            const xmlChar *pai = abertos[abertos.size() - 2];
            const auto valor = [&] { return QByteArray(reinterpret_cast<const char *>(xmlTextReaderConstValue(r))); };
            const auto linha = [&] { return xmlTextReaderGetParserLineNumber(r); };
            if (naConta && igual(elemento, "AccountID")) {
                conta.id = valor();
                chaves.unica(chaves.contas, conta.id, "AccountID", linha(), recolha);
            } else if (naConta && igual(elemento, "GroupingCategory")) {
                conta.categoria = valor();
            } else if (naConta && igual(elemento, "GroupingCode")) {
                chaves.agrupamentos << qMakePair(linha(), valor());
            } else if (igual(pai, "Customer") && igual(elemento, "CustomerID")) {
                chaves.unica(chaves.clientes, valor(), "CustomerID", linha(), recolha);
            } else if (igual(pai, "Supplier") && igual(elemento, "SupplierID")) {
                chaves.unica(chaves.fornecedores, valor(), "SupplierID", linha(), recolha);
            } else if (igual(pai, "Journal") && igual(elemento, "JournalID")) {
                chaves.unica(chaves.diarios, valor(), "JournalID", linha(), recolha);
            } else if (igual(pai, "Transaction")) {
                if (igual(elemento, "TransactionID"))
                    chaves.transacao(valor(), linha(), recolha);
                else if (igual(elemento, "CustomerID"))
                    chaves.existe(chaves.clientes, valor(), "CustomerID", linha(), recolha);
                else if (igual(elemento, "SupplierID"))
                    chaves.existe(chaves.fornecedores, valor(), "SupplierID", linha(), recolha);
            } else if ((igual(pai, "DebitLine") || igual(pai, "CreditLine")) && igual(elemento, "AccountID")) {
                chaves.existe(chaves.contas, valor(), "AccountID", linha(), recolha);
            }
        } else if (tipo == XML_READER_TYPE_END_ELEMENT && naConta && igual(xmlTextReaderConstLocalName(r), "Account")) {
            conta.verificar(recolha);
            naConta = false;
        }
    }
    for (const auto &[linha, codigo] : std::as_const(chaves.agrupamentos))
        chaves.existe(chaves.contas, codigo, "GroupingCode", linha, recolha);
    if (rc != 0 && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não é XML bem formado.").arg(ficheiro));
    if (rc == 0 && xmlTextReaderIsValid(r) != 1 && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não cumpre o esquema.").arg(ficheiro));
    if (total)
        *total = int(recolha.problemas.size()) + recolha.ignorados;
    if (recolha.ignorados)
        recolha.problemas << QStringLiteral("... e mais %1 problemas.").arg(recolha.ignorados);
    return recolha.problemas;
}

int lerPedaco(void *contexto, char *destino, int tamanho)
{
    return static_cast<ValidacaoEmCurso *>(contexto)->Ler(destino, tamanho);
}

} // namespace

QStringList validar(const QString &ficheiro, const QString &esquema, int *total)
{
    if (total)
        *total = 1;   // for the early returns: the file could not be checked
    xmlSchemaPtr schema = esquemaSemChaves(esquema);
    if (!schema)
        return {QStringLiteral("Não foi possível ler o esquema %1.").arg(esquema)};
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> guardaEsquema(schema, xmlSchemaFree);

    const QByteArray caminho = QFile::encodeName(ficheiro);
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> r(
        xmlReaderForFile(caminho.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE), xmlFreeTextReader);
    if (!r)
        return {QStringLiteral("Não foi possível ler o ficheiro %1.").arg(ficheiro)};
    return ler(r.get(), schema, ficheiro, esquema, total);
}

namespace {
constexpr size_t PedacosEmEspera = 4;
}

ValidacaoEmCurso::ValidacaoEmCurso(const QString &ficheiro, const QString &esquema)
    : ficheiro_(ficheiro), esquema_(esquema)
{
    xmlInitParser();   // once, before any other thread parses
    leitura_ = std::thread([this] { correr(); });
}

ValidacaoEmCurso::~ValidacaoEmCurso()
{
    {
        std::lock_guard<std::mutex> l(m_);
        abandonada_ = true;
    }
    mudou_.notify_all();
    if (leitura_.joinable())
        leitura_.join();
}

void ValidacaoEmCurso::Juntar(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    std::unique_lock<std::mutex> l(m_);
    mudou_.wait(l, [&] { return pedacos_.size() < PedacosEmEspera || terminou_; });
    if (terminou_)
        return;   // the reading stopped early (a broken file or schema): it has its verdict
    pedacos_.push_back(bytes);
    l.unlock();
    mudou_.notify_all();
}

int ValidacaoEmCurso::Ler(char *destino, int tamanho)
{
    std::unique_lock<std::mutex> l(m_);
    mudou_.wait(l, [&] { return !pedacos_.empty() || fim_ || abandonada_; });
    if (abandonada_)
        return -1;
    if (pedacos_.empty())
        return 0;
    const QByteArray &p = pedacos_.front();
    const int n = int(std::min<qsizetype>(tamanho, p.size() - lidos_));
    std::memcpy(destino, p.constData() + lidos_, size_t(n));
    lidos_ += n;
    if (lidos_ == p.size()) {
        pedacos_.pop_front();
        lidos_ = 0;
        l.unlock();
        mudou_.notify_all();
    }
    return n;
}

void ValidacaoEmCurso::correr()
{
    int total = 1;
    QStringList resultado;
    if (xmlSchemaPtr schema = esquemaSemChaves(esquema_); !schema) {
        resultado = {QStringLiteral("Não foi possível ler o esquema %1.").arg(esquema_)};
    } else {
        std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> guardaEsquema(schema, xmlSchemaFree);
        const QByteArray nome = QFile::encodeName(ficheiro_);
        std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> r(
            xmlReaderForIO(lerPedaco, nullptr, this, nome.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE),
            xmlFreeTextReader);
        if (!r)
            resultado = {QStringLiteral("Não foi possível ler o ficheiro %1.").arg(ficheiro_)};
        else
            resultado = ler(r.get(), schema, ficheiro_, esquema_, &total);
    }
    {
        std::lock_guard<std::mutex> l(m_);
        resultado_ = std::move(resultado);
        total_ = total;
        terminou_ = true;
        pedacos_.clear();
    }
    mudou_.notify_all();
}

QStringList ValidacaoEmCurso::Concluir(int *total)
{
    {
        std::lock_guard<std::mutex> l(m_);
        fim_ = true;
    }
    mudou_.notify_all();
    if (leitura_.joinable())
        leitura_.join();
    if (total)
        *total = total_;
    return resultado_;
}

} // namespace validadorsaft
