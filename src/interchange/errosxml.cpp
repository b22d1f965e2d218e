#include "interchange/errosxml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace errosxml {

namespace {

QString Texto(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QString Etiqueta(const char *s)
{
    return QLatin1Char('<') + Texto(s) + QLatin1Char('>');
}

// The end of the input while the document is still open: the parser's state says where it was.
QString FimDoDocumento(const xmlError &e)
{
    const auto *ctxt = e.domain == XML_FROM_PARSER ? static_cast<const xmlParserCtxt *>(e.ctxt) : nullptr;
    if (!ctxt)
        return QStringLiteral("o documento não acaba onde devia");
    if (ctxt->nameNr > 0 && ctxt->name)
        return QStringLiteral("o ficheiro acaba antes do fim do documento, dentro do elemento %1: está incompleto")
            .arg(Etiqueta(reinterpret_cast<const char *>(ctxt->name)));
    switch (ctxt->instate) {
    case XML_PARSER_START:
    case XML_PARSER_MISC:
    case XML_PARSER_PROLOG:
    case XML_PARSER_PI:
    case XML_PARSER_COMMENT:
    case XML_PARSER_DTD:
        return QStringLiteral("o ficheiro não tem nenhum elemento: está vazio ou acaba antes do primeiro");
    case XML_PARSER_EPILOG:
        return QStringLiteral("há mais conteúdo depois do fim do documento");
    default:
        return QStringLiteral("o ficheiro acaba antes do fim do documento: está incompleto");
    }
}

} // namespace

int Coluna(const xmlError &e)
{
    return e.domain == XML_FROM_PARSER || e.domain == XML_FROM_NAMESPACE ? qMax(e.int2, 0) : 0;
}

QString Descrever(const xmlError &e, bool entradaLida)
{
    // Whatever the parser missed at the very end of a file read whole, the file stops early.
    const auto *ctxt = e.domain == XML_FROM_PARSER ? static_cast<const xmlParserCtxt *>(e.ctxt) : nullptr;
    if (entradaLida && ctxt && ctxt->nameNr > 0 && ctxt->name && ctxt->input && ctxt->input->cur >= ctxt->input->end
        && e.code != XML_ERR_TAG_NAME_MISMATCH)
        return FimDoDocumento(e);
    const QString s1 = Texto(e.str1), s2 = Texto(e.str2);
    const QString mensagem = Texto(e.message);
    switch (e.code) {
    case XML_ERR_INTERNAL_ERROR:
        if (mensagem.startsWith(QLatin1String("Excessive depth")))
            return QStringLiteral("o documento tem mais de %1 níveis de elementos uns dentro dos outros").arg(e.int1);
        if (mensagem.contains(QLatin1String("Huge input lookup")))
            return QStringLiteral("uma parte do ficheiro sem etiquetas é grande demais para ser lida");
        return QStringLiteral("o leitor de XML falhou (erro interno)");
    case XML_ERR_NO_MEMORY:
        if (mensagem.contains(QLatin1String("huge")))
            return QStringLiteral("um texto do ficheiro é grande demais para ser lido");
        return QStringLiteral("não há memória para ler o ficheiro");
    case XML_ERR_DOCUMENT_START:
        return QStringLiteral("o ficheiro não começa por um elemento XML");
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("o ficheiro está vazio");
    case XML_ERR_DOCUMENT_END:
        return FimDoDocumento(e);
    case XML_ERR_EXTRA_CONTENT:
        return QStringLiteral("há mais conteúdo depois do fim do documento");
    case XML_ERR_NOT_WELL_BALANCED:
        return QStringLiteral("os elementos não fecham pela ordem em que abrem");
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_CHARREF_AT_EOF:
    case XML_ERR_CHARREF_IN_PROLOG:
    case XML_ERR_CHARREF_IN_EPILOG:
    case XML_ERR_CHARREF_IN_DTD:
        return QStringLiteral("uma referência de carácter (&#...;) inválida");
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING:
        return QStringLiteral("um carácter que o XML não admite");
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return s1.isEmpty() ? QStringLiteral("uma entidade que não está declarada")
                            : QStringLiteral("a entidade &%1; não está declarada").arg(s1);
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
    case XML_ERR_ENTITYREF_AT_EOF:
    case XML_ERR_ENTITYREF_IN_PROLOG:
    case XML_ERR_ENTITYREF_IN_EPILOG:
        return QStringLiteral("um \"&\" que não começa uma referência (um \"&\" no texto escreve-se &amp;)");
    case XML_ERR_UNPARSED_ENTITY:
    case XML_ERR_ENTITY_IS_EXTERNAL:
    case XML_ERR_ENTITY_IS_PARAMETER:
    case XML_ERR_ENTITY_LOOP:
    case XML_ERR_ENTITY_BOUNDARY:
    case XML_ERR_ENTITY_PE_INTERNAL:
    case XML_ERR_ENTITY_CHAR_ERROR:
    case XML_ERR_ENTITY_PROCESSING:
    case XML_ERR_ENTITY_NOT_STARTED:
    case XML_ERR_ENTITY_NOT_FINISHED:
        return s1.isEmpty() ? QStringLiteral("uma entidade que não pode ser usada")
                            : QStringLiteral("a entidade %1 não pode ser usada").arg(s1);
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_ENCODING_NAME:
    case XML_ERR_MISSING_ENCODING:
        return QStringLiteral("a codificação declarada não é suportada");
    case XML_ERR_LT_IN_ATTRIBUTE:
        return QStringLiteral("um \"<\" dentro do valor de um atributo");
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
    case XML_ERR_EQUAL_REQUIRED:
    case XML_ERR_VALUE_REQUIRED:
        return QStringLiteral("um atributo mal escrito (nome=\"valor\")");
    case XML_ERR_ATTRIBUTE_REDEFINED:
    case XML_NS_ERR_ATTRIBUTE_REDEFINED:
        return s1.isEmpty() ? QStringLiteral("um atributo repetido no mesmo elemento")
                            : QStringLiteral("o atributo %1 aparece duas vezes no mesmo elemento").arg(s1);
    case XML_ERR_COMMENT_NOT_FINISHED:
        return QStringLiteral("um comentário que não é fechado com \"-->\"");
    case XML_ERR_HYPHEN_IN_COMMENT:
        return QStringLiteral("\"--\" dentro de um comentário");
    case XML_ERR_PI_NOT_STARTED:
    case XML_ERR_PI_NOT_FINISHED:
        return QStringLiteral("uma instrução de processamento (<?...?>) mal escrita");
    case XML_ERR_XMLDECL_NOT_STARTED:
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_VERSION_MISSING:
    case XML_ERR_UNKNOWN_VERSION:
    case XML_ERR_VERSION_MISMATCH:
    case XML_ERR_STANDALONE_VALUE:
        return QStringLiteral("a declaração XML (<?xml ...?>) está mal escrita");
    case XML_ERR_RESERVED_XML_NAME:
        return QStringLiteral("a declaração XML só pode estar no início do ficheiro");
    case XML_ERR_CDATA_NOT_FINISHED:
        return QStringLiteral("uma secção CDATA que não é fechada com \"]]>\"");
    case XML_ERR_MISPLACED_CDATA_END:
        return QStringLiteral("\"]]>\" no meio do texto");
    case XML_ERR_NOTATION_NOT_STARTED:
    case XML_ERR_NOTATION_NOT_FINISHED:
    case XML_ERR_ATTLIST_NOT_STARTED:
    case XML_ERR_ATTLIST_NOT_FINISHED:
    case XML_ERR_MIXED_NOT_STARTED:
    case XML_ERR_MIXED_NOT_FINISHED:
    case XML_ERR_ELEMCONTENT_NOT_STARTED:
    case XML_ERR_ELEMCONTENT_NOT_FINISHED:
    case XML_ERR_CONDSEC_NOT_STARTED:
    case XML_ERR_CONDSEC_NOT_FINISHED:
    case XML_ERR_CONDSEC_INVALID:
    case XML_ERR_CONDSEC_INVALID_KEYWORD:
    case XML_ERR_EXT_SUBSET_NOT_FINISHED:
    case XML_ERR_DOCTYPE_NOT_FINISHED:
    case XML_ERR_PEREF_AT_EOF:
    case XML_ERR_PEREF_IN_PROLOG:
    case XML_ERR_PEREF_IN_EPILOG:
    case XML_ERR_PEREF_IN_INT_SUBSET:
    case XML_ERR_PEREF_NO_NAME:
    case XML_ERR_PEREF_SEMICOL_MISSING:
    case XML_ERR_NOTATION_PROCESSING:
    case XML_ERR_NO_DTD:
        return QStringLiteral("a declaração de tipo de documento (DOCTYPE) está mal escrita");
    case XML_ERR_NAME_REQUIRED:
    case XML_ERR_NMTOKEN_REQUIRED:
        return QStringLiteral("falta um nome onde o XML o pede (no texto, \"&\" escreve-se &amp; e \"<\" escreve-se &lt;)");
    case XML_ERR_NAME_TOO_LONG:
        return QStringLiteral("um nome comprido demais");
    case XML_ERR_SPACE_REQUIRED:
    case XML_ERR_SEPARATOR_REQUIRED:
        return QStringLiteral("falta um espaço onde o XML o pede");
    case XML_ERR_LT_REQUIRED:
    case XML_ERR_GT_REQUIRED:
        return QStringLiteral("uma etiqueta que não fecha com \">\"");
    case XML_ERR_LTSLASH_REQUIRED:
        return s1.isEmpty() ? QStringLiteral("falta a etiqueta de fecho de um elemento")
                            : QStringLiteral("falta a etiqueta de fecho de %1").arg(Etiqueta(e.str1));
    case XML_ERR_TAG_NAME_MISMATCH:
        return e.int1 > 0 ? QStringLiteral("o elemento %1, aberto na linha %2, é fechado por </%3>").arg(Etiqueta(e.str1)).arg(e.int1).arg(s2)
                          : QStringLiteral("o elemento %1 é fechado por </%2>").arg(Etiqueta(e.str1), s2);
    case XML_ERR_TAG_NOT_FINISHED:
        return e.int1 > 0 ? QStringLiteral("o ficheiro acaba dentro do elemento %1, aberto na linha %2: está incompleto")
                                .arg(Etiqueta(e.str1))
                                .arg(e.int1)
                          : QStringLiteral("o ficheiro acaba dentro do elemento %1: está incompleto").arg(Etiqueta(e.str1));
    case XML_ERR_USER_STOP:
        return QStringLiteral("a leitura foi interrompida");
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
        return s1.isEmpty() ? QStringLiteral("um prefixo de espaço de nomes que não está declarado")
                            : QStringLiteral("o prefixo de espaço de nomes %1 não está declarado").arg(s1);
    case XML_NS_ERR_XML_NAMESPACE:
    case XML_NS_ERR_QNAME:
    case XML_ERR_NS_DECL_ERROR:
        return QStringLiteral("um espaço de nomes mal declarado");
    default:
        return QStringLiteral("o XML está mal escrito (erro %1 do leitor)").arg(e.code);
    }
}

QString ComLinha(const xmlError &e, bool entradaLida)
{
    QString t = QStringLiteral("Linha %1: %2").arg(e.line).arg(Descrever(e, entradaLida));
    if (const int coluna = Coluna(e))
        t += QStringLiteral(" (coluna %1)").arg(coluna);
    return t;
}

} // namespace errosxml
