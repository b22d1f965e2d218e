/*
 * Gives the journal's modal windows one common path. exec builds the seam's Question from the
 * object name, the title and then descrever, and hands it to dialogos::executarModal with the
 * no-screen answer and a FormClose hook. It hands the keyboard back afterwards. showEvent centres
 * the window and calls FormShow, and done calls FormClose however the window closes.
 */
#include "bookkeeping/journal/janelamodal.h"

#include "core/app/formutils.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"

#include <QApplication>
#include <QPointer>
#include <QShowEvent>

TJanelaModal::TJanelaModal(QWidget *parent, int semEcra)
    : QDialog(parent)
    , semEcra_(semEcra)
{
    setModal(true);
}

int TJanelaModal::exec()
{
    modalseam::Question q;
    q.kind = objectName();
    q.caption = windowTitle();
    descrever(q);
    // Where the keyboard was before: with no window manager to hand it back, the window this
    // one covered would be left without it.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    // Only showEvent sets this, so focus is handed back only when this run really showed the
    // window, not after an answer given without a screen.
    mostrada_ = false;
    const int r = dialogos::executarModal(this, q, semEcra_, [this] { FormClose(); });
    if (mostrada_)
        DevolverFoco(foco);
    return r;
}

void DevolverFoco(QWidget *campo)
{
    if (!campo || !campo->isVisible())
        return;
    if (!campo->isActiveWindow())
        campo->activateWindow();
    campo->setFocus(Qt::ActiveWindowFocusReason);
}

void TJanelaModal::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    mostrada_ = true;
    if (QWidget *dono = dialogos::janelaPrincipal())
        CentreForm(this, dono, true, 0);
    FormShow();
}

void TJanelaModal::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TJanelaModal::reject()
{
    done(mrCancel);
}
