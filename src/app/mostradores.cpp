#include "app/mostradores.h"

#include "core/app/janelas.h"
#include "core/data/mostradores.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formacalcular.h"
#include "core/dialogs/formaprocessar.h"

#include <QLabel>

#include <memory>

EsperaDeActualizacao::~EsperaDeActualizacao()
{
    delete janela_.data();
}

void EsperaDeActualizacao::iniciar(const QString &texto, qint64)
{
    delete janela_.data();
    janela_ = new TFormACalcular(dono_);
    janela_->rotuloMensagem->setText(texto);
    janela_->resize(400, janela_->height());
    janela_->show();
    dialogos::processarMensagens();
    dialogos::pausa(DM ? DM->PausaActualizacao : 0);
}

void EsperaDeActualizacao::terminar()
{
    delete janela_.data();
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
