#include "interchange/saftfaturacao/analisadorxml.h"

#include "interchange/errosxml.h"
#include "interchange/saftfaturacao/fontexml.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>

#include <cstring>

namespace saftfaturacao {

namespace {

QString Texto(const xmlChar *t)
{
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

const char *C(const xmlChar *t)
{
    return reinterpret_cast<const char *>(t);
}

// The analyser of the file's own events; an entity's content, which the parser reads apart
// to check it, has a context of its own and is left out.
AnalisadorXml *De(void *ctx)
{
    auto *c = static_cast<xmlParserCtxtPtr>(ctx);
    auto *a = c ? static_cast<AnalisadorXml *>(c->_private) : nullptr;
    return a && a->contexto() == c ? a : nullptr;
}

// A handler's exception never crosses the parser's C frames: it stops the parser and waits.
template <class F>
void Chamar(void *ctx, F f)
{
    if (AnalisadorXml *a = De(ctx)) {
        try {
            f(*a);
        } catch (...) {
            a->guardarExcepcao();
        }
    }
}

// Whether the element the last start tag opened was written <a/>; one file's events come on one
// thread.
thread_local bool UltimoVazio = false;

void Inicio(void *ctx, const xmlChar *local, const xmlChar *prefixo, const xmlChar *, int nNamespaces,
            const xmlChar **namespaces, int nAtributos, int nPorOmissao, const xmlChar **atributos)
{
    Chamar(ctx, [&](AnalisadorXml &a) {
        ElementoXml e;
        e.local = C(local);
        e.prefixo = C(prefixo);
        e.linha = a.linha();
        // The parser stands on what closes the tag.
        const xmlParserInputPtr in = a.contexto()->input;
        e.vazio = in && in->cur && in->cur[0] == '/' && in->cur[1] == '>';
        UltimoVazio = e.vazio;
        e.nNamespaces = nNamespaces;
        e.namespaces = namespaces;
        // The DTD's defaults come last: only what the file writes counts.
        e.nAtributos = nAtributos - nPorOmissao;
        e.atributos = atributos;
        a.eventos().inicio(e);
    });
}

void Fim(void *ctx, const xmlChar *local, const xmlChar *prefixo, const xmlChar *)
{
    Chamar(ctx, [&](AnalisadorXml &a) {
        const bool vazio = UltimoVazio;
        UltimoVazio = false;
        a.eventos().fim(C(local), C(prefixo), vazio);
    });
}

void Caracteres(void *ctx, const xmlChar *t, int n)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().texto(C(t), n, false); });
}

void Cdata(void *ctx, const xmlChar *t, int n)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().texto(C(t), n, true); });
}

void Referencia(void *ctx, const xmlChar *nome)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().referencia(C(nome)); });
}

void Comentario(void *ctx, const xmlChar *t)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().comentario(C(t)); });
}

void Instrucao(void *ctx, const xmlChar *alvo, const xmlChar *dados)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().instrucao(C(alvo), C(dados)); });
}

void Dtd(void *ctx, const xmlChar *nome, const xmlChar *publico, const xmlChar *sistema)
{
    xmlSAX2InternalSubset(ctx, nome, publico, sistema);
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().dtd(C(nome)); });
}

// Entities stay with libxml2 too: a reference is checked against them.
void Entidade(void *ctx, const xmlChar *nome, int tipo, const xmlChar *publico, const xmlChar *sistema, xmlChar *conteudo)
{
    xmlSAX2EntityDecl(ctx, nome, tipo, publico, sistema, conteudo);
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().declaracaoEntidade(C(nome), tipo, C(publico), C(sistema), C(conteudo)); });
}

void EntidadeNaoAnalisada(void *ctx, const xmlChar *nome, const xmlChar *publico, const xmlChar *sistema,
                          const xmlChar *notacao)
{
    xmlSAX2UnparsedEntityDecl(ctx, nome, publico, sistema, notacao);
    Chamar(ctx, [&](AnalisadorXml &a) {
        a.eventos().declaracaoEntidade(C(nome), XML_EXTERNAL_GENERAL_UNPARSED_ENTITY, C(publico), C(sistema), C(notacao));
    });
}

// Element, attribute and notation declarations are the handler's alone: libxml2's own keeping
// of them checks every new ID attribute against the element's others, a cost that grows with
// the square of their number.
void Elemento(void *ctx, const xmlChar *nome, int tipo, xmlElementContentPtr conteudo)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().declaracaoElemento(C(nome), tipo, conteudo); });
}

void Atributo(void *ctx, const xmlChar *elemento, const xmlChar *nome, int tipo, int omissao, const xmlChar *valor,
              xmlEnumerationPtr valores)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().declaracaoAtributo(C(elemento), C(nome), tipo, omissao, C(valor), valores); });
    if (valores)
        xmlFreeEnumeration(valores);
}

void Notacao(void *ctx, const xmlChar *nome, const xmlChar *publico, const xmlChar *sistema)
{
    Chamar(ctx, [&](AnalisadorXml &a) { a.eventos().declaracaoNotacao(C(nome), C(publico), C(sistema)); });
}

void Erro(void *ctx, xmlErrorPtr e)
{
    auto *c = static_cast<xmlParserCtxtPtr>(ctx);
    if (auto *a = c ? static_cast<AnalisadorXml *>(c->_private) : nullptr; a && e)
        a->guardarErro(*e);
}

// What reaches no parser's handler (a declaration's check without its context) is not shown.
void Ignorar(void *, xmlErrorPtr) {}

