#include "interchange/validadorsaft.h"

#include <QFile>

#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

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

} // namespace

QStringList validar(const QString &ficheiro, const QString &esquema)
{
    Recolha recolha;
    const QByteArray caminhoEsquema = QFile::encodeName(esquema);
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> pc(
        xmlSchemaNewParserCtxt(caminhoEsquema.constData()), xmlSchemaFreeParserCtxt);
    xmlSchemaPtr schema = pc ? xmlSchemaParse(pc.get()) : nullptr;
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
    bool naConta = false;
    QString elemento;
    int rc;
    while ((rc = xmlTextReaderRead(r.get())) == 1) {
        const int tipo = xmlTextReaderNodeType(r.get());
        if (tipo == XML_READER_TYPE_ELEMENT) {
            elemento = nome(r.get());
            if (elemento == QLatin1String("Account") && xmlTextReaderDepth(r.get()) == 3) {
                conta = Conta{xmlTextReaderGetParserLineNumber(r.get()), {}, {}, false, false};
                naConta = true;
            } else if (naConta && elemento == QLatin1String("GroupingCode")) {
                conta.agrupamento = true;
            } else if (naConta && elemento == QLatin1String("TaxonomyCode")) {
                conta.taxonomia = true;
            }
        } else if (tipo == XML_READER_TYPE_TEXT && naConta) {
            const QString valor = QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstValue(r.get())));
            if (elemento == QLatin1String("AccountID"))
                conta.id = valor;
            else if (elemento == QLatin1String("GroupingCategory"))
                conta.categoria = valor;
        } else if (tipo == XML_READER_TYPE_END_ELEMENT && naConta && nome(r.get()) == QLatin1String("Account")) {
            conta.verificar(recolha);
            naConta = false;
        }
    }
    if (rc != 0 && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não é XML bem formado.").arg(ficheiro));
    if (rc == 0 && xmlTextReaderIsValid(r.get()) != 1 && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não cumpre o esquema.").arg(ficheiro));
    if (recolha.ignorados)
        recolha.problemas << QStringLiteral("... e mais %1 problemas.").arg(recolha.ignorados);
    return recolha.problemas;
}

} // namespace validadorsaft
