#include "app/mostradores.h"

#include "core/data/mostradores.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formacalcular.h"
#include "core/dialogs/formaprocessar.h"

#include <QLabel>

void EsperaDeActualizacao::iniciar(const QString &texto, qint64)
{
    if (FormACalcular) {
        FormACalcular->rotuloMensagem->setText(texto);
        FormACalcular->resize(400, FormACalcular->height());
        FormACalcular->show();
    }
    dialogos::processarMensagens();
    dialogos::pausa(DM ? DM->PausaActualizacao : 0);
}

void EsperaDeActualizacao::terminar()
{
    if (FormACalcular && FormACalcular->isVisible())
        FormACalcular->close();
}

void SubscreverMostradores()
{
    static EsperaDeActualizacao espera;
    MostradoresDados.espera = FormACalcular ? &espera : nullptr;
    MostradoresDados.processo = FormAProcessar ? FormAProcessar->Barra(1) : nullptr;
    MostradoresDados.segundaBarra = FormAProcessar ? FormAProcessar->Barra(2) : nullptr;
}
