/*
 * Builds the about box and shows it modally through the modal seam. The constructor only lays out
 * three labels and a close button. The product texts are filled in showEvent, and only when AppID
 * is set, so a box shown while AppID is null keeps empty labels. MostrarAcercaDe asks the seam
 * first and runs exec only when the seam gives no answer, then reports the real result back with
 * answered.
 */
#include "core/dialogs/formabout.h"

#include "core/app/tid.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , LabelFullName(new QLabel(this))
    , LabelVersion(new QLabel(this))
    , LabelVerDate(new QLabel(this))
    , btnFechar(new QPushButton(QStringLiteral("&Fechar"), this))
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("Acerca ..."));
    QFont titulo = font();
    titulo.setBold(true);
    // The title font is 1.4 times the dialog's size, e.g. 10 pt gives 14 pt.
    titulo.setPointSizeF(titulo.pointSizeF() * 1.4);
    LabelFullName->setFont(titulo);
    LabelFullName->setWordWrap(true);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LabelFullName);
    l->addWidget(LabelVersion);
    l->addWidget(LabelVerDate);
    l->addStretch(1);
    l->addWidget(btnFechar, 0, Qt::AlignRight);
    connect(btnFechar, &QPushButton::clicked, this, &TFormAbout::CloseAboutBox);
    resize(380, 200);
}

void TFormAbout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Without a parent the box centres over the main window, or on the screen while no main window
    // exists.
    dialogos::centrar(this, parentWidget() ? parentWidget() : dialogos::janelaPrincipal());
    if (AppID) {
        setWindowTitle(QStringLiteral(" Acerca do ") + AppID->ProductName + QStringLiteral(" . . ."));
        LabelFullName->setText(AppID->ProductTitle);
        LabelVersion->setText(QStringLiteral("Versão ") + AppID->Version);
        LabelVerDate->setText(AppID->BuildDateText);
    }
}

void MostrarAcercaDe(QWidget *janelaPrincipal)
{
    TFormAbout about(janelaPrincipal);
    modalseam::Question q;
    q.kind = about.objectName();
    // When ask returns true the box is never shown and nothing is reported back.
    if (modalseam::ask(q, mrOk))
        return;
    modalseam::answered(q, about.exec());
}
