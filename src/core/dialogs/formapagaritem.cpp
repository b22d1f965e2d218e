/*
 * Builds the delete confirmation box and sends each run through the modal seam. exec packs the
 * caption and item text into a question, and dialogos::executarModal either returns a scripted
 * answer (then resets the box with reporEstado) or shows the box. Every button result passes
 * through done, where the virtual aceitaResultado can refuse it. A hide done by the program puts
 * the labels, size and owner back to neutral.
 */
#include "core/dialogs/formapagaritem.h"

#include "core/app/sounds.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormApagarItem::TFormApagarItem(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , LabelQuestion(new QLabel(this))
    , LabelItem(new QLabel(this))
    , LabelDesc(new QLabel(this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnApagar(new QPushButton(QStringLiteral("&Apagar"), this))
    , corpo_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("FormApagarItem"));
    setModal(true);
    setStyleSheet(QStringLiteral("TFormApagarItem { border: 2px solid #c00000; }"));
    QFont negrito = font();
    negrito.setBold(true);
    LabelQuestion->setFont(negrito);
    LabelDesc->setFont(negrito);
    LabelDesc->setWordWrap(true);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(LabelQuestion);
    auto *item = new QHBoxLayout;
    item->addWidget(LabelItem);
    item->addWidget(LabelDesc, 1);
    principal->addLayout(item);
    // corpo_ is an empty slot between the item row and the buttons; subclasses add widgets to it
    // through corpo().
    principal->addLayout(corpo_);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnSair);
    botoes->addWidget(btnApagar);
    principal->addLayout(botoes);

    for (QPushButton *b : {btnSair, btnApagar}) {
        b->setAutoDefault(true);
        // No button is the default, so Enter presses only the button that has focus.
        b->setDefault(false);
    }
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(btnApagar, &QPushButton::clicked, this, [this] { done(mrYes); });
    // The call is qualified so this class's reset runs explicitly; a subclass override is not
    // reached from a base constructor anyway.
    TFormApagarItem::reporEstado();
}

int TFormApagarItem::exec()
{
    modalseam::Question q;
    q.kind = objectName();
    q.caption = LabelQuestion->text();
    // Trimming keeps an empty item or description from leaving a stray space, e.g. "" and "X" give
    // "X".
    q.text = (LabelItem->text() + QLatin1Char(' ') + LabelDesc->text()).trimmed();
    return dialogos::executarModal(this, q, mrNo, [this] { reporEstado(); });
}

void TFormApagarItem::reject()
{
    done(mrNo);
}

void TFormApagarItem::done(int r)
{
    if (!aceitaResultado(r))
        return;
    QDialog::done(r);
}

void TFormApagarItem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    dialogos::centrar(this, OwnerForm ? OwnerForm.data() : dialogos::janelaPrincipal());
    BeepErro();
    // Enter alone must never delete.
    btnSair->setFocus();
}

void TFormApagarItem::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    reporEstado();
}

void TFormApagarItem::reporEstado()
{
    setProperty("tag", 0);
    LabelQuestion->setText(QStringLiteral("Deseja apagar este registo ?"));
    LabelItem->clear();
    LabelDesc->clear();
    dialogos::tamanhoNeutro(this, QSize(LarguraNeutra, height()));
    OwnerForm = nullptr;
}
