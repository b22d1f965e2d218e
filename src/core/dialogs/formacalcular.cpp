/*
 * Draws the wait popup: a bold message, a turning arc and a please-wait line in a frameless,
 * modeless tool window. TCircularProgress advances its arc by 30 degrees on each 100 ms tick, and
 * only while it is shown. TFormACalcular adds a 500 ms timer that pumps events so the arc can move
 * while the caller is busy. EsperaACalcular holds one popup for a scope: it shows the popup when
 * constructed, and Fechar or the destructor closes and deletes it.
 */
#include "core/dialogs/formacalcular.h"

#include "core/dialogs/dialogoslib.h"

#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TCircularProgress::TCircularProgress(QWidget *parent) : QWidget(parent)
{
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve ticks make a full turn: 330 + 30 wraps to 0.
        angulo_ = (angulo_ + 30) % 360;
        update();
    });
}

void TCircularProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int lado = qMin(width(), height()) - 8;
    const QRectF r((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 5));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(0x1E, 0x5A, 0xA8), 5, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree and positive counter-clockwise, so negating angulo_
    // makes the 90-degree arc travel clockwise.
    p.drawArc(r, -angulo_ * 16, 90 * 16);
}

void TCircularProgress::showEvent(QShowEvent *) { timer_.start(); }
void TCircularProgress::hideEvent(QHideEvent *) { timer_.stop(); }

TFormACalcular::TFormACalcular(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , rotuloMensagem(new QLabel(QStringLiteral("A Calcular"), this))
    , TimerSplash(new QTimer(this))
{
    setObjectName(QStringLiteral("FormACalcular"));
    setModal(false);
    setStyleSheet(QStringLiteral("TFormACalcular { border: 2px solid #1e5aa8; }"));
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    rotuloMensagem->setFont(f);
    rotuloMensagem->setAlignment(Qt::AlignCenter);
    auto *aguarde = new QLabel(QStringLiteral("... aguarde por favor ..."), this);
    aguarde->setAlignment(Qt::AlignCenter);
    auto *l = new QVBoxLayout(this);
    l->addWidget(rotuloMensagem);
    l->addWidget(new TCircularProgress(this), 1, Qt::AlignCenter);
    l->addWidget(aguarde);
    resize(LarguraNeutra, 170);

    TimerSplash->setInterval(500);
    // Lets the animation move while the caller works between its own pumps.
    connect(TimerSplash, &QTimer::timeout, this, [] { dialogos::processarMensagens(); });
}

void TFormACalcular::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    dialogos::centrar(this, nullptr);
    TimerSplash->start();
    dialogos::processarMensagens();
}

void TFormACalcular::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // Spontaneous hides come from the window system; only a hide done by the program stops the
    // timer and resets the text.
    if (e->spontaneous())
        return;
    TimerSplash->stop();
    dialogos::processarMensagens();
    rotuloMensagem->setText(QStringLiteral("A Calcular"));
    // The width goes back to LarguraNeutra, so a popup widened by a caller's largura starts narrow
    // the next time it is shown.
    dialogos::tamanhoNeutro(this, QSize(LarguraNeutra, height()));
}

EsperaACalcular::EsperaACalcular(QWidget *quem, const QString &texto, int largura)
    : janela_(new TFormACalcular(quem ? quem->window() : nullptr))
{
    if (!texto.isEmpty())
        janela_->rotuloMensagem->setText(texto);
    if (largura > 0)
        janela_->resize(largura, janela_->height());
    janela_->show();
    dialogos::processarMensagens();
}

EsperaACalcular::~EsperaACalcular()
{
    Fechar();
}

void EsperaACalcular::Fechar()
{
    if (janela_)
        janela_->close();
    // QPointer turns null once the popup is deleted, here or by its parent window, so the
    // destructor's second call to Fechar deletes nothing.
    delete janela_.data();
}
