/*
 * Shows a frameless start-up dialog: a framed coloured panel with a bold, centred title above a
 * separator and a loading line. The constructor lays out the widgets, arms a single-shot timer
 * whose timeout closes the dialog, and filters the panel's events. Each show applies the caller's
 * Largura and NomePrograma, centres the dialog and restarts the countdown. Hiding stops the
 * countdown, and a mouse release on the panel closes the dialog at once.
 */
#include "core/dialogs/splashscreen.h"

#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/ktop.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TSplashScreen::TSplashScreen(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , painel(new QFrame(this))
    , rotuloPrograma(new QLabel(painel))
    , rotuloACarregar(new QLabel(QStringLiteral("Programa a carregar ..."), painel))
    , Timer(new QTimer(this))
    , KTopSplash(nullptr)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowTitle(QStringLiteral("Programa a carregar ..."));
    setMinimumWidth(300);
    // Coloured by its palette: a style sheet of its own would cost the start-up a style of its own.
    painel->setFrameShape(QFrame::Box);
    painel->setAutoFillBackground(true);
    QPalette cores = painel->palette();
    cores.setColor(QPalette::Window, QColor(0x1E, 0x5A, 0xA8));
    cores.setColor(QPalette::WindowText, Qt::white);
    painel->setPalette(cores);
    QFont titulo = font();
    titulo.setBold(true);
    // The title is 1.6 times the dialog's own font size; for example, a 9-point font gives 14.4
    // points.
    titulo.setPointSizeF(titulo.pointSizeF() * 1.6);
    rotuloPrograma->setFont(titulo);
    rotuloPrograma->setAlignment(Qt::AlignCenter);
    rotuloPrograma->setWordWrap(true);
    rotuloACarregar->setAlignment(Qt::AlignCenter);
    auto *separador = new QFrame(painel);
    separador->setFrameShape(QFrame::HLine);

    auto *p = new QVBoxLayout(painel);
    p->addStretch(1);
    p->addWidget(rotuloPrograma);
    p->addWidget(separador);
    p->addWidget(rotuloACarregar);
    p->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(painel);
    // This uses Largura's value at construction (400 by default); showEvent sizes the dialog again
    // with whatever the caller set afterwards.
    resize(Largura, 180);

    painel->installEventFilter(this);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] {
        Timer->stop();
        close();
    });
    KTopSplash = new TKTop(this);
}

void TSplashScreen::showEvent(QShowEvent *e)
{
    // Largura may have changed since construction, so it is applied here, and the width is never
    // below 300.
    resize(qMax(300, Largura), height());
    rotuloPrograma->setText(NomePrograma);
    QDialog::showEvent(e);
    dialogos::centrar(this, nullptr);
    // The countdown restarts on every show, so a splash that is shown again gets a full ten
    // seconds.
    Timer->start(10000);
}

void TSplashScreen::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // Stopping here keeps a timeout from closing the dialog again after it was hidden by other
    // means.
    Timer->stop();
}

bool TSplashScreen::eventFilter(QObject *o, QEvent *e)
{
    if (o == painel && e->type() == QEvent::MouseButtonRelease) {
        close();
        dialogos::processarMensagens();
        // Returning true consumes the release, so the panel never handles it.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
