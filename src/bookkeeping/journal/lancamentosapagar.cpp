/*
 * Confirms and carries out the deletion of the journal's current movement line, or of its whole
 * document. exec reads the line again by the table's current row id into aberta_, checks
 * permission, fills the labels and only then runs the modal. The two check boxes exclude each
 * other and gate Apagar. Apagar deletes through AlteracaoLancamentos inside AlterarNaGrelha and
 * closes with mrOk when that succeeds. FormShow clears the choice at every show, and FormClose
 * puts the labels back for the next run.
 */
#include "bookkeeping/journal/lancamentosapagar.h"

#include "bookkeeping/journal/escritadiario.h"
#include "bookkeeping/journal/lancamentosemendar.h"
#include "core/app/janelas.h"
#include "core/app/sounds.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Pergunta = QStringLiteral("Deseja apagar este registo ?");
}

TFormLancamentosApagar::TFormLancamentosApagar(QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , LabelPergunta(new QLabel(Pergunta, this))
    , LabelItem(new QLabel(this))
    , LabelDesc(new QLabel(this))
    , CheckBoxLin(new QCheckBox(QStringLiteral("Apagar apenas esta &Linha do Documento"), this))
    , CheckBoxDoc(new QCheckBox(QStringLiteral("Apagar o &Documento todo com este número"), this))
    , btnApagar(new QPushButton(QStringLiteral("&Apagar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("FormLancamentosApagar"));
    setWindowTitle(QStringLiteral(" Lançamentos ..."));
    alteracao_ = std::make_unique<AlteracaoLancamentos>(DM->DatabaseFirma, Janelas::De(this).Sessao(), 10);

    QFont f = LabelPergunta->font();
    f.setBold(true);
    LabelPergunta->setFont(f);
    LabelItem->setFont(f);
    LabelDesc->setWordWrap(true);
    CheckBoxLin->setProperty("tag", 1);
    CheckBoxDoc->setProperty("tag", 2);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnApagar);
    botoes->addWidget(btnSair);
    auto *v = new QVBoxLayout(this);
    v->addWidget(LabelPergunta);
    v->addWidget(LabelItem);
    v->addSpacing(6);
    v->addWidget(new QLabel(QStringLiteral("Descrição da linha do movimento:"), this));
    v->addWidget(LabelDesc);
    v->addSpacing(6);
    v->addWidget(CheckBoxLin);
    v->addWidget(CheckBoxDoc);
    v->addLayout(botoes);
    resize(400, sizeHint().height());

    // With auto-default off, focusing a button does not make it the dialog's default, so Enter
    // does not press Apagar by itself.
    for (QPushButton *b : {btnApagar, btnSair})
        b->setAutoDefault(false);
    connect(CheckBoxLin, &QCheckBox::clicked, this, [this] { CheckBoxClick(1); });
    connect(CheckBoxDoc, &QCheckBox::clicked, this, [this] { CheckBoxClick(2); });
    connect(btnApagar, &QPushButton::clicked, this, [this] { btnApagarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TFormLancamentosApagar::exec()
{
    // Cleared first so that a run returning early leaves no line from an earlier run for
    // btnApagarClick to delete.
    aberta_.reset();
    TTable *t = DM->tbPlaMov;
    // With no open or non-empty table there is nothing to delete, and the window is not shown.
    if (!t->active() || t->isEmpty())
        return mrCancel;
    Janelas &contexto = Janelas::De(this);
    // The period, the lock and the limit are set again before every read, so each run uses the
    // session and options as they are now.
    alteracao_->mes = contexto.Sessao().Mes();
    alteracao_->bloqueado = PeriodoActualBloqueado(this);
    alteracao_->maxIntermedias = contexto.Opcoes().maxIntermedias;
    aberta_ = alteracao_->Ler(t->rowId());
    // The line is gone since the grid showed it; the table's delete-error path reports it as
    // deleted by another user.
    if (!aberta_) {
        DM->TableDeleteError(*t, EDatabaseError(dbeDeleteDeleted, QStringLiteral("O registo foi apagado por outro utilizador.")));
        return mrCancel;
    }
    if (!PermitirAlteracao(*alteracao_, *aberta_, false))
        return mrCancel;
    LabelItem->setText(QStringLiteral("Nº Interno %1 - Conta %2").arg(aberta_->linha.nint).arg(aberta_->linha.conta));
    LabelDesc->setText(aberta_->linha.descricao);
    return TJanelaModal::exec();
}

void TFormLancamentosApagar::descrever(modalseam::Question &q) const
{
    q.text = LabelItem->text();
}

void TFormLancamentosApagar::FormShow()
{
    // The boxes are reset at each show, so Apagar stays disabled until a fresh tick; the keyboard
    // starts on Sair.
    BeepErro();
    CheckBoxLin->setChecked(false);
    CheckBoxDoc->setChecked(false);
    btnApagar->setEnabled(false);
    btnSair->setFocus();
}

void TFormLancamentosApagar::CheckBoxClick(int tag)
{
    // Ticking one box unticks the other, so at most one is checked; unticking leaves both clear
    // and disables Apagar. E.g. Lin ticked and then Doc clicked: Doc checked, Lin cleared, Apagar
    // enabled.
    QCheckBox *este = tag == 1 ? CheckBoxLin : CheckBoxDoc;
    QCheckBox *outro = tag == 1 ? CheckBoxDoc : CheckBoxLin;
    if (este->isChecked())
        outro->setChecked(false);
    btnApagar->setEnabled(CheckBoxLin->isChecked() || CheckBoxDoc->isChecked());
}

void TFormLancamentosApagar::btnApagarClick()
{
    // This guards a click that comes with no line read or with no box ticked.
    if (!aberta_ || !(CheckBoxLin->isChecked() || CheckBoxDoc->isChecked()))
        return;
    // Only Doc decides the scope: with Lin ticked, Doc is clear by CheckBoxClick, and only the
    // single line is deleted.
    const bool documento = CheckBoxDoc->isChecked();
    const Resultado<void> r = AlterarNaGrelha(this,
        *alteracao_,
        [this, documento] { return documento ? alteracao_->ApagarDocumento(*aberta_) : alteracao_->ApagarLinha(*aberta_); },
        false, aberta_->movId);
    // A failed deletion still closes the window, answering mrCancel.
    done(r ? mrOk : mrCancel);
}

void TFormLancamentosApagar::FormClose()
{
    // The question, the emptied labels and the 400 width are restored so the next run starts from
    // the same layout.
    LabelPergunta->setText(Pergunta);
    LabelItem->clear();
    LabelDesc->clear();
    resize(400, height());
}
