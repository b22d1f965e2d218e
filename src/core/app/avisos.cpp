/*
 * Two checks that report through an Avisos: one for a Portuguese taxpayer number, which the user
 * may choose to keep, and one for a file that must exist.
 */
#include "core/app/avisos.h"

#include "core/app/routines.h"

#include <QFileInfo>

bool ManterContribuinte(const QString &nif, const QString &country, Avisos &avisos)
{
    // An empty country counts as PT; for example " pt " becomes "PT".
    const QString pais = country.trimmed().isEmpty() ? QStringLiteral("PT") : country.trimmed().toUpper();
    // No question is asked when the number is empty, the country is not PT, or CheckNIF accepts
    // it; otherwise the result is the user's answer on keeping it.
    if (nif.trimmed().isEmpty() || pais != QLatin1String("PT") || CheckNIF(nif.trimmed(), pais))
        return true;
    return avisos.Confirmar({Aviso::Atencao,
                             QStringLiteral("Esse Número de Contribuinte é inválido para Portugal.\r\n\r\n"
                                            "* * * * *      Deseja manter este número ?      * * * * *"),
                             QStringLiteral("Contribuinte inválido")},
                            true);
}

bool CheckFileExists(const QString &path, Avisos &avisos)
{
    // Only a regular file passes; a directory at the path fails as well, and the warning names
    // only the last part of the path.
    if (QFileInfo(path).isFile())
        return true;
    avisos.Avisar({Aviso::Atencao, QStringLiteral("O ficheiro \"%1\" não foi encontrado").arg(QFileInfo(path).fileName())});
    return false;
}
