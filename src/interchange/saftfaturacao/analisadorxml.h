#pragma once
// libxml2's parser over a FonteXml as a stream of events. No tree is built: what the file holds
// goes by once and only what the handler keeps stays in memory, whatever the file's size.
// Comments and processing instructions reach the handler only when it asks for them, else the
// parser passes over them. Of a DTD (the source lets one through only when asked), libxml2 keeps
// the entities alone, which the references need; the rest goes to the handler.
#include <QString>
#include <QStringList>

#include <exception>

struct _xmlParserCtxt;
struct _xmlElementContent;
struct _xmlEnumeration;
struct _xmlError;

namespace saftfaturacao {

class FonteXml;

// A start tag as the parser hands it over; its texts live only during the call.
struct ElementoXml {
    const char *local = nullptr;
    const char *prefixo = nullptr;   // null without one
    int linha = 0;
    bool vazio = false;              // written as <a/>
    int nNamespaces = 0;
    const unsigned char **namespaces = nullptr;
    int nAtributos = 0;
    const unsigned char **atributos = nullptr;
    // With its prefix, as written.
    QString nome() const;
    // "nome=valor" of its namespace declarations, then of its attributes.
    QStringList textoAtributos() const;
};

class EventosXml {
public:
    virtual ~EventosXml() = default;
    virtual void inicio(const ElementoXml &) {}
    // `vazio`: the end of an element written as <a/>.
    virtual void fim(const char *local, const char *prefixo, bool vazio) {}
    // A piece of text; one text may come in several pieces.
    virtual void texto(const char *t, int n, bool cdata) {}
    // A reference to an entity the file declares; it is not expanded.
    virtual void referencia(const char *nome) {}
    virtual void comentario(const char *texto) {}
    virtual void instrucao(const char *alvo, const char *dados) {}
    // The DOCTYPE and the declarations of its internal subset, in file order.
    virtual void dtd(const char *nome) {}
    virtual void declaracaoElemento(const char *nome, int tipo, _xmlElementContent *conteudo) {}
    virtual void declaracaoAtributo(const char *elemento, const char *nome, int tipo, int omissao, const char *valor,
                                    _xmlEnumeration *valores) {}
    virtual void declaracaoEntidade(const char *nome, int tipo, const char *publico, const char *sistema,
                                    const char *conteudo) {}
    virtual void declaracaoNotacao(const char *nome, const char *publico, const char *sistema) {}
};

class AnalisadorXml {
public:
    AnalisadorXml(FonteXml &fonte, EventosXml &eventos, bool comentarios = false);
    ~AnalisadorXml();
    AnalisadorXml(const AnalisadorXml &) = delete;
    AnalisadorXml &operator=(const AnalisadorXml &) = delete;

    // Reads the whole file; false when the parser or the source refused it. An exception a
    // handler throws stops the reading and comes out of here.
    bool analisar();
    // The parser's first error: told in Portuguese without the place, and as the tree views
    // show it ("Linha 3: ..."); empty when none.
    const QString &erro() const { return erro_; }
    const QString &erroComLinha() const { return erroComLinha_; }
    int linhaErro() const { return linhaErro_; }
    int colunaErro() const { return colunaErro_; }
    // The parser's line now, for a handler.
    int linha() const;
    // From a handler: the parser's line, from where it stands, is `linha` (a piece of a file
    // read apart, its opening tags made up, stands on the file's line where it starts).
    void definirLinha(int linha);

    // libxml2's side; the handlers' trampolines only.
    _xmlParserCtxt *contexto() const { return ctxt_; }
    EventosXml &eventos() { return eventos_; }
    void guardarErro(const _xmlError &e);
    void guardarExcepcao();

private:
    FonteXml &fonte_;
    EventosXml &eventos_;
    bool comentarios_;
    _xmlParserCtxt *ctxt_ = nullptr;
    std::exception_ptr excepcao_;
    QString erro_, erroComLinha_;
    int linhaErro_ = 0, colunaErro_ = 0;
};

// Sets the parser up once, before threads read at the same time.
void PrepararAnalisador();

} // namespace saftfaturacao
