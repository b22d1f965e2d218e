/*
 * Runs the two-bar progress window. The caller, or a TBarraAProcessar through iniciar, posicionar
 * and terminar, fills the Job fields. showEvent turns those fields into a one- or two-bar layout
 * with ranges and update steps. SetProgresso repaints only on multiples of the step. A hide done
 * by the program beeps, waits Pausa milliseconds and resets the fields with repor. Bar 1 opens and
 * closes the window, bar 2 only feeds the second bar, and job2Anunciado_ lets bar 2 be announced
 * before bar 1 opens the window.
 */
#include "core/dialogs/formaprocessar.h"

#include "core/app/sounds.h"
#include "core/dialogs/dialogoslib.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFormAProcessar::TFormAProcessar(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , LabelTitulo(new QLabel(this))
    , LabelAguarde(new QLabel(this))
    , Grupo(new QGroupBox(this))
    , rotuloTarefa(new QLabel(Grupo))
    , rotuloSubtarefa(new QLabel(Grupo))
    , barraTarefa(new QProgressBar(Grupo))
    , barraSubtarefa(new QProgressBar(Grupo))
{
    setObjectName(QStringLiteral("FormAProcessar"));
    setStyleSheet(QStringLiteral("TFormAProcessar { border: 2px solid #1e5aa8; }"));
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    LabelTitulo->setFont(f);
    LabelTitulo->setAlignment(Qt::AlignCenter);
    LabelAguarde->setAlignment(Qt::AlignCenter);

    auto *g = new QVBoxLayout(Grupo);
    g->setContentsMargins(8, 4, 8, 4);
    g->addWidget(rotuloTarefa);
    g->addWidget(barraTarefa);
    g->addWidget(rotuloSubtarefa);
    g->addWidget(barraSubtarefa);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LabelTitulo);
    l->addWidget(LabelAguarde);
    l->addWidget(Grupo, 1);
    setFixedWidth(340);
    repor();
}

bool TFormAProcessar::SetProgresso(int valor, int job)
{
    // Any job other than 2 is treated as job 1.
    const int passo = job == 2 ? Job2Passo : Job1Passo;
    // A step of 0 or less skips all drawing. With a step of 5, the values 0, 5 and 10 are drawn
    // and 3 is skipped. The return value is true in every case.
    if (passo <= 0 || valor % passo != 0)
        return true;
    QProgressBar *barra = job == 2 ? barraSubtarefa : barraTarefa;
    barra->setValue(valor);
    barra->repaint();
    // Events are pumped only for steps above 10, which passoProgresso gives for maxima of 1100 or
    // more.
    if (passo > 10)
        dialogos::processarMensagens();
    return true;
}

void TBarraAProcessar::iniciar(const QString &texto, qint64 maximo)
{
    // escala_ maps posicionar's qint64 positions onto bar values, and its int maximum sets the bar
    // range.
    escala_ = EscalaBarra(maximo);
    const int max = escala_.maximo();
    TFormAProcessar &j = *janela_;
    if (job_ == 2) {
        if (!texto.isEmpty())
            j.Job2Texto = texto;
        j.Job2Max = max;
        // Before the window is shown, bar 2's text and maximum are only stored and flagged, and
        // showEvent picks them up when bar 1 opens the window.
        if (!j.isVisible())
            j.job2Anunciado_ = true;
        if (j.isVisible()) {
            j.rotuloSubtarefa->setText(j.Job2Texto);
            j.barraSubtarefa->setRange(0, max);
            j.Job2Passo = dialogos::passoProgresso(max);
        }
        return;
    }
    j.Job1Max = max;
    if (j.isVisible()) {
        j.barraTarefa->setRange(0, max);
        j.Job1Passo = dialogos::passoProgresso(max);
        return;
    }
    j.Job1Texto = texto;
    // A text left by an earlier window is no second job of this one; one announced for it is.
    if (!j.job2Anunciado_)
        j.Job2Texto.clear();
    j.job2Anunciado_ = false;
    j.show();
    dialogos::processarMensagens();
}

void TBarraAProcessar::posicionar(qint64 posicao)
{
    janela_->SetProgresso(escala_.valor(posicao), job_);
}

void TBarraAProcessar::terminar()
{
    TFormAProcessar &j = *janela_;
    if (job_ == 2) {
        j.barraSubtarefa->setValue(j.Job2Max);
        return;
    }
    j.barraTarefa->setValue(j.Job1Max);
    j.close();
}

void TFormAProcessar::showEvent(QShowEvent *e)
{
    // The second bar appears only when Job2Texto is not empty: the window is 180 px tall with it
    // and 140 px without it.
    const bool doisJobs = !Job2Texto.isEmpty();
    Grupo->setFixedHeight(doisJobs ? 100 : 60);
    setFixedHeight(doisJobs ? 180 : 140);
    rotuloSubtarefa->setVisible(doisJobs);
    barraSubtarefa->setVisible(doisJobs);
    barraTarefa->setRange(0, Job1Max);
    barraSubtarefa->setRange(0, Job2Max);
    barraTarefa->setValue(0);
    barraSubtarefa->setValue(0);
    rotuloTarefa->setText(Job1Texto);
    rotuloSubtarefa->setText(Job2Texto);
    Job1Passo = dialogos::passoProgresso(Job1Max);
    Job2Passo = dialogos::passoProgresso(Job2Max);
    QDialog::showEvent(e);
    dialogos::centrar(this, dialogos::janelaPrincipal());
    repaint();
    dialogos::processarMensagens();
}

void TFormAProcessar::closeEvent(QCloseEvent *e)
{
    // QDialog would turn the close into reject(), which this window ignores.
    e->accept();
}

void TFormAProcessar::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    BeepAviso();
    dialogos::pausa(Pausa);
    dialogos::processarMensagens();
    repor();
}

void TFormAProcessar::repor()
{
    Job1Texto.clear();
    Job2Texto.clear();
    Job1Max = 100;
    Job2Max = 100;
    Pausa = 1000;
    Job1Passo = 1;
    Job2Passo = 1;
    LabelTitulo->setText(QStringLiteral("A Processar"));
    LabelAguarde->setText(QStringLiteral("... aguarde por favor ..."));
}
