/*
 * Parses an amount text against a FormaValor into a Montante counted in ten-thousandths, or into
 * the reason the text is refused; nothing is rounded or guessed. LerValor strips blanks, an
 * allowed euro sign and a leading minus, splits at the form's decimal mark, checks thousands
 * groups, decimals and size, and then builds the units. ValorDoCampo refuses the line when parsing
 * fails, and ErroDoFicheiro prefixes an error's text with the file's path.
 */
#include "interchange/imports/leitura_valores.h"

#include "interchange/imports/nucleo_importacao.h"

namespace importacao {

namespace {

bool algarismo(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool soAlgarismos(QStringView t)
{
    for (QChar c : t)
        if (!algarismo(c))
            return false;
    return true;
}

QString aspas(char16_t c) { return QStringLiteral("\"%1\"").arg(QChar(c)); }

// Why the marks of the text are not the form's: the reader of a file re-saved with other marks
// is told which ones the file must use.
QString marcas(const FormaValor &forma)
{
    if (forma.milhares)
        return QStringLiteral("não é um valor (%1 separa os milhares em grupos de três algarismos e %2 as casas decimais)")
            .arg(aspas(forma.milhares), aspas(forma.decimal));
    return QStringLiteral("não é um valor (o separador decimal é %1, sem separador de milhares)").arg(aspas(forma.decimal));
}

// An empty falha means the read succeeded.
LeituraValor falhou(const QString &falha) { return {std::nullopt, falha}; }

} // namespace

LeituraValor LerValor(QStringView texto, const FormaValor &forma)
{
    const QString naoEValor = QStringLiteral("não é um valor");
    QStringView t = texto.trimmed();
    if (forma.euro && t.endsWith(QChar(0x20AC)))
        t = t.chopped(1).trimmed();
    // After trimming, an empty field is 0 only for forms that allow it, FormaListagem and
    // FormaDbf; a lone "-" instead fails later on its empty integer part.
    if (t.isEmpty())
        return forma.vazioEZero ? LeituraValor{Montante(), {}} : falhou(naoEValor);
    const bool menos = t.startsWith(QLatin1Char('-'));
    if (menos)
        t = t.mid(1);
    // Only the first decimal mark splits the text; a second one stays in the decimals and fails
    // the digits check.
    const qsizetype marca = t.indexOf(QChar(forma.decimal));
    const QStringView inteiros = marca < 0 ? t : t.left(marca);
    const QStringView decimais = marca < 0 ? QStringView() : t.mid(marca + 1);
    // A comma, dot, blank or no-break space in a failing part suggests a file saved with other
    // separators, so the message then names the form's marks.
    auto outraMarca = [&](QStringView parte) {
        for (QChar c : parte)
            if (c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QChar(0x00A0))
                return true;
        return false;
    };
    // The integer digits, without the thousands marks when they group by three.
    QString agrupados;
    QStringView digitos;
    if (forma.milhares && inteiros.contains(QChar(forma.milhares))) {
        bool primeiro = true;
        for (QStringView g : inteiros.split(QChar(forma.milhares))) {
            if (!soAlgarismos(g))
                return falhou(outraMarca(g) ? marcas(forma) : naoEValor);
            // The first group holds one to three digits and every later group exactly three. With
            // FormaEFatura, "1.234,56" gives "1234", while "12.34,5" is refused on its second
            // group.
            if (primeiro ? g.isEmpty() || g.size() > 3 : g.size() != 3)
                return falhou(marcas(forma));
            agrupados += g;
            primeiro = false;
        }
        digitos = agrupados;
    } else {
        // A missing integer part, as in ",5", is refused.
        if (inteiros.isEmpty() || !soAlgarismos(inteiros))
            return falhou(outraMarca(inteiros) ? marcas(forma) : naoEValor);
        digitos = inteiros;
    }
    // A trailing mark with no digits after it, as in "12,", is refused.
    if (marca >= 0 && (decimais.isEmpty() || !soAlgarismos(decimais)))
        return falhou(outraMarca(decimais) ? marcas(forma) : naoEValor);
    qsizetype casas = decimais.size();
    // With FormaDbf, "1.500000" drops its two extra zeros and is read with four decimals.
    if (forma.zerosAlemDasCasas)
        while (casas > forma.casas && decimais[casas - 1] == QLatin1Char('0'))
            --casas;
    // The message counts every decimal written, not the count left after trimming zeros.
    if (casas > forma.casas)
        return falhou(QStringLiteral("não é um valor (tem %1 casas decimais e um valor tem no máximo %2)")
                          .arg(decimais.size())
                          .arg(forma.casas));
    // Fourteen digits of euros, as Montante reads them: sums of such amounts still fit.
    qsizetype zeros = 0;
    // Leading zeros do not count, so "000000001234,50" passes. Fourteen digits plus four decimals
    // make 18 digits, which is within qint64.
    while (zeros < digitos.size() && digitos[zeros] == QLatin1Char('0'))
        ++zeros;
    if (digitos.size() - zeros > 14)
        return falhou(QStringLiteral("não é um valor (é grande demais)"));
    qint64 unidades = 0;
    for (QChar c : digitos)
        unidades = unidades * 10 + (c.unicode() - '0');
    // The last four digits are always decimal places: "1234.5" becomes 1234, then 5, 0, 0, 0,
    // which is 12345000 units.
    for (qsizetype i = 0; i < 4; ++i)
        unidades = unidades * 10 + (i < casas ? decimais[i].unicode() - '0' : 0);
    // A negative zero such as "-0,00" passes even when the form forbids negatives.
    if (menos && !forma.negativo && unidades != 0)
        return falhou(QStringLiteral("é negativo"));
    return {Montante::fromUnidades(menos ? -unidades : unidades), {}};
}

Montante ValorDoCampo(QStringView texto, const FormaValor &forma, int linha, const QString &campo)
{
    const LeituraValor v = LerValor(texto, forma);
    // The refusal reads, for example, o débito "12,50" não é um valor (...), built from campo, the
    // trimmed text and the falha.
    if (!v.valor)
        RecusarLinha(linha, QStringLiteral("%1 \"%2\" %3").arg(campo, texto.trimmed().toString(), v.falha));
    return *v.valor;
}

Erro ErroDoFicheiro(const QString &caminho, Erro erro)
{
    // Without a path, the error is returned untouched.
    if (caminho.isEmpty())
        return erro;
    erro.texto = QStringLiteral("O ficheiro foi recusado e nada foi importado: \r\n\r\n%1\r\n\r\n%2").arg(caminho, erro.texto);
    return erro;
}

} // namespace importacao
