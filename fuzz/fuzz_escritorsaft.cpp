// Any text as a value of the SAF-T (PT) writer: the file stays well-formed windows-1252 XML, the
// line holds the one element, no control character or markup gets through, and the value comes
// back as written (cut to the schema's length, never longer).
#include "fuzzsupport.h"

#include "interchange/escritorsaft.h"
#include "platform/sys/codepage.h"

#include <QBuffer>

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>

namespace {

void falha(const char *o_que, const QByteArray &bytes)
{
    std::fprintf(stderr, "%s\n%s\n", o_que, bytes.toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString valor = fuzzsupport::textOf(data, size);
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    EscritorSaft w(buffer);
    // The writer gathers its output: each step is written out before its bytes are looked at.
    w.AbrirAuditFile();
    w.Despejar();
    const qsizetype inicio = b.size();
    w.GravarElemento(1, "Description", valor);
    w.Despejar();
    const QByteArray linha = b.mid(inicio);
    w.FecharAuditFile();

    if (!linha.startsWith("  <Description>") || !linha.endsWith("</Description>\r\n"))
        falha("linha fora do formato", linha);
    const QByteArray conteudo = linha.mid(15, linha.size() - 15 - 16);
    for (const char c : conteudo)
        if (uchar(c) < 0x20 || c == '<' || c == '>' || c == '&')
            falha("carácter proibido no valor", linha);
    if (conteudo.size() > EscritorSaft::Comprimento("Description"))
        falha("valor mais longo do que o esquema admite", linha);
    if (conteudo != conteudo.trimmed())
        falha("valor com espaços nas pontas", linha);
    xmlDocPtr doc = xmlReadMemory(b.constData(), int(b.size()), "fuzz.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        falha("XML mal formado", b);
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    xmlNodePtr elemento = raiz ? xmlFirstElementChild(raiz) : nullptr;
    xmlChar *texto = elemento ? xmlNodeGetContent(elemento) : nullptr;
    const QString lido = texto ? QString::fromUtf8(reinterpret_cast<const char *>(texto)) : QString();
    xmlFree(texto);
    xmlFreeDoc(doc);
    if (lido != codepage::decode(conteudo, "WINDOWS-1252"))
        falha("o parser leu outro valor", linha);
    return 0;
}
