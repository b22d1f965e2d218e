#pragma once
// Map-line evaluation on the data module's general charts: the current year through
// DM->tbSelPlaGer, the previous year through DM->tbNovoPlaGer (opened first by
// OpenAnoAnterior). Both cursors are left where the evaluation left them. A wrong mode is told
// through `avisos` as an error and counts nothing.
#include "core/app/avisos.h"
#include "platform/sys/montante.h"

#include <QString>

Montante GetValores(const QString &tipo, int primeiro, int ultimo, const QString &l1, const QString &l2,
                    const QString &l3, const QString &l4, Avisos &avisos = AvisosDoPrograma());
// Mode "R" netting from the account the cursor is on, over the periods of the last GetValores.
Montante ApuraRelativo(const QString &prefixo, const QString &tipo, Avisos &avisos = AvisosDoPrograma());

Montante GetValoresAnoAnterior(const QString &tipo, int primeiro, int ultimo, const QString &l1, const QString &l2,
                               const QString &l3, const QString &l4, Avisos &avisos = AvisosDoPrograma());
Montante ApuraRelativoAnoAnterior(const QString &prefixo, const QString &tipo, Avisos &avisos = AvisosDoPrograma());
