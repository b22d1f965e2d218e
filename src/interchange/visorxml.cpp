/*
 * Prepares any XML file for the viewer through two separate reads. Carregar decodes the first
 * LimiteTexto bytes as the original text. It then streams the parser's events through Reconstrucao
 * into a capped TextoLimitado and, when a work path opens, into that file in full. LerArvores
 * builds a node tree while Declaracoes collects the DTD's declarations from the same read, then
 * sorts the notations and turns the tree into the viewer's NoXml nodes. ListasDoVisor separately
 * recomputes each invoice's VAT buckets from its lines before checking its totals.
 */
#include "interchange/visorxml.h"

#include "interchange/saftfaturacao/analisadorxml.h"
#include "interchange/saftfaturacao/arvorexml.h"
#include "interchange/saftfaturacao/fontexml.h"
#include "platform/sys/codepage.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/valid.h>

#include <algorithm>

namespace visorxml {

namespace {

QString u(const char *s)
{
    // A null pointer from libxml2 gives an empty string instead of being converted.
    return s ? QString::fromUtf8(s) : QString();
}

QString u(const xmlChar *s)
{
    return u(reinterpret_cast<const char *>(s));
}

// A text that stops growing at the limit.
struct TextoLimitado {
    QString texto;
    bool cheio = false;
    // Once cheio is set, every later call returns at once, so the text never grows past
    // LimiteTexto QString units. Example: with 10 units left, a 25-unit string adds its first 10
    // and sets cheio.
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
        // Any value outside the four named content types is shown as UNDEFINED.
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
    // A value outside the listed attribute types yields an empty string.
    return {};
}

QString enumeracao(xmlEnumerationPtr e)
{
    QStringList l;
    for (; e; e = e->next)
        l << u(e->name);
    return QLatin1Char('(') + l.join(QLatin1Char('|')) + QLatin1Char(')');
}

// The declarations of the DTD as the parser meets them; a name declared again keeps its first
// declaration, as libxml2 does.
class Declaracoes : public saftfaturacao::EventosXml {
public:
    // Elements and entities stay in the order they were first declared; only the notations are
    // reordered, by acabar.
    DtdXml dtd;

