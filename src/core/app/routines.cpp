#include "core/app/routines.h"

#include "platform/sys/codepage.h"

#include <QDateTime>
#include <QSysInfo>

#include <algorithm>

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

bool CheckNIF(const QString &nif, const QString &country)
{
    if (country.trimmed().toUpper() != QLatin1String("PT"))
        return true;
    QString n = nif.toUpper();
    n.remove(QStringLiteral("PT"));
    n.remove(QChar('.'));
    n.remove(QChar(' '));
    if (n.size() != 9 || !IsAllDigits(n))
        return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += (n.at(i).unicode() - '0') * (9 - i);
    const int r = sum % 11;
    const int check = r < 2 ? 0 : 11 - r;
    return n.at(8).unicode() - '0' == check;
}

Montante Arredondar(int codigoDecimais, Montante valor)
{
    const int casas = codigoDecimais >= 1 && codigoDecimais <= 4 ? codigoDecimais : 0;
    return valor.arredondado(casas);
}

int StrDigitsToInt(const QString &text)
{
    int v = 0;
    int taken = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            continue;
        v = v * 10 + (c.unicode() - '0');
        if (++taken == 9)
            break;
    }
    return taken ? v : 999999990;
}

QByteArray AnsiToCP860(const QString &text)
{
    static const QString from = QStringLiteral("çàèìòùáéíóúâêôãõñÇÀÈÌÒÙÁÉÍÓÚÂÊÔÃÕÑ½¼ºª");
    static const unsigned char to[] = {
        0x87, 0x85, 0x8A, 0x8D, 0x95, 0x97, 0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0x83, 0x88, 0x93, 0x84, 0x94, 0xA4,
        0x80, 0x91, 0x92, 0x98, 0xA9, 0x9D, 0x86, 0x90, 0x8B, 0x9F, 0x96, 0x8F, 0x89, 0x8C, 0x8E, 0x99, 0xA5,
        0xAB, 0xAC, 0xA7, 0xA6,
    };
    static_assert(sizeof to == 38);
    QByteArray out;
    out.reserve(text.size());
    QString rest;
    auto flush = [&] {
        if (!rest.isEmpty())
            out += codepage::encode(rest, "CP860", true, '?');
        rest.clear();
    };
    for (QChar c : text) {
        const int i = from.indexOf(c);
        if (i >= 0) {
            flush();
            out += char(to[i]);
        } else if (c == QChar(0x20AC)) {
            flush();
            out += char(0xEE);
        } else if (c == QChar(0x00A9)) {
            flush();
            out += char(0xB8);
        } else {
            rest += c;
        }
    }
    flush();
    return out;
}

bool IsBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), isBlankOrControl);
}

QString RepeatStr(const QString &text, int count)
{
    return count > 0 ? text.repeated(count) : QString();
}

QString RTrim(const QString &text)
{
    int n = int(text.size());
    while (n > 0 && isBlankOrControl(text.at(n - 1)))
        --n;
    return text.left(n);
}

QString AllTrim(const QString &text)
{
    int a = 0;
    while (a < text.size() && isBlankOrControl(text.at(a)))
        ++a;
    return RTrim(text.mid(a));
}

QString Spaces(int count)
{
    return count > 0 ? QString(count, QChar(' ')) : QString();
}

QString PadRight(const QString &text, int width, QChar fill)
{
    return text.size() >= width ? text : text + QString(width - text.size(), fill);
}

int GetAno(const QDate &data)
{
    return data.year();
}

int DiasNoMes(int ano, int mes)
{
    return QDate(ano, mes, 1).daysInMonth();
}

bool IsAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

QString UpperAlphaNum(const QString &text)
{
    QString out;
    for (QChar c : text.toUpper())
        if ((c.unicode() >= '0' && c.unicode() <= '9') || (c.unicode() >= 'A' && c.unicode() <= 'Z'))
            out += c;
    return out;
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString GetComputerNameText()
{
    const QString n = QSysInfo::machineHostName();
    return n.isEmpty() ? QStringLiteral("Desconhecido") : n;
}

QString GetDateTimeISO()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

