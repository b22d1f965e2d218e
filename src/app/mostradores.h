#pragma once
// The data module's long operations in the main window's windows: subscribed as the main window
// is made, forgotten as it goes. Each window is made at the first operation that shows it.
#include "core/dialogs/formacalcular.h"
#include "platform/sys/progresso.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class TFormAProcessar;

// The wait popup as the wait of a file upgrade: the text on a wider popup, held up for the data
// module's PausaActualizacao before the upgrade starts, closed when it ends.
class EsperaDeActualizacao : public Progresso {
public:
    explicit EsperaDeActualizacao(QWidget *dono) : dono_(dono) {}
    void iniciar(const QString &texto, qint64 maximo) override;
    void posicionar(qint64) override {}
    void terminar() override { espera_.reset(); }

private:
    QPointer<QWidget> dono_;
    std::optional<EsperaACalcular> espera_;  // while the upgrade runs
};

// One bar of the main window's progress window, made at the first job.
class BarraDeProcesso : public Progresso {
public:
    BarraDeProcesso(QWidget *dono, int job) : dono_(dono), job_(job) {}
    void iniciar(const QString &texto, qint64 maximo) override { barra().iniciar(texto, maximo); }
    void posicionar(qint64 posicao) override { barra().posicionar(posicao); }
    void terminar() override { barra().terminar(); }

private:
    Progresso &barra();
    QPointer<QWidget> dono_;
    QPointer<TFormAProcessar> janela_;  // found at the first use: a step is called per row
    int job_;
};

// Subscribes the windows of `janelaPrincipal` to MostradoresDados; null empties every place.
void SubscreverMostradores(QWidget *janelaPrincipal);