    void declaracaoElemento(const char *nome, int tipo, _xmlElementContent *conteudo) override
    {
        const auto t = xmlElementTypeVal(tipo);
        DeclaracaoDtd &e = doElemento(u(nome));
        // doElemento may already have made this entry for an attribute declared before its
        // element. An empty detalhe, not the entry's presence, therefore marks the element as not
        // yet declared.
        if (!e.detalhe.isEmpty())
            return;
        QString modelo;
        // EMPTY and ANY have no content model, so their keyword stands in for it; other types take
        // the model from libxml2's printer, and with no content the model stays empty.
        if (t == XML_ELEMENT_TYPE_EMPTY || t == XML_ELEMENT_TYPE_ANY) {
            modelo = tipoConteudo(t);
        } else if (conteudo) {
            // The zeroed buffer keeps the text terminated even if nothing is printed; the spaces
            // libxml2 puts before commas are then removed to give ", ".
            char buf[5000] = {};
            xmlSnprintfElementContent(buf, sizeof buf, conteudo, 1);
            modelo = QString::fromUtf8(buf).replace(QLatin1String(" , "), QLatin1String(", "));
        }
        e.detalhe = QStringList{QStringLiteral("Name: ") + e.nome, QStringLiteral("Type: ") + tipoConteudo(t), QString(),
                                QStringLiteral("<!ELEMENT %1 %2>").arg(e.nome, modelo)};
    }
    void declaracaoAtributo(const char *elemento, const char *nome, int tipo, int omissao, const char *valor,
                            _xmlEnumeration *valores) override
    {
        // The key joins the element and attribute names with a space. The same attribute on two
        // elements is listed twice, while a repeat on one element is dropped.
        const QString chave = u(elemento) + QLatin1Char(' ') + u(nome);
        if (atributos_.contains(chave))
            return;
        atributos_.insert(chave);
        DeclaracaoDtd d;
        d.nome = u(nome);
        d.imagem = 3;
        const auto t = xmlAttributeType(tipo);
        d.detalhe << QStringLiteral("Name     : ") + d.nome << QStringLiteral("Type     : ") + tipoAtributo(t);
        if (t == XML_ATTRIBUTE_NOTATION)
            d.detalhe << QStringLiteral("Notations: ") + enumeracao(valores);
        else if (t == XML_ATTRIBUTE_ENUMERATION)
            d.detalhe << QStringLiteral("Values   : ") + enumeracao(valores);
        d.detalhe << QString();
        // Required and implied defaults have no value to show; a fixed or plain default shows the
        // declared value in quotes, and a null value shows as ''.
        switch (xmlAttributeDefault(omissao)) {
        case XML_ATTRIBUTE_REQUIRED:
            d.detalhe << QStringLiteral("Default  : None. Value always required.");
            break;
        case XML_ATTRIBUTE_IMPLIED:
            d.detalhe << QStringLiteral("Default  : None. Value implied.");
            break;
        case XML_ATTRIBUTE_FIXED:
            d.detalhe << QStringLiteral("Value    : Fixed to ") + aspas(u(valor));
            break;
        default:
            d.detalhe << QStringLiteral("Default  : ") + aspas(u(valor));
            break;
        }
        // Creates the element's entry when the attribute comes before the element's own
        // declaration.
        doElemento(u(elemento)).atributos << d;
    }
    void declaracaoEntidade(const char *nome, int tipo, const char *publico, const char *sistema, const char *conteudo) override
    {
        const bool parametro = tipo == XML_INTERNAL_PARAMETER_ENTITY || tipo == XML_EXTERNAL_PARAMETER_ENTITY;
        const QString n = u(nome);
        // Parameter and general entities are tracked in separate sets, so %x and &x with the same
        // name are both listed.
        QSet<QString> &vistas = parametro ? entidadesParametro_ : entidadesGerais_;
        if (vistas.contains(n))
            return;
        vistas.insert(n);
        DeclaracaoDtd d;
        d.nome = n;
        d.imagem = parametro ? 5 : 4;
        d.detalhe << QStringLiteral("Name : ") + d.nome;
        const QString s = u(sistema), p = u(publico);
        // An entity with both identifiers gets two Value lines; one with neither but with content
        // gets its literal value.
        if (!s.isEmpty())
            d.detalhe << QStringLiteral("Value: Loaded from ") + aspas(s);
        if (!p.isEmpty())
            d.detalhe << QStringLiteral("Value: Assumed from %1 or loaded from %2").arg(aspas(p), aspas(s));
        // An unparsed entity names its notation; nothing is loaded.
        if (tipo == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY && conteudo)
            d.detalhe << QStringLiteral("NDATA: ") + u(conteudo);
        else if (s.isEmpty() && conteudo)
            d.detalhe << QStringLiteral("Value: ") + aspas(u(conteudo));
        (parametro ? dtd.entidadesParametro : dtd.entidadesGerais) << d;
    }
    void declaracaoNotacao(const char *nome, const char *publico, const char *sistema) override
    {
        const QString n = u(nome);
        if (notacoes_.contains(n))
            return;
        notacoes_.insert(n);
        DeclaracaoDtd d;
        d.nome = n;
        d.imagem = 10;
        d.detalhe = QStringList{QStringLiteral("Name     : ") + d.nome, QStringLiteral("System ID: ") + u(sistema),
                                QStringLiteral("Public ID: ") + u(publico)};
        dtd.notacoes << d;
    }
    void acabar()
    {
        // Only the notations are sorted, by name; this runs once after the read, so elements and
        // entities keep their declaration order.
        std::sort(dtd.notacoes.begin(), dtd.notacoes.end(), [](const DeclaracaoDtd &a, const DeclaracaoDtd &b) { return a.nome < b.nome; });
    }

private:
    // Returns a reference into dtd.elementos, which a later append can move, so each caller uses
    // it before the next call. For the same reason porNome_ keeps indexes, not references.
    DeclaracaoDtd &doElemento(const QString &nome)
    {
        auto it = porNome_.constFind(nome);
        if (it == porNome_.constEnd()) {
            DeclaracaoDtd d;
            d.nome = nome;
            dtd.elementos << d;
            it = porNome_.insert(nome, int(dtd.elementos.size()) - 1);
        }
        return dtd.elementos[*it];
    }

