/*
 * Builds the important-warning box and runs it through the modal seam. THtmlMemo keeps the lines
 * and shows them joined in a rich-text label that is placed by hand. disporBotoes places the
 * labels and buttons at fixed positions computed from the current size, and resizeEvent reruns
 * both the memo and button placement. PedeConfirmacao chooses between the single acknowledge
 * button and the Abortar/Confirmar pair; it decides this on show, for Escape and for the
 * unattended answer. A hide done by the program, or a scripted answer, resets the texts, size and
 * flag with repor.
 */
#include "core/dialogs/formavisored.h"

#include "core/app/sounds.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

void THtmlMemo::add(const QString &linha)
{
    linhas_ << linha;
    // Lines are joined with a newline, which rich text renders as whitespace, so line breaks must
    // be written as <br> in the lines themselves.
    label_->setText(linhas_.join(QLatin1Char('\n')));
}

void THtmlMemo::clear()
{
    linhas_.clear();
    label_->clear();
}

int THtmlMemo::top() const { return label_->y(); }

void THtmlMemo::setTop(int top)
{
    QWidget *pai = label_->parentWidget();
    // The label fills the parent's width less 10 px margins on each side and stops 50 px above the
    // bottom, never less than 10 px tall. In a 300×300 box at top 50 that gives 280×200.
    label_->setGeometry(10, top, pai->width() - 20, qMax(10, pai->height() - top - 50));
}

TFormAvisoRed::TFormAvisoRed(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , rotuloAlerta(new QLabel(this))
    , rotuloTitulo(new QLabel(this))
    , rotuloRodape(new QLabel(this))
    , LabelMemo(new QLabel(this))
    , btnOK(new QPushButton(QStringLiteral("&Ok"), this))
    , btnAbortar(new QPushButton(QStringLiteral("&Abortar"), this))
    , btnConfirmar(new QPushButton(QStringLiteral("&Confirmar"), this))
{
    setObjectName(QStringLiteral("FormAvisoRed"));
    setModal(true);
    QFont negrito = font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
    rotuloAlerta->setFont(negrito);
    rotuloAlerta->setStyleSheet(QStringLiteral("color: #c00000;"));
    rotuloTitulo->setFont(negrito);
    LabelMemo.label()->setTextFormat(Qt::RichText);
    LabelMemo.label()->setWordWrap(true);
    LabelMemo.label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setStyleSheet(QStringLiteral("TFormAvisoRed { border: 2px solid #c00000; }"));

    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnAbortar, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { done(mrYes); });
    for (QPushButton *b : {btnOK, btnAbortar, btnConfirmar}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    repor();
}

int TFormAvisoRed::exec()
{
    modalseam::Question q;
    q.kind = QStringLiteral("FormAvisoRed");
    q.caption = rotuloTitulo->text();
    // The seam receives the raw lines with their tags, not the rendered text.
    q.text = LabelMemo.lines().join(QLatin1Char('\n'));
    q.details.insert(QStringLiteral("PedeConfirmacao"), PedeConfirmacao);
    // A hidden footer is reported as an empty string.
    q.details.insert(QStringLiteral("rotuloRodape"), !rotuloRodape->isHidden() ? rotuloRodape->text() : QString());
    // Unattended, a confirming box answers mrNo and a plain box answers mrOk.
    return dialogos::executarModal(this, q, PedeConfirmacao ? mrNo : mrOk, [this] { repor(); });
}

void TFormAvisoRed::reject()
{
    // Escape: "&Abortar" when confirming; otherwise the box is only acknowledged.
    done(PedeConfirmacao ? mrNo : mrOk);
}

void TFormAvisoRed::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    dialogos::centrar(this, parentWidget() ? parentWidget() : dialogos::janelaPrincipal());
    BeepErro();
    btnOK->setVisible(!PedeConfirmacao);
    btnAbortar->setVisible(PedeConfirmacao);
    btnConfirmar->setVisible(PedeConfirmacao);
    disporBotoes();
    (PedeConfirmacao ? btnAbortar : btnOK)->setFocus();
}

void TFormAvisoRed::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    repor();
}

void TFormAvisoRed::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    LabelMemo.setTop(LabelMemo.top());
    disporBotoes();
}

void TFormAvisoRed::disporBotoes()
{
    const int w = 90, h = 28, y = height() - h - 12;
    rotuloAlerta->setGeometry(10, 6, width() - 20, 20);
    rotuloTitulo->setGeometry(10, 24, width() - 20, 20);
    // The footer runs up to the buttons shown: one to acknowledge, two to confirm.
    const int botoes = PedeConfirmacao ? 2 : 1;
    // In a 300 px box, a plain footer is 300 - 100 - 20 = 180 px wide and a confirming one is 80
    // px wide.
    rotuloRodape->setGeometry(10, height() - h - 12, width() - botoes * (w + 10) - 20, h);
    btnOK->setGeometry(width() - w - 10, y, w, h);
    // btnOK and btnConfirmar share the rightmost place, and showEvent makes only one of them
    // visible.
    btnConfirmar->setGeometry(width() - w - 10, y, w, h);
    btnAbortar->setGeometry(width() - 2 * w - 20, y, w, h);
}

void TFormAvisoRed::repor()
{
    setProperty("tag", 0);
    // The size goes back to 300×300 after each close, so the memo and footer layout start from the
    // same box every time.
    dialogos::tamanhoNeutro(this, QSize(300, 300));
    rotuloAlerta->setText(QStringLiteral("Atenção"));
    rotuloTitulo->setText(QStringLiteral("Aviso Importante"));
    rotuloRodape->setText(QStringLiteral("Leia com atenção"));
    rotuloRodape->setVisible(true);
    LabelMemo.clear();
    LabelMemo.setTop(MemoTopNeutro);
    PedeConfirmacao = false;
    disporBotoes();
}

int MostrarAvisoRed(QWidget *quem, const QString &titulo, const QStringList &linhas, const QString &rodape, bool confirmar)
{
    TFormAvisoRed aviso(quem ? quem->window() : nullptr);
    aviso.rotuloTitulo->setText(titulo);
    aviso.rotuloRodape->setText(rodape);
    for (const QString &l : linhas)
        aviso.LabelMemo.add(l);
    aviso.PedeConfirmacao = confirmar;
    return aviso.exec();
}
