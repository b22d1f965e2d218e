#include "interchange/errosxml.h"

#include <QRegularExpression>
#include <QStringList>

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


// A name as the schema validator writes it, "{urn:...}Name": the name without its namespace.
QString SemEspaco(QString nome)
{
    if (nome.startsWith(QLatin1Char('{'))) {
        const qsizetype fim = nome.indexOf(QLatin1Char('}'));
        if (fim > 0)
            nome = nome.mid(fim + 1);
    }
    return nome;
}

// Names and values longer than this are cut, so that one message stays one line.
QString Curto(const QString &s, qsizetype limite = 60)
{
    return s.size() > limite ? s.left(limite) + QStringLiteral("...") : s;
}

// The one list libxml2 gives only inside its text: "Expected is ( {urn}X )" or "... one of ( A, B )".
QString Esperados(const QString &mensagem)
{
    static thread_local const QRegularExpression lista(QStringLiteral("Expected is (?:one of )?\\( (.*) \\)"));
    const QRegularExpressionMatch m = lista.match(mensagem);
    if (!m.hasMatch())
        return {};
    QStringList nomes;
    const QStringList partes = m.captured(1).split(QStringLiteral(", "));
    for (const QString &p : partes)
        if (!p.startsWith(QLatin1Char('#')) && !p.isEmpty())
            nomes << QLatin1Char('<') + SemEspaco(p.trimmed()) + QLatin1Char('>');
    constexpr int Maximo = 6;
    if (nomes.size() > Maximo) {
        nomes = nomes.mid(0, Maximo);
        nomes << QStringLiteral("...");
    }
    return nomes.join(QStringLiteral(", "));
}

