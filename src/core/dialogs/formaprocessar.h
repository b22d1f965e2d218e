#pragma once
// The two-bar progress window of long operations. The caller sets the fields, shows it, moves the
// bars with SetProgresso and closes it; closing beeps, pauses and puts the fields back. Code that
// draws nothing reaches it through Barra(1) and Barra(2).
#include "core/dialogs/barraprogresso.h"
#include "platform/sys/progresso.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class TFormAProcessar;

// One bar of the window as a Progresso. Bar 1 is a job of its own: iniciar shows the window with
// the text and the steps, terminar fills the bar and closes the window. Bar 2 moves inside a job
// already shown: iniciar gives it its text and steps, terminar fills it.
class TBarraAProcessar : public Progresso {
public:
    TBarraAProcessar(TFormAProcessar *janela, int job) : janela_(janela), job_(job) {}
    void iniciar(const QString &texto, qint64 maximo) override;
    void posicionar(qint64 posicao) override;
    void terminar() override;

private:
    TFormAProcessar *janela_;
    int job_;
    EscalaBarra escala_;
};

class TFormAProcessar : public QDialog {
    Q_OBJECT
public:
    explicit TFormAProcessar(QWidget *parent = nullptr);

    QString Job1Texto;
    QString Job2Texto;          // empty: a single-job window
    int Job1Max = 100;
    int Job2Max = 100;
    int Pausa = 1000;           // milliseconds waited when the window closes
    int Job1Passo = 1;
    int Job2Passo = 1;

    QLabel *LabelTitulo;
    QLabel *LabelAguarde;
    QGroupBox *Grupo;
    QLabel *rotuloTarefa;
    QLabel *rotuloSubtarefa;
    QProgressBar *barraTarefa;
    QProgressBar *barraSubtarefa;

    // Moves bar `job` (1 or 2) to `valor` when it is a multiple of that job's step.
    bool SetProgresso(int valor, int job);
    // Bar `job` (1 or 2) as a Progresso.
    Progresso *Barra(int job) { return job == 2 ? &barra2_ : &barra1_; }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void reject() override {}  // no Escape: the caller closes it
    void closeEvent(QCloseEvent *e) override;

private:
    friend class TBarraAProcessar;
    void repor();
    // Job 2 announced through its bar before job 1 opened the window: job 1 keeps its text.
    bool job2Anunciado_ = false;
    TBarraAProcessar barra1_{this, 1};
    TBarraAProcessar barra2_{this, 2};
};
