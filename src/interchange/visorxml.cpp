#include "interchange/visorxml.h"

#include "interchange/errosxml.h"
#include "platform/sys/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/hash.h>
#include <libxml/valid.h>
#include <libxml/xmlreader.h>

#include <memory>

namespace visorxml {

namespace {

// Nothing is fetched or expanded: no network, no DTD loading, no entity substitution, no
// XInclude, default size limits.
constexpr int Opcoes = XML_PARSE_NONET;

QString u(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

struct Erros {
    QString primeiro;
    xmlTextReaderPtr leitor = nullptr;
};

void erroEstruturado(void *dados, xmlError *e)
{
    auto *erros = static_cast<Erros *>(dados);
    if (!e || e->level < XML_ERR_ERROR || !erros->primeiro.isEmpty())
        return;
    erros->primeiro = errosxml::ComLinha(*e, erros->leitor && xmlTextReaderReadState(erros->leitor) == XML_TEXTREADER_MODE_EOF);
}

using Leitor = std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)>;

Leitor abrir(const QString &caminho, Erros &erros)
{
    const QByteArray nome = QFile::encodeName(caminho);
    Leitor r(xmlReaderForFile(nome.constData(), nullptr, Opcoes), xmlFreeTextReader);
    if (r) {
        erros.leitor = r.get();
        xmlTextReaderSetStructuredErrorHandler(r.get(), erroEstruturado, &erros);
    }
    else
        erros.primeiro = QStringLiteral("Não foi possível abrir o ficheiro %1").arg(caminho);
    return r;
}

// A text that stops growing at the limit.
struct TextoLimitado {
    QString texto;
    bool cheio = false;
    void juntar(const QString &s)
    {
        if (cheio)
            return;
        if (texto.size() + s.size() > LimiteTexto) {
            texto += s.left(LimiteTexto - texto.size());
            cheio = true;
            return;
        }
        texto += s;
    }
};

QString aspas(const QString &s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

QString tipoConteudo(xmlElementTypeVal t)
{
    switch (t) {
    case XML_ELEMENT_TYPE_EMPTY:
        return QStringLiteral("EMPTY");
    case XML_ELEMENT_TYPE_ANY:
        return QStringLiteral("ANY");
    case XML_ELEMENT_TYPE_MIXED:
        return QStringLiteral("MIXED");
    case XML_ELEMENT_TYPE_ELEMENT:
        return QStringLiteral("ELEMENTS");
    default:
        return QStringLiteral("UNDEFINED");
    }
}

QString tipoAtributo(xmlAttributeType t)
{
    switch (t) {
    case XML_ATTRIBUTE_CDATA:
        return QStringLiteral("CDATA");
    case XML_ATTRIBUTE_ID:
        return QStringLiteral("ID");
    case XML_ATTRIBUTE_IDREF:
        return QStringLiteral("IDREF");
    case XML_ATTRIBUTE_IDREFS:
        return QStringLiteral("IDREFS");
    case XML_ATTRIBUTE_ENTITY:
        return QStringLiteral("ENTITY");
    case XML_ATTRIBUTE_ENTITIES:
        return QStringLiteral("ENTITIES");
    case XML_ATTRIBUTE_NMTOKEN:
        return QStringLiteral("NMTOKEN");
    case XML_ATTRIBUTE_NMTOKENS:
        return QStringLiteral("NMTOKENS");
    case XML_ATTRIBUTE_ENUMERATION:
        return QStringLiteral("Enumeration");
    case XML_ATTRIBUTE_NOTATION:
        return QStringLiteral("Notation");
    }
    return {};
}

QString enumeracao(xmlEnumerationPtr e)
{
    QStringList l;
    for (; e; e = e->next)
        l << u(e->name);
    return QLatin1Char('(') + l.join(QLatin1Char('|')) + QLatin1Char(')');
}

DeclaracaoDtd elemento(xmlElementPtr e)
{
    DeclaracaoDtd d;
    d.nome = u(e->name);
    QString modelo;
    if (e->etype == XML_ELEMENT_TYPE_EMPTY || e->etype == XML_ELEMENT_TYPE_ANY) {
        modelo = tipoConteudo(e->etype);
    } else if (e->content) {
        char buf[5000] = {};
        xmlSnprintfElementContent(buf, sizeof buf, e->content, 1);
        modelo = QString::fromUtf8(buf).replace(QLatin1String(" , "), QLatin1String(", "));
    }
    d.detalhe = QStringList{QStringLiteral("Name: ") + d.nome, QStringLiteral("Type: ") + tipoConteudo(e->etype), QString(),
                            QStringLiteral("<!ELEMENT %1 %2>").arg(d.nome, modelo)};
    return d;
}

DeclaracaoDtd atributo(xmlAttributePtr a)
{
    DeclaracaoDtd d;
    d.nome = u(a->name);
    d.imagem = 3;
    d.detalhe << QStringLiteral("Name     : ") + d.nome << QStringLiteral("Type     : ") + tipoAtributo(a->atype);
    if (a->atype == XML_ATTRIBUTE_NOTATION)
        d.detalhe << QStringLiteral("Notations: ") + enumeracao(a->tree);
    else if (a->atype == XML_ATTRIBUTE_ENUMERATION)
        d.detalhe << QStringLiteral("Values   : ") + enumeracao(a->tree);
    d.detalhe << QString();
    switch (a->def) {
    case XML_ATTRIBUTE_REQUIRED:
        d.detalhe << QStringLiteral("Default  : None. Value always required.");
        break;
    case XML_ATTRIBUTE_IMPLIED:
        d.detalhe << QStringLiteral("Default  : None. Value implied.");
        break;
    case XML_ATTRIBUTE_FIXED:
        d.detalhe << QStringLiteral("Value    : Fixed to ") + aspas(u(a->defaultValue));
        break;
    default:
        d.detalhe << QStringLiteral("Default  : ") + aspas(u(a->defaultValue));
        break;
    }
    return d;
}

DeclaracaoDtd entidade(xmlEntityPtr e)
{
    DeclaracaoDtd d;
    d.nome = u(e->name);
    d.detalhe << QStringLiteral("Name : ") + d.nome;
    const QString sistema = u(e->SystemID), publico = u(e->ExternalID);
    if (!sistema.isEmpty())
        d.detalhe << QStringLiteral("Value: Loaded from ") + aspas(sistema);
    if (!publico.isEmpty())
        d.detalhe << QStringLiteral("Value: Assumed from %1 or loaded from %2").arg(aspas(publico), aspas(sistema));
    // An unparsed entity names its notation; nothing is loaded.
    if (e->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY && e->content)
        d.detalhe << QStringLiteral("NDATA: ") + u(e->content);
    else if (sistema.isEmpty() && e->content)
        d.detalhe << QStringLiteral("Value: ") + aspas(u(e->content));
    return d;
}

void notacao(void *payload, void *dados, const xmlChar *)
{
    const auto *n = static_cast<xmlNotationPtr>(payload);
    DeclaracaoDtd d;
    d.nome = u(n->name);
    d.imagem = 10;
    d.detalhe = QStringList{QStringLiteral("Name     : ") + d.nome, QStringLiteral("System ID: ") + u(n->SystemID),
                            QStringLiteral("Public ID: ") + u(n->PublicID)};
    static_cast<QList<DeclaracaoDtd> *>(dados)->append(d);
}

DtdXml declaracoes(xmlDtdPtr dtd)
{
    DtdXml r;
    if (!dtd)
        return r;
    QHash<QString, int> porNome;
    auto doElemento = [&](const QString &nome) -> DeclaracaoDtd & {
        auto it = porNome.constFind(nome);
        if (it == porNome.constEnd()) {
            DeclaracaoDtd d;
            d.nome = nome;
            r.elementos << d;
            it = porNome.insert(nome, int(r.elementos.size()) - 1);
        }
        return r.elementos[*it];
    };
    for (xmlNodePtr n = dtd->children; n; n = n->next) {
        switch (n->type) {
        case XML_ELEMENT_DECL: {
            const DeclaracaoDtd d = elemento(reinterpret_cast<xmlElementPtr>(n));
            DeclaracaoDtd &e = doElemento(d.nome);
            e.detalhe = d.detalhe;
            break;
        }
        case XML_ATTRIBUTE_DECL: {
            auto *a = reinterpret_cast<xmlAttributePtr>(n);
            doElemento(u(a->elem)).atributos << atributo(a);
            break;
        }
        case XML_ENTITY_DECL: {
            auto *e = reinterpret_cast<xmlEntityPtr>(n);
            DeclaracaoDtd d = entidade(e);
            const bool parametro = e->etype == XML_INTERNAL_PARAMETER_ENTITY || e->etype == XML_EXTERNAL_PARAMETER_ENTITY;
            d.imagem = parametro ? 5 : 4;
            (parametro ? r.entidadesParametro : r.entidadesGerais) << d;
            break;
        }
        default:
            break;
        }
    }
    if (dtd->notations)
        xmlHashScan(static_cast<xmlHashTablePtr>(dtd->notations), notacao, &r.notacoes);
    std::sort(r.notacoes.begin(), r.notacoes.end(), [](const DeclaracaoDtd &a, const DeclaracaoDtd &b) { return a.nome < b.nome; });
    return r;
}

QString curto(const QString &texto)
{
    return texto.size() > 40 ? texto.left(40) + QChar(0x2026) : texto;
}

} // namespace

saftfaturacao::Listas ListasDoVisor(saftfaturacao::Listas listas)
{
    using namespace saftfaturacao;
    for (Fatura &f : listas.faturas) {
        f.baldes = {};
        for (const LinhaFatura &l : f.linhas) {
            if (l.taxType != QLatin1String("IVA"))
                continue;
            const Montante a = l.creditAmount - l.debitAmount;
            auto par = [&](Balde inc) {
                f.baldes[inc] += a;
                f.baldes[inc + 1] += Iva(a, l.taxPercentage);
            };
            if (l.taxCode == QLatin1String("ISE"))
                f.baldes[incISE] += a;
            else if (l.taxCode == QLatin1String("NOR"))
                par(incNOR);
            else if (l.taxCode == QLatin1String("INT"))
                par(incINT);
            else if (l.taxCode == QLatin1String("RED"))
                par(incRED);
        }
        f.verificarTotais();
    }
    return listas;
}

QString AvisoTruncado()
{
    return QStringLiteral("\n\n[... o ficheiro continua: mostram-se apenas os primeiros 4 MB ...]");
}

QString TextoDoFicheiro(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    static const QRegularExpression declaracao(QStringLiteral("^<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const auto m = declaracao.match(QString::fromLatin1(bytes.left(200)));
    const QString enc = m.hasMatch() ? m.captured(1).toUpper() : QString();
    if (!enc.isEmpty() && enc != QLatin1String("UTF-8") && enc != QLatin1String("UTF8")) {
        const QByteArray nome = enc == QLatin1String("ISO-8859-1") || enc == QLatin1String("LATIN1") ? QByteArray("WINDOWS-1252")
                                                                                                     : enc.toLatin1();
        return codepage::decode(bytes, nome.constData());
    }
    return QString::fromUtf8(bytes);
}

ConteudoXml Carregar(const QString &caminho, const QString &trabalho)
{
    ConteudoXml r;
    QFile f(caminho);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray inicio = f.read(LimiteTexto);
        r.truncado = !f.atEnd();
        r.original = TextoDoFicheiro(inicio);
        if (r.truncado)
            r.original += AvisoTruncado();
    }
    QFile saida(trabalho);
    const bool escrever = !trabalho.isEmpty() && saida.open(QIODevice::WriteOnly | QIODevice::Truncate);
    TextoLimitado processado;
    auto juntar = [&](const QString &s) {
        processado.juntar(s);
        if (escrever)
            saida.write(s.toUtf8());
    };
    Erros erros;
    Leitor leitor = abrir(caminho, erros);
    xmlTextReaderPtr x = leitor.get();
    int passo = x ? xmlTextReaderRead(x) : -1;
    for (; passo == 1; passo = xmlTextReaderRead(x)) {
        switch (xmlTextReaderNodeType(x)) {
        case XML_READER_TYPE_ELEMENT:
            if (!xmlTextReaderIsEmptyElement(x))
                juntar(QLatin1Char('<') + u(xmlTextReaderConstName(x)) + QLatin1Char('>'));
            break;
        case XML_READER_TYPE_END_ELEMENT:
            juntar(QStringLiteral("</") + u(xmlTextReaderConstName(x)) + QLatin1Char('>'));
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            juntar(u(xmlTextReaderConstValue(x)));
            break;
        case XML_READER_TYPE_ENTITY_REFERENCE:
            juntar(QLatin1Char('&') + u(xmlTextReaderConstName(x)) + QLatin1Char(';'));
            break;
        default:
            break;
        }
    }
    if (passo < 0 && erros.primeiro.isEmpty())
        erros.primeiro = QStringLiteral("O ficheiro não é XML válido");
    r.erro = erros.primeiro;
    r.processado = processado.texto;
    if (processado.cheio)
        r.processado += AvisoTruncado();
    return r;
}

Arvores LerArvores(const QString &caminho, int maxNos)
{
    Arvores r;
    Erros erros;
    Leitor leitor = abrir(caminho, erros);
    xmlTextReaderPtr x = leitor.get();
    // The DTD is complete when the first element starts; it is copied there, the reader keeping
    // the document to itself (asking for the document would keep every node read).
    bool dtdLida = false;
    auto lerDtd = [&] {
        if (dtdLida || !x)
            return;
        dtdLida = true;
        const xmlNodePtr n = xmlTextReaderCurrentNode(x);
        if (n && n->doc)
            r.dtd = declaracoes(n->doc->intSubset);
    };

    QString fonte;
    {
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly))
            fonte = TextoDoFicheiro(f.read(64 * 1024));
    }
    if (fonte.startsWith(QLatin1String("<?xml"))) {
        NoXml n;
        n.texto = QStringLiteral("<?xml?>");
        n.imagem = 11;
        n.temObjecto = true;
        n.objecto.Text = fonte.left(fonte.indexOf(QLatin1String("?>")) + 2);
        r.documento.push_back(n);
    }

