#include "interchange/validadorsaft.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <functional>
#include <memory>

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

QString nome(xmlTextReaderPtr r)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstLocalName(r)));
}

// What an Account element holds, for the two rules libxml2 cannot check.
struct Conta {
    int linha = 0;
    QString id, categoria;
    bool agrupamento = false, taxonomia = false;
    void verificar(Recolha &r) const
    {
        const bool gm = categoria == QLatin1String("GM");
        if (taxonomia != gm)
            r.juntar(QStringLiteral("Linha %1 do ficheiro: a conta %2 (%3) %4 TaxonomyCode.")
                         .arg(linha).arg(id, categoria, taxonomia ? QStringLiteral("tem") : QStringLiteral("não tem")));
        const bool semAgrupamento = categoria == QLatin1String("GR") || categoria == QLatin1String("AR");
        if (agrupamento == semAgrupamento)
            r.juntar(QStringLiteral("Linha %1 do ficheiro: a conta %2 (%3) %4 GroupingCode.")
                         .arg(linha).arg(id, categoria, agrupamento ? QStringLiteral("tem") : QStringLiteral("não tem")));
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
    QSet<QString> contas, clientes, fornecedores, diarios, transacoes;
    QList<QPair<int, QString>> agrupamentos;
    QString mesTransacoes;
    bool guardarTodas = false;

    void unica(QSet<QString> &conjunto, const QString &v, const char *elemento, int linha, Recolha &r)
    {
        if (conjunto.contains(v))
            r.juntar(QStringLiteral("Linha %1 do ficheiro: %2 %3 repetido.").arg(linha).arg(QLatin1String(elemento), v));
        else
            conjunto.insert(v);
    }
    void existe(const QSet<QString> &conjunto, const QString &v, const char *elemento, int linha, Recolha &r)
    {
        if (!conjunto.contains(v))
            r.juntar(QStringLiteral("Linha %1 do ficheiro: %2 %3 não existe.").arg(linha).arg(QLatin1String(elemento), v));
    }
    void transacao(const QString &id, int linha, Recolha &r)
    {
        const QString mes = id.left(7);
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

} // namespace

QStringList validar(const QString &ficheiro, const QString &esquema, int *total)
{
    if (total)
        *total = 1;   // for the early returns: the file could not be checked
    Recolha recolha;
    xmlSchemaPtr schema = esquemaSemChaves(esquema);
    if (!schema)
        return {QStringLiteral("Não foi possível ler o esquema %1.").arg(esquema)};
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> guardaEsquema(schema, xmlSchemaFree);

    const QByteArray caminho = QFile::encodeName(ficheiro);
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> r(
        xmlReaderForFile(caminho.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE), xmlFreeTextReader);
    if (!r)
        return {QStringLiteral("Não foi possível ler o ficheiro %1.").arg(ficheiro)};
    xmlTextReaderSetStructuredErrorHandler(r.get(), erroEstruturado, &recolha);
    if (xmlTextReaderSetSchema(r.get(), schema) != 0)
        return {QStringLiteral("Não foi possível aplicar o esquema %1.").arg(esquema)};

    Conta conta;
    Chaves chaves;
    bool naConta = false;
    QString elemento;
    QStringList abertos;   // the open elements
    int rc;
    while ((rc = xmlTextReaderRead(r.get())) == 1) {
        const int tipo = xmlTextReaderNodeType(r.get());
        if (tipo == XML_READER_TYPE_ELEMENT) {
            elemento = nome(r.get());
            const int profundidade = xmlTextReaderDepth(r.get());
            abertos.resize(profundidade);
            if (!xmlTextReaderIsEmptyElement(r.get()))
                abertos << elemento;
            if (elemento == QLatin1String("Journal") && profundidade == 2)
                chaves.novoDiario();
            if (elemento == QLatin1String("Account") && xmlTextReaderDepth(r.get()) == 3) {
                conta = Conta{xmlTextReaderGetParserLineNumber(r.get()), {}, {}, false, false};
                naConta = true;
            } else if (naConta && elemento == QLatin1String("GroupingCode")) {
                conta.agrupamento = true;
            } else if (naConta && elemento == QLatin1String("TaxonomyCode")) {
                conta.taxonomia = true;
            }
        } else if (tipo == XML_READER_TYPE_TEXT && abertos.size() >= 2) {
            const QString valor = QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstValue(r.get())));
            const QString &pai = abertos[abertos.size() - 2];
            const int linha = xmlTextReaderGetParserLineNumber(r.get());
            if (naConta && elemento == QLatin1String("AccountID")) {
                conta.id = valor;
                chaves.unica(chaves.contas, valor, "AccountID", linha, recolha);
            } else if (naConta && elemento == QLatin1String("GroupingCategory")) {
                conta.categoria = valor;
            } else if (naConta && elemento == QLatin1String("GroupingCode")) {
                chaves.agrupamentos << qMakePair(linha, valor);
            } else if (pai == QLatin1String("Customer") && elemento == QLatin1String("CustomerID")) {
                chaves.unica(chaves.clientes, valor, "CustomerID", linha, recolha);
            } else if (pai == QLatin1String("Supplier") && elemento == QLatin1String("SupplierID")) {
                chaves.unica(chaves.fornecedores, valor, "SupplierID", linha, recolha);
            } else if (pai == QLatin1String("Journal") && elemento == QLatin1String("JournalID")) {
                chaves.unica(chaves.diarios, valor, "JournalID", linha, recolha);
            } else if (pai == QLatin1String("Transaction")) {
                if (elemento == QLatin1String("TransactionID"))
                    chaves.transacao(valor, linha, recolha);
                else if (elemento == QLatin1String("CustomerID"))
                    chaves.existe(chaves.clientes, valor, "CustomerID", linha, recolha);
                else if (elemento == QLatin1String("SupplierID"))
                    chaves.existe(chaves.fornecedores, valor, "SupplierID", linha, recolha);
            } else if ((pai == QLatin1String("DebitLine") || pai == QLatin1String("CreditLine"))
                       && elemento == QLatin1String("AccountID")) {
                chaves.existe(chaves.contas, valor, "AccountID", linha, recolha);
            }
        } else if (tipo == XML_READER_TYPE_END_ELEMENT && naConta && nome(r.get()) == QLatin1String("Account")) {
            conta.verificar(recolha);
            naConta = false;
        }
    }
    for (const auto &[linha, codigo] : std::as_const(chaves.agrupamentos))
        chaves.existe(chaves.contas, codigo, "GroupingCode", linha, recolha);
    if (rc != 0 && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não é XML bem formado.").arg(ficheiro));
    if (rc == 0 && xmlTextReaderIsValid(r.get()) != 1 && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não cumpre o esquema.").arg(ficheiro));
    if (total)
        *total = int(recolha.problemas.size()) + recolha.ignorados;
    if (recolha.ignorados)
        recolha.problemas << QStringLiteral("... e mais %1 problemas.").arg(recolha.ignorados);
    return recolha.problemas;
}

} // namespace validadorsaft
