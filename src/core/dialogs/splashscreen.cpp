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
    , RzPanelSplash(new QFrame(this))
    , RzLabelPrograma(new QLabel(RzPanelSplash))
    , RzLabelACarregar(new QLabel(QStringLiteral("Programa a carregar ..."), RzPanelSplash))
    , Timer(new QTimer(this))
    , KTopSplash(nullptr)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowTitle(QStringLiteral("Programa a carregar ..."));
    setMinimumWidth(300);
    RzPanelSplash->setFrameShape(QFrame::Box);
    RzPanelSplash->setStyleSheet(QStringLiteral("QFrame { background: #1e5aa8; color: white; }"));
    QFont titulo = font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.6);
    RzLabelPrograma->setFont(titulo);
    RzLabelPrograma->setAlignment(Qt::AlignCenter);
    RzLabelPrograma->setWordWrap(true);
    RzLabelACarregar->setAlignment(Qt::AlignCenter);
    auto *separador = new QFrame(RzPanelSplash);
    separador->setFrameShape(QFrame::HLine);

    auto *p = new QVBoxLayout(RzPanelSplash);
    p->addStretch(1);
    p->addWidget(RzLabelPrograma);
    p->addWidget(separador);
    p->addWidget(RzLabelACarregar);
    p->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(RzPanelSplash);
    resize(Largura, 180);

    RzPanelSplash->installEventFilter(this);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] {
        Timer->stop();
        close();
    });
    KTopSplash = new TKTop(this);
}

void TSplashScreen::showEvent(QShowEvent *e)
{
    resize(qMax(300, Largura), height());
    RzLabelPrograma->setText(NomePrograma);
    QDialog::showEvent(e);
    dialogos::centrar(this, nullptr);
    Timer->start(10000);
}

void TSplashScreen::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    Timer->stop();
}

bool TSplashScreen::eventFilter(QObject *o, QEvent *e)
{
    if (o == RzPanelSplash && e->type() == QEvent::MouseButtonRelease) {
        close();
        dialogos::processarMensagens();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
