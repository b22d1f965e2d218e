#pragma once
// The data module's long operations in the program's shared windows. The creation table
// subscribes these as it makes the windows and forgets them as it frees them.
#include "platform/sys/progresso.h"

// FormACalcular as the wait of a file upgrade: the text on a wider popup, held up for the data
// module's PausaActualizacao before the upgrade starts, closed when it ends.
class EsperaDeActualizacao : public Progresso {
public:
    void iniciar(const QString &texto, qint64 maximo) override;
    void posicionar(qint64) override {}
    void terminar() override;
};

// Subscribes the shared windows that exist to MostradoresDados; an absent one leaves its place empty.
void SubscreverMostradores();
