#include "bookkeeping/journal/janelamodal.h"

#include "core/app/formutils.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"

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
    return dialogos::executarModal(this, q, semEcra_, [this] { FormClose(); });
}

void TJanelaModal::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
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
