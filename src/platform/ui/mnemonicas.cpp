#include "platform/ui/mnemonicas.h"

namespace mnemonicas {

QString Sem(QString texto)
{
    texto.replace(QStringLiteral("&&"), QChar(0x1));
    texto.remove(QLatin1Char('&'));
    texto.replace(QChar(0x1), QLatin1Char('&'));
    return texto;
}

QChar Letra(const QString &texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto.at(i) != QLatin1Char('&'))
            continue;
        if (texto.at(i + 1) != QLatin1Char('&'))
            return texto.at(i + 1).toUpper();
        ++i;
    }
    return {};
}

} // namespace mnemonicas
