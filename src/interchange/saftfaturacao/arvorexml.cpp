#include "interchange/saftfaturacao/arvorexml.h"

#include "interchange/saftfaturacao/analisadorxml.h"
#include "interchange/saftfaturacao/fontexml.h"

#include <QIODevice>

namespace saftfaturacao {

namespace {

// A text node keeps this much of its text; the tree shows its first 40 characters.
constexpr int LimiteTextoNo = 64 * 1024;

// Thrown at the limit of nodes: the rest of the file is not read.
struct Cortada {};

class Arvore : public EventosXml {
public:
    Arvore(ArvoreXml &a, const OpcoesArvore &o, const FonteXml &fonte) : a_(a), maximoNos_(o.maximoNos), o_(o), fonte_(fonte) {}

    void inicio(const ElementoXml &e) override
    {
        fecharTexto();
        NoXml n;
        n.nome = e.nome();
        n.atributos = e.textoAtributos();
        NoXml *novo = juntar(std::move(n));
        pilha_ << &novo->filhos;
    }
    void fim(const char *, const char *, bool) override
    {
        fecharTexto();
        if (!pilha_.isEmpty())
            pilha_.removeLast();
    }
    void texto(const char *t, int n, bool cdata) override
    {
        if (cdata != cdata_)
            fecharTexto();
        cdata_ = cdata;
        temTexto_ = true;
        if (texto_.size() < LimiteTextoNo)
            texto_.append(t, qMin(n, int(LimiteTextoNo - texto_.size())));
    }
    void comentario(const char *t) override
    {
        fecharTexto();
        juntar(NoXml{NoXml::Comentario, QStringLiteral("Comment"), QString::fromUtf8(t), {}, {}});
    }
    void instrucao(const char *alvo, const char *dados) override
    {
        fecharTexto();
        juntar(NoXml{NoXml::Instrucao, QString::fromUtf8(alvo), QString::fromUtf8(dados), {}, {}});
    }
    void referencia(const char *nome) override
    {
        fecharTexto();
        juntar(NoXml{NoXml::Referencia, QLatin1Char('&') + QString::fromUtf8(nome) + QLatin1Char(';'), {}, {}, {}});
    }
    void dtd(const char *nome) override
    {
        juntar(NoXml{NoXml::Dtd, QStringLiteral("DTD"), fonte_.textoDtd(), {}, {}});
        if (o_.declaracoes)
            o_.declaracoes->dtd(nome);
    }
    void declaracaoElemento(const char *nome, int tipo, _xmlElementContent *conteudo) override
    {
        if (o_.declaracoes)
            o_.declaracoes->declaracaoElemento(nome, tipo, conteudo);
    }
    void declaracaoAtributo(const char *elemento, const char *nome, int tipo, int omissao, const char *valor,
                            _xmlEnumeration *valores) override
    {
        if (o_.declaracoes)
            o_.declaracoes->declaracaoAtributo(elemento, nome, tipo, omissao, valor, valores);
    }
    void declaracaoEntidade(const char *nome, int tipo, const char *publico, const char *sistema, const char *conteudo) override
    {
        if (o_.declaracoes)
            o_.declaracoes->declaracaoEntidade(nome, tipo, publico, sistema, conteudo);
    }
    void declaracaoNotacao(const char *nome, const char *publico, const char *sistema) override
    {
        if (o_.declaracoes)
            o_.declaracoes->declaracaoNotacao(nome, publico, sistema);
    }
    void fecharTexto()
    {
        if (!temTexto_)
            return;
        // White space between tags is no node, as long as it is not CDATA.
        if (cdata_ || !texto_.trimmed().isEmpty())
            juntar(NoXml{NoXml::Texto, {}, QString::fromUtf8(texto_), {}, {}});
        texto_.clear();
        temTexto_ = cdata_ = false;
    }

private:
    NoXml *juntar(NoXml n)
    {
        if (a_.nos >= maximoNos_) {
            NoXml corte;
            corte.tipo = NoXml::Corte;
            corte.nome = QStringLiteral("… (o ficheiro continua: mostram-se só os primeiros %1 nós)").arg(maximoNos_);
            a_.raiz.append(corte);
            throw Cortada{};
        }
        QList<NoXml> *destino = pilha_.isEmpty() ? &a_.raiz : pilha_.last();
        destino->append(std::move(n));
        ++a_.nos;
        return &destino->last();
    }

    ArvoreXml &a_;
    int maximoNos_;
    const OpcoesArvore &o_;
    const FonteXml &fonte_;
    QList<QList<NoXml> *> pilha_;
    QByteArray texto_;
    bool temTexto_ = false, cdata_ = false;
};

} // namespace

ArvoreXml LerArvoreXml(QIODevice &dispositivo, qint64 tamanho, int maximoNos)
{
    OpcoesArvore o;
    o.maximoNos = maximoNos;
    return LerArvoreXml(dispositivo, tamanho, o);
}

ArvoreXml LerArvoreXml(QIODevice &dispositivo, qint64 tamanho, const OpcoesArvore &opcoes)
{
    ArvoreXml a;
    const QByteArray inicio = dispositivo.peek(512);
    FonteXml fonte(dispositivo, tamanho, opcoes.progresso, opcoes.nome);
    fonte.permitirDtd(opcoes.maximoDtd);
    {
        // the parser does not report the declaration: take it from the file's first bytes
        qsizetype i = inicio.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (inicio.mid(i, 5) == "<?xml") {
            const qsizetype fim = inicio.indexOf("?>", i);
            if (fim > 0)
                a.raiz << NoXml{NoXml::Declaracao, QStringLiteral("<?xml?>"),
                                QString::fromLatin1(inicio.mid(i, fim + 2 - i)), {}, {}};
        }
    }
    Arvore arvore(a, opcoes, fonte);
    AnalisadorXml analisador(fonte, arvore, true);
    try {
        const bool bem = analisador.analisar();
        arvore.fecharTexto();
        if (!bem)
            a.erro = !fonte.recusa().isEmpty() ? fonte.recusa() : analisador.erroComLinha();
    } catch (const Cortada &) {
    }
    return a;
}

} // namespace saftfaturacao
