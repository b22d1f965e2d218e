/*
 * Helpers the dialogs share: finding the main window, centring a window, holding a reused window
 * at a set size while hidden, running a dialog modally or taking its answer from modalseam,
 * letting events through without user input, and sizing progress steps.
 */
#include "core/dialogs/dialogoslib.h"

#include "core/app/formutils.h"
#include "platform/sys/modalseam.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QMainWindow>
#include <QScreen>
#include <QThread>

namespace dialogos {

QWidget *janelaPrincipal()
{
    // Search order: the first top-level TForm1 wins at once, then the first visible QMainWindow,
    // then the first QMainWindow seen whether visible or not, else null.
    QWidget *primeira = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("TForm1"))
            return w;
        if (qobject_cast<QMainWindow *>(w)) {
            if (w->isVisible())
                return w;
            if (!primeira)
                primeira = w;
        }
    }
    return primeira;
}

void centrar(QWidget *janela, QWidget *dono)
{
    // A visible owner centres through CentreForm; otherwise the primary screen's available area is
    // used, and with no screen nothing moves.
    if (dono && dono->isVisible()) {
        CentreForm(janela, dono, true, 0);
        return;
    }
    QScreen *ecra = QGuiApplication::primaryScreen();
    const QRect area = ecra ? ecra->availableGeometry() : QRect();
    if (area.isEmpty())
        return;
    // Frame size, so the title bar counts: a 400x300 frame in a 1920x1040 area at 0,0 lands at
    // 760,370.
    const QSize tamanho = janela->frameGeometry().size();
    janela->move(area.x() + (area.width() - tamanho.width()) / 2,
                 area.y() + (area.height() - tamanho.height()) / 2);
}

namespace {

class GuardaTamanho : public QObject {
public:
    explicit GuardaTamanho(QWidget *w) : QObject(w)
    {
        setObjectName(QStringLiteral("calvGuardaTamanho"));
        w->installEventFilter(this);
    }
    QSize tamanho;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only a spontaneous resize while hidden is undone, back to the stored size; the program's
        // own resizes, and any while shown, pass. The event is never consumed.
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::Resize && e->spontaneous() && !w->isVisible() && w->size() != tamanho)
            w->resize(tamanho);
        return false;
    }
};

} // namespace

void tamanhoNeutro(QWidget *janela, QSize tamanho)
{
    // Texts of the last use must not hold the window wide through the layout's minimum.
    if (QLayout *l = janela->layout())
        l->activate();
    // One guard per window, found by object name among direct children, so repeated calls only
    // update the stored size.
    auto *guarda = static_cast<GuardaTamanho *>(
        janela->findChild<QObject *>(QStringLiteral("calvGuardaTamanho"), Qt::FindDirectChildrenOnly));
    if (!guarda)
        guarda = new GuardaTamanho(janela);
    guarda->tamanho = tamanho;
    janela->resize(tamanho);
}

int executarModal(QDialog *dialogo, const modalseam::Question &q, int naoConfirma, const std::function<void()> &repor)
{
    // When modalseam supplies an answer the dialog is never shown: its result is set, repor runs,
    // and that value is returned. Otherwise exec runs and its result is reported back to
    // modalseam.
    if (std::optional<QVariant> a = modalseam::ask(q, naoConfirma)) {
        dialogo->setResult(a->toInt());
        if (repor)
            repor();
        return a->toInt();
    }
    const int r = dialogo->QDialog::exec();
    modalseam::answered(q, r);
    return r;
}

int executarModal(QDialog *dialogo, const QString &tipo, const QString &titulo, const QString &texto, int naoConfirma)
{
    return executarModal(dialogo, modalseam::Question{tipo, titulo, texto, {}}, naoConfirma, {});
}

void processarMensagens()
{
    // User input stays queued, so a click cannot start another action while work is running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void pausa(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer relogio;
    relogio.start();
    // Each round handles events for up to 20 ms and sleeps 10 ms, so the wait can run somewhat
    // past ms.
    while (relogio.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

int passoProgresso(int total)
{
    // At least 1: a total of 250 gives 2, while 50, 0 or a negative total gives 1.
    const int passo = total / 100;
    return passo < 1 ? 1 : passo;
}

} // namespace dialogos
