#include "interchange/saftfaturacao/arvorexml.h"

#include "interchange/errosxml.h"
#include "interchange/saftfaturacao/fontexml.h"

#include <QIODevice>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

namespace saftfaturacao {

namespace {

int LerFonte(void *contexto, char *destino, int tamanho)
{
    return static_cast<FonteXml *>(contexto)->ler(destino, tamanho);
}

struct PrimeiroErro {
    const FonteXml *fonte = nullptr;
    QString texto;
};

void GuardarErro(void *contexto, xmlErrorPtr e)
{
    auto *erro = static_cast<PrimeiroErro *>(contexto);
    if (!e || e->level < XML_ERR_ERROR || !erro->texto.isEmpty())
        return;
    erro->texto = errosxml::ComLinha(*e, erro->fonte->acabou());
}

QString Texto(const xmlChar *t)
{
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

} // namespace

ArvoreXml LerArvoreXml(QIODevice &dispositivo, qint64 tamanho, int maximoNos)
{
    ArvoreXml a;
    const QByteArray inicio = dispositivo.peek(512);
    FonteXml fonte(dispositivo, tamanho, nullptr);
    {
        // the reader does not report the declaration: take it from the file's first bytes
        qsizetype i = inicio.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (inicio.mid(i, 5) == "<?xml") {
            const qsizetype fim = inicio.indexOf("?>", i);
            if (fim > 0)
                a.raiz << NoXml{NoXml::Declaracao, QStringLiteral("<?xml?>"),
                                QString::fromLatin1(inicio.mid(i, fim + 2 - i)), {}, {}};
        }
    }
    xmlInitParser();
    xmlTextReaderPtr r = xmlReaderForIO(LerFonte, nullptr, &fonte, nullptr, "UTF-8",
                                        XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_COMPACT);
    if (!r) {
        a.erro = QStringLiteral("Não foi possível preparar a leitura do ficheiro.");
        return a;
    }
    PrimeiroErro erro{&fonte, {}};
    xmlTextReaderSetStructuredErrorHandler(r, GuardarErro, &erro);
    QList<QList<NoXml> *> pilha{&a.raiz};
    auto juntar = [&](NoXml n) -> NoXml * {
        pilha.last()->append(std::move(n));
        ++a.nos;
        return &pilha.last()->last();
    };
    int ret;
    while ((ret = xmlTextReaderRead(r)) == 1) {
        if (a.nos >= maximoNos) {
            NoXml corte;
            corte.tipo = NoXml::Corte;
            corte.nome = QStringLiteral("… (o ficheiro continua: mostram-se só os primeiros %1 nós)").arg(maximoNos);
            a.raiz.append(corte);
            break;
        }
        switch (xmlTextReaderNodeType(r)) {
        case XML_READER_TYPE_ELEMENT: {
            NoXml n;
            n.nome = Texto(xmlTextReaderConstName(r));
            while (xmlTextReaderMoveToNextAttribute(r) == 1)
                n.atributos << Texto(xmlTextReaderConstName(r)) + QLatin1Char('=') + Texto(xmlTextReaderConstValue(r));
            xmlTextReaderMoveToElement(r);
            const bool vazio = xmlTextReaderIsEmptyElement(r);
            NoXml *novo = juntar(std::move(n));
            if (!vazio)
                pilha << &novo->filhos;
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            if (pilha.size() > 1)
                pilha.removeLast();
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
            juntar(NoXml{NoXml::Texto, {}, Texto(xmlTextReaderConstValue(r)), {}, {}});
            break;
        case XML_READER_TYPE_COMMENT:
            juntar(NoXml{NoXml::Comentario, QStringLiteral("Comment"), Texto(xmlTextReaderConstValue(r)), {}, {}});
            break;
        case XML_READER_TYPE_PROCESSING_INSTRUCTION:
            juntar(NoXml{NoXml::Instrucao, Texto(xmlTextReaderConstName(r)), Texto(xmlTextReaderConstValue(r)), {}, {}});
            break;
        default:
            break;
        }
    }
    if (ret < 0)
        a.erro = !fonte.recusa().isEmpty() ? fonte.recusa()
            : erro.texto.isEmpty()         ? QStringLiteral("O ficheiro não é um documento XML bem formado.")
                                           : erro.texto;
    xmlFreeTextReader(r);
    return a;
}

} // namespace saftfaturacao