// The schema validator's refusals. Its codes say what was broken; the element (and the attribute)
// come only in its text, "Element '{urn}X', attribute 'a': ...", and the values in its arguments.
QString Esquema(const xmlError &e)
{
    const QString mensagem = Texto(e.message);
    static thread_local const QRegularExpression quem(QStringLiteral("^Element '([^']*)'(?:, attribute '([^']*)')?:"));
    const QRegularExpressionMatch m = quem.match(mensagem);
    const QString elemento = m.hasMatch() ? QLatin1Char('<') + SemEspaco(m.captured(1)) + QLatin1Char('>') : QString();
    const QString atributo = m.hasMatch() ? SemEspaco(m.captured(2)) : QString();
    // What the rule is about: "<TaxAccountingBasis>" or "o atributo x de <Y>", and "de ..." / "do ...".
    const QString oElemento = elemento.isEmpty() ? QStringLiteral("um elemento") : elemento;
    const QString sujeito = atributo.isEmpty() ? oElemento : QStringLiteral("o atributo %1 de %2").arg(atributo, oElemento);
    const QString de = atributo.isEmpty() ? QStringLiteral("de ") + oElemento : QStringLiteral("do atributo %1 de %2").arg(atributo, oElemento);
    const QString s1 = Curto(Texto(e.str1)), s2 = Curto(Texto(e.str2), 200);
    const QString valor = QStringLiteral("o valor \"%1\" %2").arg(s1, de);
    switch (e.code) {
    case XML_SCHEMAV_ELEMENT_CONTENT: {
        const QString esperados = Esperados(mensagem);
        if (mensagem.contains(QLatin1String("Missing child element")))
            return esperados.isEmpty() ? QStringLiteral("falta um elemento dentro de %1").arg(sujeito)
                   : esperados.contains(QLatin1Char(','))
                       ? QStringLiteral("falta dentro de %1 um destes elementos: %2").arg(sujeito, esperados)
                       : QStringLiteral("falta dentro de %1 o elemento %2").arg(sujeito, esperados);
        if (mensagem.contains(QLatin1String("not expected")))
            return esperados.isEmpty() ? QStringLiteral("o elemento %1 não pode estar neste lugar").arg(sujeito)
                   : esperados.contains(QLatin1Char(','))
                       ? QStringLiteral("o elemento %1 não pode estar neste lugar; aqui devia estar um destes: %2").arg(sujeito, esperados)
                       : QStringLiteral("o elemento %1 não pode estar neste lugar; aqui devia estar %2").arg(sujeito, esperados);
        return QStringLiteral("o conteúdo %1 não é o que o esquema pede").arg(de);
    }
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3: {
        if (s1.isEmpty())
            return QStringLiteral("%1 não pode estar vazio").arg(sujeito);
        static thread_local const QRegularExpression tipo(QStringLiteral("type '([^']*)'"));
        const QString nome = SemEspaco(tipo.match(mensagem).captured(1));
        // The schema's own types say what they are in their names (SAFdateType, SAFmonetaryType...).
        const QString tipoMinusculo = nome.toLower();
        const QString forma = tipoMinusculo.contains(QLatin1String("datetime")) ? QStringLiteral("uma data e hora (AAAA-MM-DDThh:mm:ss)")
                              : tipoMinusculo.contains(QLatin1String("date"))   ? QStringLiteral("uma data (AAAA-MM-DD)")
                              : tipoMinusculo.contains(QLatin1String("monetary")) || tipoMinusculo.contains(QLatin1String("decimal"))
                                  ? QStringLiteral("um número com ponto decimal (como 10.50)")
                              : tipoMinusculo.contains(QLatin1String("integer")) ? QStringLiteral("um número inteiro")
                              : nome.isEmpty()                                   ? QString()
                                                                                 : QStringLiteral("do tipo %1").arg(nome);
        return forma.isEmpty() ? QStringLiteral("%1 não é dos que o esquema admite").arg(valor)
                               : QStringLiteral("%1 não é %2").arg(valor, forma);
    }
    case XML_SCHEMAV_CVC_LENGTH_VALID:
        return QStringLiteral("o valor %1 tem %2 caracteres e devia ter %3").arg(de, s1, s2);
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
        return QStringLiteral("o valor %1 tem %2 caracteres e devia ter pelo menos %3").arg(de, s1, s2);
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
        return QStringLiteral("o valor %1 tem %2 caracteres e pode ter no máximo %3").arg(de, s1, s2);
    case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
        return QStringLiteral("%1 é menor do que o mínimo admitido (%2)").arg(valor, s2);
    case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
        return QStringLiteral("%1 é maior do que o máximo admitido (%2)").arg(valor, s2);
    case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
        return QStringLiteral("%1 tem de ser maior do que %2").arg(valor, s2);
    case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
        return QStringLiteral("%1 tem de ser menor do que %2").arg(valor, s2);
    case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
        return QStringLiteral("%1 tem mais de %2 algarismos").arg(valor, s2);
    case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
        return QStringLiteral("%1 tem mais de %2 casas decimais").arg(valor, s2);
    case XML_SCHEMAV_CVC_PATTERN_VALID:
        return QStringLiteral("%1 não tem a forma que o esquema pede (%2)").arg(valor, s2);
    case XML_SCHEMAV_CVC_ENUMERATION_VALID: {
        QString admitidos = Texto(e.str2);
        admitidos.remove(QLatin1Char('\''));
        return admitidos.isEmpty() || admitidos.count(QLatin1Char(',')) >= 10 || admitidos.size() > 120
                   ? QStringLiteral("%1 não é nenhum dos que o esquema admite").arg(valor)
                   : QStringLiteral("%1 não é nenhum dos admitidos (%2)").arg(valor, admitidos);
    }
    case XML_SCHEMAV_CVC_FACET_VALID:
    case XML_SCHEMAV_CVC_TYPE_1:
    case XML_SCHEMAV_CVC_TYPE_2:
        return QStringLiteral("o valor %1 não é dos que o esquema admite").arg(de);
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1:
        return QStringLiteral("%1 tem de estar vazio").arg(sujeito);
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_2:
    case XML_SCHEMAV_CVC_TYPE_3_1_2:
        return QStringLiteral("%1 só pode ter texto, sem elementos dentro").arg(sujeito);
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3:
        return QStringLiteral("%1 não pode ter texto, só elementos dentro").arg(sujeito);
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4:
    case XML_SCHEMAV_CVC_WILDCARD:
        return QStringLiteral("o elemento %1 não pode estar neste lugar").arg(sujeito);
    case XML_SCHEMAV_CVC_ELT_1:
        return QStringLiteral("o documento começa por %1, que o esquema não prevê (o elemento ou o seu espaço de nomes está errado)")
            .arg(sujeito);
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_4:
        return QStringLiteral("falta o atributo %1 em %2").arg(s1, sujeito);
    case XML_SCHEMAV_CVC_TYPE_3_1_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2:
    case XML_SCHEMAV_CVC_ATTRIBUTE_1:
    case XML_SCHEMAV_CVC_ATTRIBUTE_2:
    case XML_SCHEMAV_CVC_ATTRIBUTE_3:
    case XML_SCHEMAV_CVC_ATTRIBUTE_4:
    case XML_SCHEMAV_CVC_AU:
        return atributo.isEmpty() ? QStringLiteral("um atributo de %1 não é admitido").arg(sujeito)
                                  : QStringLiteral("%1 não é admitido").arg(sujeito);
    case XML_SCHEMAV_CVC_IDC: {
        static thread_local const QRegularExpression chave(QStringLiteral("key-sequence \\[(.*)\\]"));
        QString v = Curto(chave.match(mensagem).captured(1));
        v.remove(QLatin1Char('\''));
        if (mensagem.contains(QLatin1String("Duplicate")))
            return QStringLiteral("o valor \"%1\" %2 está repetido").arg(v, de);
        return QStringLiteral("o valor \"%1\" %2 não existe onde devia ser definido").arg(v, de);
    }
    default:
        return QStringLiteral("%1 não cumpre o esquema (erro %2 do validador)").arg(sujeito).arg(e.code);
    }
}

} // namespace

int Coluna(const xmlError &e)
{
    return e.domain == XML_FROM_PARSER || e.domain == XML_FROM_NAMESPACE ? qMax(e.int2, 0) : 0;
}

QString Descrever(const xmlError &e, bool entradaLida)
{
    if (e.domain == XML_FROM_SCHEMASV)
        return Esquema(e);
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
        return QStringLiteral("o ficheiro não tem nenhum elemento: está vazio ou acaba antes do primeiro");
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