    int nos = 0;
    bool cortado = false;
    std::vector<NoXml *> pilha;
    auto juntar = [&](NoXml n) -> NoXml * {
        if (++nos > maxNos) {
            cortado = true;
            return nullptr;
        }
        std::vector<NoXml> &destino = pilha.empty() ? r.documento : pilha.back()->filhos;
        destino.push_back(std::move(n));
        return &destino.back();
    };
    std::vector<bool> abertos;   // whether each open element got a node
    int passo = x ? xmlTextReaderRead(x) : -1;
    for (; passo == 1; passo = xmlTextReaderRead(x)) {
        const int tipo = xmlTextReaderNodeType(x);
        if (tipo == XML_READER_TYPE_ELEMENT)
            lerDtd();
        if (cortado && tipo != XML_READER_TYPE_END_ELEMENT && tipo != XML_READER_TYPE_ELEMENT)
            continue;
        switch (tipo) {
        case XML_READER_TYPE_ELEMENT: {
            NoXml n;
            n.texto = u(xmlTextReaderConstName(x));
            if (xmlTextReaderHasAttributes(x)) {
                n.imagem = 1;
                n.temObjecto = true;
                n.objecto.Text = n.texto;
                while (xmlTextReaderMoveToNextAttribute(x) == 1)
                    n.objecto.Attributes << u(xmlTextReaderConstName(x)) + QLatin1Char('=') + u(xmlTextReaderConstValue(x));
                xmlTextReaderMoveToElement(x);
            }
            const bool vazio = xmlTextReaderIsEmptyElement(x);
            NoXml *no = cortado ? nullptr : juntar(std::move(n));
            if (!vazio) {
                abertos.push_back(no != nullptr);
                if (no)
                    pilha.push_back(no);
            }
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            if (!abertos.empty()) {
                if (abertos.back())
                    pilha.pop_back();
                abertos.pop_back();
            }
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA: {
            NoXml n;
            n.objecto.Text = u(xmlTextReaderConstValue(x));
            n.texto = curto(n.objecto.Text);
            n.imagem = 6;
            n.temObjecto = true;
            juntar(std::move(n));
            break;
        }
        case XML_READER_TYPE_ENTITY_REFERENCE: {
            NoXml n;
            n.texto = QLatin1Char('&') + u(xmlTextReaderConstName(x)) + QLatin1Char(';');
            n.imagem = 6;
            juntar(std::move(n));
            break;
        }
        case XML_READER_TYPE_COMMENT: {
            NoXml n;
            n.texto = QStringLiteral("Comment");
            n.imagem = 7;
            n.temObjecto = true;
            n.objecto.Text = u(xmlTextReaderConstValue(x));
            juntar(std::move(n));
            break;
        }
        case XML_READER_TYPE_PROCESSING_INSTRUCTION: {
            NoXml n;
            n.texto = u(xmlTextReaderConstName(x)) + QLatin1Char(' ') + u(xmlTextReaderConstValue(x));
            n.imagem = 8;
            juntar(std::move(n));
            break;
        }
        case XML_READER_TYPE_DOCUMENT_TYPE: {
            NoXml n;
            n.texto = QStringLiteral("DTD");
            n.imagem = 9;
            n.temObjecto = true;
            const int i = fonte.indexOf(QLatin1String("<!DOCTYPE"));
            if (i >= 0) {
                const int colchete = fonte.indexOf(QLatin1Char('['), i), fim = fonte.indexOf(QLatin1Char('>'), i);
                const int fecho = colchete >= 0 && colchete < fim ? fonte.indexOf(QLatin1String("]>"), colchete) : -1;
                n.objecto.Text = fonte.mid(i, (fecho >= 0 ? fecho + 2 : fim + 1) - i);
            }
            juntar(std::move(n));
            break;
        }
        default:
            break;
        }
    }
    lerDtd();
    if (cortado) {
        NoXml nota;
        nota.texto = QStringLiteral("(... a árvore mostra apenas os primeiros %1 nós)").arg(maxNos);
        r.documento.push_back(nota);
    }
    if (passo < 0 && erros.primeiro.isEmpty())
        erros.primeiro = QStringLiteral("O ficheiro não é XML válido");
    r.erro = erros.primeiro;
    leitor.reset();
    return r;
}

} // namespace visorxml
