/*
 * Builds settings keys as the settings files spell them, padding keys that contain " - " or begin
 * with "Compras" with dots.
 */
#include "interchange/imports/chaves_ini.h"

#include "core/app/orvaneini.h"

namespace importacao {

QString ChaveIni(const QString &palavras)
{
    if (palavras.contains(QLatin1String(" - ")) || palavras.startsWith(QLatin1String("Compras")))
        return (palavras + QLatin1Char(' ')).leftJustified(OrvaneIni::KeyWidth, QLatin1Char('.'));
    return palavras;
}

} // namespace importacao