    QHash<QString, int> porNome_;
    // Names already met for each kind of declaration, so that only the first declaration of each
    // is kept.
    QSet<QString> atributos_, entidadesGerais_, entidadesParametro_, notacoes_;
};

// The rebuilt text: start and end tags, texts and references to entities, as written.
class Reconstrucao : public saftfaturacao::EventosXml {
public:
    explicit Reconstrucao(std::function<void(const QString &)> juntar) : juntar_(std::move(juntar)) {}
    void inicio(const saftfaturacao::ElementoXml &e) override
    {
        // Only the name is written, never the attributes. An element reported as vazio writes
        // neither a start nor an end tag, so it leaves nothing in the rebuilt text.
        if (!e.vazio)
            juntar_(QLatin1Char('<') + e.nome() + QLatin1Char('>'));
    }
    void fim(const char *local, const char *prefixo, bool vazio) override
    {
        // The end tag is rebuilt from its parts, giving prefix:local only when a prefix exists.
        if (!vazio)
            juntar_(QStringLiteral("</") + (prefixo ? u(prefixo) + QLatin1Char(':') : QString()) + u(local) + QLatin1Char('>'));
    }
    // n counts UTF-8 bytes, so the text does not need a terminating NUL.
    void texto(const char *t, int n, bool) override { juntar_(QString::fromUtf8(t, n)); }
    // Entities are not expanded, so a reference comes back as written, &name;.
    void referencia(const char *nome) override { juntar_(QLatin1Char('&') + u(nome) + QLatin1Char(';')); }

private:
    std::function<void(const QString &)> juntar_;
};

QString curto(const QString &texto)
{
    // Texts over 40 characters are cut to 40 plus an ellipsis, so a 50-character text shows as 41.
    return texto.size() > 40 ? texto.left(40) + QChar(0x2026) : texto;
}

} // namespace

saftfaturacao::Listas ListasDoVisor(saftfaturacao::Listas listas)
{
    using namespace saftfaturacao;
    // Each invoice's buckets are rebuilt from nothing out of its lines, then checked against the
    // document totals.
    for (Fatura &f : listas.faturas) {
        f.baldes = {};
        for (const LinhaFatura &l : f.linhas) {
            // Only IVA lines count. ISE adds the net amount with no tax; NOR, INT and RED add the
            // net to their bucket and its VAT to the next one; any other code is skipped.
            if (l.taxType != QLatin1String("IVA"))
                continue;
            // Credit less debit: a line with credit 100 and debit 0 adds 100, and a debit-only
            // line of 100 subtracts 100.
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
    // A byte-order mark decides the encoding first and is removed before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    // Only a declaration at the very first byte is recognised. The first 200 bytes are read as
    // Latin-1 so that every byte maps to one character and the ASCII declaration can be matched
    // before the encoding is known.
    static const QRegularExpression declaracao(QStringLiteral("^<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const auto m = declaracao.match(QString::fromLatin1(bytes.left(200)));
    const QString enc = m.hasMatch() ? m.captured(1).toUpper() : QString();
    if (!enc.isEmpty() && enc != QLatin1String("UTF-8") && enc != QLatin1String("UTF8")) {
        // ISO-8859-1 is decoded as Windows-1252, which matches it outside bytes 0x80 to 0x9F and
        // gives those bytes printable characters.
        const QByteArray nome = enc == QLatin1String("ISO-8859-1") || enc == QLatin1String("LATIN1") ? QByteArray("WINDOWS-1252")
                                                                                                     : enc.toLatin1();
        return codepage::decode(bytes, nome.constData());
    }
    // With no mark and no declared encoding, or with UTF-8 declared, the bytes are read as UTF-8.
    return QString::fromUtf8(bytes);
}

ConteudoXml Carregar(const QString &caminho, const QString &trabalho, Progresso *progresso)
{
    ConteudoXml r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = QStringLiteral("Não foi possível abrir o ficheiro %1").arg(caminho);
        return r;
    }
    // peek leaves the read position at the start for the parser. Asking for one byte past the
    // limit tells a longer file apart from one of exactly LimiteTexto bytes.
    const QByteArray inicio = f.peek(LimiteTexto + 1);
    r.truncado = inicio.size() > LimiteTexto;
    r.original = TextoDoFicheiro(inicio.left(LimiteTexto));
    if (r.truncado)
        r.original += AvisoTruncado();
    QFile saida(trabalho);
    // Without a work path, or when it cannot be opened, the rebuilt text goes only to the capped
    // string.
    const bool escrever = !trabalho.isEmpty() && saida.open(QIODevice::WriteOnly | QIODevice::Truncate);
    TextoLimitado processado;
    // The lambda holds processado and saida by reference, so both must outlive the parse below.
    Reconstrucao reconstrucao([&](const QString &s) {
        processado.juntar(s);
        if (escrever)
            saida.write(s.toUtf8());
    });
    saftfaturacao::FonteXml fonte(f, f.size(), progresso, caminho);
    fonte.permitirDtd(LimiteDtd);
    saftfaturacao::AnalisadorXml analisador(fonte, reconstrucao);
    if (!analisador.analisar())
        r.erro = !fonte.recusa().isEmpty() ? fonte.recusa() : analisador.erroComLinha();
    // Whatever was rebuilt before an error is still returned.
    r.processado = processado.texto;
    if (processado.cheio)
        r.processado += AvisoTruncado();
    return r;
}

namespace {

std::vector<NoXml> NosDoVisor(const QList<saftfaturacao::NoXml> &nos)
{
    using T = saftfaturacao::NoXml;
    std::vector<NoXml> r;
    r.reserve(size_t(nos.size()));
    for (const T &n : nos) {
        NoXml v;
        switch (n.tipo) {
        case T::Declaracao:
        case T::Comentario:
        case T::Dtd:
            // Declaration, comment and DTD nodes show a fixed label and keep their full text as
            // the node's object.
            v.texto = n.tipo == T::Declaracao ? QStringLiteral("<?xml?>") : n.tipo == T::Dtd ? QStringLiteral("DTD") : QStringLiteral("Comment");
            v.imagem = n.tipo == T::Declaracao ? 11 : n.tipo == T::Dtd ? 9 : 7;
            v.temObjecto = true;
            v.objecto.Text = n.texto;
            break;
        case T::Instrucao:
            v.texto = n.nome + QLatin1Char(' ') + n.texto;
            v.imagem = 8;
            break;
        case T::Elemento:
            v.texto = n.nome;
            // Only an element with attributes gets an object and image 1; one without attributes
            // shows just its name.
            if (!n.atributos.isEmpty()) {
                v.imagem = 1;
                v.temObjecto = true;
                v.objecto = TElementNode{n.nome, n.atributos};
            }
            break;
        case T::Texto:
            v.texto = curto(n.texto);
            v.imagem = 6;
            v.temObjecto = true;
            v.objecto.Text = n.texto;
            break;
        case T::Referencia:
            v.texto = n.nome;
            v.imagem = 6;
            break;
        case T::Corte:
            v.texto = n.nome;
            break;
        }
        // Recurses into the children, so the call depth follows the tree's nesting.
        v.filhos = NosDoVisor(n.filhos);
        r.push_back(std::move(v));
    }
    return r;
}

} // namespace

Arvores LerArvores(const QString &caminho, int maxNos, Progresso *progresso)
{
    Arvores r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = QStringLiteral("Não foi possível abrir o ficheiro %1").arg(caminho);
        return r;
    }
    Declaracoes declaracoes;
    saftfaturacao::OpcoesArvore o;
    o.maximoNos = maxNos;
    o.maximoDtd = LimiteDtd;
    o.declaracoes = &declaracoes;
    o.progresso = progresso;
    o.nome = caminho;
    // The declarations object receives DTD events during this read, so acabar runs only after it
    // returns.
    const saftfaturacao::ArvoreXml a = saftfaturacao::LerArvoreXml(f, f.size(), o);
    declaracoes.acabar();
    r.documento = NosDoVisor(a.raiz);
    r.dtd = declaracoes.dtd;
    // The tree and declarations read so far are returned together with any error.
    r.erro = a.erro;
    return r;
}

} // namespace visorxml
