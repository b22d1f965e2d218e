/*
 * Converts text and doubles to Montante and back using integer units only. parse reads the decimal
 * text digit by digit. fromDecimal and fromDouble go through that same parse, using the double's
 * shortest text. Rounding and formatting share magnitudeArredondada, so both round half away from
 * zero the same way.
 */
#include "platform/sys/montante.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

std::optional<Montante> Montante::parse(const QString &texto)
{
    QString s = texto.trimmed();
    s.remove(QChar(' '));
    // Non-breaking spaces count as grouping, like plain spaces.
    s.remove(QChar(0x00A0));
    if (s.isEmpty())
        return std::nullopt;
    bool negativo = false;
    if (s.startsWith('-') || s.startsWith('+')) {
        negativo = s.startsWith('-');
        s.remove(0, 1);
    }
    // The last "," or "." is the decimal separator, unless it is the only kind present and
    // occurs more than once ("1.234.567"), which is grouping.
    const int ultimaVirgula = s.lastIndexOf(',');
    const int ultimoPonto = s.lastIndexOf('.');
    // For "1.234,56" the last separator is "," and a "." also occurs, so "," is the decimal. In
    // "1.234.567" only "." occurs, and more than once, so sep becomes -1 and every dot is
    // grouping. "1.234" keeps its single "." as the decimal and gives 1.2340.
    int sep = std::max(ultimaVirgula, ultimoPonto);
    if (sep >= 0) {
        const QChar c = s.at(sep);
        const bool outroExiste = (c == ',' ? ultimoPonto : ultimaVirgula) >= 0;
        if (!outroExiste && s.count(c) > 1)
            sep = -1;
    }
    QString inteira = sep >= 0 ? s.left(sep) : s;
    QString fraccao = sep >= 0 ? s.mid(sep + 1) : QString();
    // Separators left in the integer part are grouping and are dropped; one left in the fraction
    // fails the digit test below.
    inteira.remove('.');
    inteira.remove(',');
    if (inteira.isEmpty() && fraccao.isEmpty())
        return std::nullopt;
    for (QChar ch : inteira)
        if (!ch.isDigit() || ch.unicode() > '9')
            return std::nullopt;
    for (QChar ch : fraccao)
        if (!ch.isDigit() || ch.unicode() > '9')
            return std::nullopt;
    // Fourteen digits keep the result inside 63 bits: 99999999999999 × 10000 + 9999 + 1 is about
    // 1e18, well under 2^63.
    if (inteira.size() > 14)
        return std::nullopt;
    int64_t v = 0;
    for (QChar ch : inteira)
        v = v * 10 + (ch.unicode() - '0');
    int64_t f = 0;
    // Exactly four fraction digits, padded with zeros: "5" gives 5000 and "12345" gives 1234
    // before rounding.
    for (int i = 0; i < 4; ++i)
        f = f * 10 + (i < fraccao.size() ? fraccao.at(i).unicode() - '0' : 0);
    v = v * Escala + f;
    // Only the fifth decimal decides: "0.00015" gives 1 unit plus 1, so 2. The magnitude is
    // rounded before the sign is applied, so the rounding is half away from zero.
    if (fraccao.size() > 4 && fraccao.at(4).unicode() >= '5')
        v += 1;
    return fromUnidades(negativo ? -v : v);
}

std::optional<Montante> Montante::fromDecimal(double valor, int casas)
{
    if (!std::isfinite(valor) || casas < 0 || casas > 4)
        return std::nullopt;
    // One digit past the wanted ones decides; more would round twice.
    QString t = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    const int ponto = t.indexOf(QLatin1Char('.'));
    // 2.675 to two places is the text "2.675", only one decimal past casas, so it is parsed whole
    // and rounded to 2.68. "0.001449" to three places is cut to "0.0014", giving 14 units, then
    // rounded to 0.001.
    if (ponto >= 0 && t.size() - ponto - 1 > casas + 1)
        t.truncate(ponto + casas + 2);
    const auto m = parse(t);
    if (!m)
        return std::nullopt;
    return m->arredondado(casas);
}

Montante Montante::fromDouble(double valor)
{
    // fromDecimal gives none only for inf, NaN or more than fourteen integer digits; the binary
    // value then covers the last case up to 2^63 units.
    if (const auto m = fromDecimal(valor))
        return *m;
    // Past 2^63 units llround has no answer; NaN fails both tests.
    const double u = valor * double(Escala);
    if (!(u > -0x1p63 && u < 0x1p63))
        throw MontanteForaDoIntervalo();
    return fromUnidades(static_cast<int64_t>(std::llround(u)));
}

namespace {

// The magnitude of `v` rounded half away from zero to `casas` decimals, in unsigned arithmetic:
// the smallest value and rounding up next to the largest both fit there.
uint64_t magnitudeArredondada(int64_t v, int casas)
{
    // 0 - uint64_t(v) gives the magnitude of INT64_MIN as well, which negating in int64_t could
    // not.
    uint64_t a = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
    uint64_t passo = 1;
    // passo is one unit of the last decimal kept: casas 2 gives 100 units, casas 4 gives 1, which
    // rounds nothing.
    for (int i = std::clamp(casas, 0, 4); i < 4; ++i)
        passo *= 10;
    const uint64_t resto = a % passo;
    a -= resto;
    // 12345 units (1.2345) to two places leaves resto 45; 90 < 100, so the result is 12300. 12350
    // leaves resto 50 and rounds up to 12400.
    if (resto * 2 >= passo)
        a += passo;
    return a;
}

QString formatar(int64_t v, int casas, QChar decimal, QChar grupo)
{
    const uint64_t a = magnitudeArredondada(v, casas);
    const int mostradas = std::clamp(casas, 0, 4);
    // frac keeps only the shown decimals: 1.2345 to two places is a = 12300, so frac is 2300 and
    // then 23.
    uint64_t frac = a % uint64_t(Montante::Escala);
    for (int i = mostradas; i < 4; ++i)
        frac /= 10;
    QString s = QString::number(a / uint64_t(Montante::Escala));
    if (!grupo.isNull())
        for (int i = s.size() - 3; i > 0; i -= 3)
            s.insert(i, grupo);
    // rightJustified restores leading zeros, so 5 shown in two places is "05"; decimals asked past
    // four are appended as zeros.
    if (casas > 0)
        s += decimal + QString::number(frac).rightJustified(mostradas, '0')
             + QString(casas - mostradas, QLatin1Char('0'));
    // No sign when the rounded magnitude is zero, so -0.004 to two places shows "0.00".
    if (v < 0 && a != 0)
        s.prepend('-');
    return s;
}

} // namespace

Montante Montante::arredondado(int casas) const
{
    const uint64_t a = magnitudeArredondada(v_, casas);
    // A negative result may reach one past INT64_MAX, which is INT64_MIN itself; a positive one
    // may not.
    const uint64_t limite = v_ < 0 ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (a > limite)
        throw MontanteForaDoIntervalo();
    // int64_t(0 - a) turns the magnitude back into the negative value, INT64_MIN included.
    return fromUnidades(v_ < 0 ? int64_t(0 - a) : int64_t(a));
}

QString Montante::toPlainString(int casas) const
{
    return formatar(v_, casas, '.', QChar());
}

QString Montante::toDisplayString(int casas, bool agrupar) const
{
    return formatar(v_, casas, ',', agrupar ? QChar('.') : QChar());
}
