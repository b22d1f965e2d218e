#include "app/mostradores.h"

#include "core/app/janelas.h"
#include "core/data/mostradores.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formacalcular.h"
#include "core/dialogs/formaprocessar.h"


#include <memory>

void EsperaDeActualizacao::iniciar(const QString &texto, qint64)
{
    espera_.reset();
    espera_.emplace(dono_, texto, 400);
    dialogos::pausa(DM ? DM->PausaActualizacao : 0);
}

Progresso &BarraDeProcesso::barra()
{
    if (!janela_)
        janela_ = &Janelas::De(dono_).Obter<TFormAProcessar>();
    return *janela_->Barra(job_);
}

void SubscreverMostradores(QWidget *janelaPrincipal)
{
    static std::unique_ptr<EsperaDeActualizacao> espera;
    static std::unique_ptr<BarraDeProcesso> processo, segunda;
    espera.reset(janelaPrincipal ? new EsperaDeActualizacao(janelaPrincipal) : nullptr);
    processo.reset(janelaPrincipal ? new BarraDeProcesso(janelaPrincipal, 1) : nullptr);
    segunda.reset(janelaPrincipal ? new BarraDeProcesso(janelaPrincipal, 2) : nullptr);
    MostradoresDados.espera = espera.get();
    MostradoresDados.processo = processo.get();
    MostradoresDados.segundaBarra = segunda.get();
}