struct Leitura {
    AnalisadorXml *analisador;
    FonteXml *fonte;
    bool parar = false;
};

} // namespace

QString ElementoXml::nome() const
{
    return prefixo ? QString::fromUtf8(prefixo) + QLatin1Char(':') + QString::fromUtf8(local) : QString::fromUtf8(local);
}

QStringList ElementoXml::textoAtributos() const
{
    QStringList r;
    for (int i = 0; i < nNamespaces; ++i) {
        const xmlChar *p = namespaces[2 * i], *uri = namespaces[2 * i + 1];
        r << (p ? QStringLiteral("xmlns:") + Texto(p) : QStringLiteral("xmlns")) + QLatin1Char('=') + Texto(uri);
    }
    for (int i = 0; i < nAtributos; ++i) {
        const xmlChar *const *at = atributos + 5 * i;
        const QString nome = at[1] ? Texto(at[1]) + QLatin1Char(':') + Texto(at[0]) : Texto(at[0]);
        // Without entity substitution the parser writes an "&" of the value as "&#38;".
        const QString valor = QString::fromUtf8(C(at[3]), int(at[4] - at[3])).replace(QLatin1String("&#38;"), QLatin1String("&"));
        r << nome + QLatin1Char('=') + valor;
    }
    return r;
}

void PrepararAnalisador()
{
    xmlInitParser();
}

AnalisadorXml::AnalisadorXml(FonteXml &fonte, EventosXml &eventos, bool comentarios)
    : fonte_(fonte), eventos_(eventos), comentarios_(comentarios)
{
}

AnalisadorXml::~AnalisadorXml() = default;

int AnalisadorXml::linha() const
{
    return ctxt_ && ctxt_->input ? ctxt_->input->line : 0;
}

void AnalisadorXml::definirLinha(int linha)
{
    if (ctxt_ && ctxt_->input)
        ctxt_->input->line = linha;
}

void AnalisadorXml::guardarErro(const xmlError &e)
{
    if (e.level < XML_ERR_ERROR || !erro_.isEmpty())
        return;
    erro_ = errosxml::Descrever(e, fonte_.acabou());
    erroComLinha_ = errosxml::ComLinha(e, fonte_.acabou());
    linhaErro_ = e.line;
    colunaErro_ = errosxml::Coluna(e);
}

void AnalisadorXml::guardarExcepcao()
{
    if (!excepcao_)
        excepcao_ = std::current_exception();
    xmlStopParser(ctxt_);
}

namespace {

// After the first error or a handler's exception the parser gets no more of the file: it would
// only read on to the end with its handlers switched off.
int LerFonte(void *contexto, char *destino, int tamanho)
{
    auto *l = static_cast<Leitura *>(contexto);
    if (!l->analisador->erro().isEmpty())
        return 0;
    return l->fonte->ler(destino, tamanho);
}

} // namespace

bool AnalisadorXml::analisar()
{
    PrepararAnalisador();
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.startElementNs = Inicio;
    sax.endElementNs = Fim;
    sax.characters = Caracteres;
    sax.ignorableWhitespace = Caracteres;
    sax.cdataBlock = Cdata;
    sax.reference = Referencia;
    sax.comment = comentarios_ ? Comentario : nullptr;
    sax.processingInstruction = comentarios_ ? Instrucao : nullptr;
    sax.internalSubset = Dtd;
    sax.externalSubset = nullptr;
    sax.entityDecl = Entidade;
    sax.unparsedEntityDecl = EntidadeNaoAnalisada;
    sax.elementDecl = Elemento;
    sax.attributeDecl = Atributo;
    sax.notationDecl = Notacao;
    sax.serror = Erro;
    sax.warning = nullptr;
    sax.error = nullptr;
    sax.fatalError = nullptr;

    Leitura leitura{this, &fonte_};
    ctxt_ = xmlCreateIOParserCtxt(&sax, nullptr, LerFonte, nullptr, &leitura, XML_CHAR_ENCODING_UTF8);
    if (!ctxt_) {
        erro_ = QStringLiteral("Não foi possível preparar a leitura do ficheiro.");
        erroComLinha_ = erro_;
        return false;
    }
    ctxt_->_private = this;
    // No DTD loaded, no entity substituted, nothing fetched: the file alone is read. The
    // encoding is the source's business; it hands over UTF-8 only.
    xmlCtxtUseOptions(ctxt_, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_BIG_LINES);
    UltimoVazio = false;
    {
        void *antigoContexto = xmlStructuredErrorContext;
        const xmlStructuredErrorFunc antigo = xmlStructuredError;
        xmlSetStructuredErrorFunc(nullptr, Ignorar);
        xmlParseDocument(ctxt_);
        xmlSetStructuredErrorFunc(antigoContexto, antigo);
    }
    const bool bemFormado = ctxt_->wellFormed && erro_.isEmpty();
    if (ctxt_->myDoc)
        xmlFreeDoc(ctxt_->myDoc);
    ctxt_->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt_);
    ctxt_ = nullptr;
    if (excepcao_)
        std::rethrow_exception(excepcao_);
    if (!fonte_.recusa().isEmpty())
        return false;
    if (!bemFormado && erro_.isEmpty()) {
        erro_ = QStringLiteral("a leitura falhou");
        erroComLinha_ = QStringLiteral("O ficheiro não é um documento XML bem formado.");
    }
    return bemFormado;
}

} // namespace saftfaturacao
