#include "platform/sys/montante.h"

#include <QLocale>

#include <cmath>

std::optional<Montante> Montante::parse(const QString &texto)
{
    QString s = texto.trimmed();
    s.remove(QChar(' '));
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
    int sep = std::max(ultimaVirgula, ultimoPonto);
    if (sep >= 0) {
        const QChar c = s.at(sep);
        const bool outroExiste = (c == ',' ? ultimoPonto : ultimaVirgula) >= 0;
        if (!outroExiste && s.count(c) > 1)
            sep = -1;
    }
    QString inteira = sep >= 0 ? s.left(sep) : s;
    QString fraccao = sep >= 0 ? s.mid(sep + 1) : QString();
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
    if (inteira.size() > 14)
        return std::nullopt;
    int64_t v = 0;
    for (QChar ch : inteira)
        v = v * 10 + (ch.unicode() - '0');
    int64_t f = 0;
    for (int i = 0; i < 4; ++i)
        f = f * 10 + (i < fraccao.size() ? fraccao.at(i).unicode() - '0' : 0);
    v = v * Escala + f;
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
    if (ponto >= 0 && t.size() - ponto - 1 > casas + 1)
        t.truncate(ponto + casas + 2);
    const auto m = parse(t);
    if (!m)
        return std::nullopt;
    return m->arredondado(casas);
}

Montante Montante::fromDouble(double valor)
{
    if (const auto m = fromDecimal(valor))
        return *m;
    return fromUnidades(static_cast<int64_t>(std::llround(valor * double(Escala))));
}

Montante Montante::arredondado(int casas) const
{
    if (casas >= 4)
        return *this;
    if (casas < 0)
        casas = 0;
    int64_t passo = 1;
    for (int i = casas; i < 4; ++i)
        passo *= 10;
    const int64_t a = v_ < 0 ? -v_ : v_;
    int64_t r = (a / passo) * passo;
    if ((a % passo) * 2 >= passo)
        r += passo;
    return fromUnidades(v_ < 0 ? -r : r);
}

static QString formatar(int64_t v, int casas, QChar decimal, QChar grupo)
{
    const Montante m = Montante::fromUnidades(v).arredondado(casas);
    int64_t a = m.unidades() < 0 ? -m.unidades() : m.unidades();
    const int64_t inteira = a / Montante::Escala;
    int64_t frac = a % Montante::Escala;
    for (int i = casas; i < 4; ++i)
        frac /= 10;
    QString s = QString::number(inteira);
    if (!grupo.isNull())
        for (int i = s.size() - 3; i > 0; i -= 3)
            s.insert(i, grupo);
    if (casas > 0)
        s += decimal + QString::number(frac).rightJustified(casas, '0');
    if (m.unidades() < 0)
        s.prepend('-');
    return s;
}

QString Montante::toPlainString(int casas) const
{
    return formatar(v_, casas, '.', QChar());
}

QString Montante::toDisplayString(int casas, bool agrupar) const
{
    return formatar(v_, casas, ',', agrupar ? QChar('.') : QChar());
}
