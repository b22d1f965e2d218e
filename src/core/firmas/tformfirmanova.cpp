/*
 * Dialog that opens a new company. The number is entered first, then the starting year; each is
 * checked through TCriacaoFirma when its field loses the focus. Only after both pass is the
 * details panel shown and Gravar enabled. The checks run from the event filter's FocusOut, and
 * saidaIgnorada suppresses them while a check's message box is up or the user is heading for
 * Cancel. Gravar collects the fields into TDadosFirmaNova and reacts to TCriacaoFirma::Gravar's
 * outcome. The dialog ends with result 1 when the company was created and 7 otherwise.
 */
#include "core/firmas/tformfirmanova.h"

#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/firmas/criacaofirma.h"
#include "core/firmas/paineldadosfirma.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/dataedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

TFormFirmaNova::TFormFirmaNova(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFirmaNova"));
    setWindowTitle(QStringLiteral("Gestão de Firmas"));
    auto *l = new QVBoxLayout(this);
    auto *cabecalho = new QLabel(QStringLiteral("Abertura de nova Firma"), this);
    QFont f = cabecalho->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    cabecalho->setFont(f);
    l->addWidget(cabecalho);

    auto *chave = new QFormLayout;
    EditFirmaNum = new QSpinBox(this);
    EditFirmaNum->setObjectName(QStringLiteral("EditFirmaNum"));
    // 0 is accepted here but refused by btnGravarClick.
    EditFirmaNum->setRange(0, 999);
    EditFirmaAno = new QSpinBox(this);
    EditFirmaAno->setObjectName(QStringLiteral("EditFirmaAno"));
    EditFirmaAno->setRange(0, 2100);
    chave->addRow(QStringLiteral("Firma Nº"), EditFirmaNum);
    chave->addRow(QStringLiteral("Ano inicial"), EditFirmaAno);
    l->addLayout(chave);
    // Filtered so Enter moves to the next field and leaving a field runs its check.
    for (QSpinBox *s : {EditFirmaNum, EditFirmaAno})
        s->installEventFilter(this);

    painelDetalhes = new QWidget(this);
    painelDetalhes->setObjectName(QStringLiteral("painelDetalhes"));
    auto *dl = new QVBoxLayout(painelDetalhes);
    dl->setContentsMargins(0, 0, 0, 0);
    // The panel is built without the notes memos, since a year being created has no tbFirCtr row
    // yet. The year's note is typed in EditComentAno and handed over as
    // TDadosFirmaNova::comentario.
    PainelDados = new TPainelDadosFirma(false, painelDetalhes);
    dl->addWidget(PainelDados);
    EditComentAno = new QPlainTextEdit(painelDetalhes);
    EditComentAno->setObjectName(QStringLiteral("EditComentAno"));
    EditComentAno->setFixedHeight(50);
    EditComentAno->setTabChangesFocus(true);
    auto *notas = new QFormLayout;
    notas->addRow(QStringLiteral("Notas do ano"), EditComentAno);
    dl->addLayout(notas);

    auto *opcoes = new QWidget(this);
    auto *ol = new QHBoxLayout(opcoes);
    ol->setContentsMargins(0, 0, 0, 0);
    auto *paisBox = new QGroupBox(QStringLiteral("Plano de contas base de"), opcoes);
    auto *pl = new QVBoxLayout(paisBox);
    ComboBoxPais = new QComboBox(paisBox);
    ComboBoxPais->setObjectName(QStringLiteral("ComboBoxPais"));
    ComboBoxPais->addItems(TCriacaoFirma::Paises);
    pl->addWidget(ComboBoxPais);
    pl->addStretch();
    auto *planoBox = new QGroupBox(QStringLiteral("Plano de Contas"), opcoes);
    planoBox->setObjectName(QStringLiteral("RadioGroupPlano"));
    auto *rl = new QGridLayout(planoBox);
    RadioGroupPlano = new QButtonGroup(this);
    // The button ids are the indices in TCriacaoFirma::Planos, so checkedId gives the plan number
    // passed on.
    for (int i = 0; i < TCriacaoFirma::Planos.size(); ++i) {
        auto *r = new QRadioButton(TCriacaoFirma::Planos[i], planoBox);
        RadioGroupPlano->addButton(r, i);
        rl->addWidget(r, i, 0);
    }
    // The copy's company and year are enabled only for plan option 2, by RadioGroupPlanoChanging.
    EditCopiaFirma = new QSpinBox(planoBox);
    EditCopiaFirma->setObjectName(QStringLiteral("EditCopiaFirma"));
    EditCopiaFirma->setRange(1, 999);
    EditCopiaFirma->setValue(999);
    EditCopiaAno = new QSpinBox(planoBox);
    EditCopiaAno->setObjectName(QStringLiteral("EditCopiaAno"));
    EditCopiaAno->setRange(1980, 2100);
    EditCopiaAno->setValue(2019);
    auto *copia = new QHBoxLayout;
    copia->addWidget(EditCopiaFirma);
    copia->addWidget(new QLabel(QStringLiteral("Ano"), planoBox));
    copia->addWidget(EditCopiaAno);
    rl->addLayout(copia, 2, 1);
    connect(RadioGroupPlano, &QButtonGroup::idClicked, this, &TFormFirmaNova::RadioGroupPlanoChanging);
    ol->addWidget(paisBox, 1);
    ol->addWidget(planoBox, 3);
    dl->addWidget(opcoes);
    l->addWidget(painelDetalhes, 1);

    auto *botoes = new QHBoxLayout;
    btnAjuda = new QPushButton(TAPP::Icone(QStringLiteral("help-contents")), QStringLiteral("Ajuda"), this);
    btnGravar = new QPushButton(TAPP::Icone(QStringLiteral("document-save")), QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(TAPP::Icone(QStringLiteral("dialog-cancel")), QStringLiteral("&Cancelar"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // Filtered to know when the mouse is over Cancel, so leaving a field to click it skips the
    // field's check.
    btnSair->installEventFilter(this);
    // Without autoDefault, Enter in a field does not press a button; the filter turns it into a
    // focus move.
    for (QPushButton *b : {btnAjuda, btnGravar, btnSair})
        b->setAutoDefault(false);
    botoes->addWidget(btnAjuda);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    l->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, &TFormFirmaNova::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, [this] { done(7); });
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), QStringLiteral("Firmas_Seleccao"));
    });
    resize(720, 200);
}

void TFormFirmaNova::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

// Runs each time the dialog is shown and resets it. The number and year fields are re-enabled and
// the year is set to the current year. The details panel is hidden, plan 0 and the first country
// are chosen, and Gravar is disabled.
void TFormFirmaNova::FormShow()
{
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    ratoSobreSair_ = false;
    for (QSpinBox *s : {EditFirmaNum, EditFirmaAno}) {
        s->setEnabled(true);
        s->setFocusPolicy(Qt::StrongFocus);
    }
    EditFirmaAno->setValue(QDate::currentDate().year());
    painelDetalhes->setEnabled(true);
    painelDetalhes->hide();
    RadioGroupPlano->button(0)->setChecked(true);
    RadioGroupPlanoChanging(0);
    ComboBoxPais->setCurrentIndex(0);
    btnGravar->setEnabled(false);
    EditFirmaNum->setFocus();
}

bool TFormFirmaNova::saidaIgnorada() const
{
    // True while a check runs, since its message box takes the focus and must not start a second
    // check. Also true while the mouse is over Cancel or Cancel has the focus.
    return aVerificar_ || ratoSobreSair_ || QApplication::focusWidget() == btnSair;
}

bool TFormFirmaNova::eventFilter(QObject *o, QEvent *e)
{
    if (o == btnSair) {
        if (e->type() == QEvent::Enter)
            ratoSobreSair_ = true;
        else if (e->type() == QEvent::Leave)
            ratoSobreSair_ = false;
        // False, so Cancel still gets its enter and leave events.
        return false;
    }
    auto *s = qobject_cast<QSpinBox *>(o);
    if (!s)
        return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Enter is consumed and moves the focus, which triggers the field's FocusOut check.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // A message box taking the focus is not the user leaving the field.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // A field already locked by an accepted check is not checked again.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && s->isEnabled()) {
            if (s == EditFirmaNum)
                EditFirmaNumExit();
            else
                EditFirmaAnoExit();
        }
    }
    return false;
}

// Called while the focus is leaving a field: the focus goes where the check says once the
// change under way is over.
void TFormFirmaNova::focar(QWidget *w)
{
    // The focus change is deferred to the event loop, since it is asked for while the focus is
    // still leaving a field. Using `w` as the context drops the call if the widget is destroyed
    // first.
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}

void TFormFirmaNova::EditFirmaNumExit()
{
    if (saidaIgnorada())
        return;
    aVerificar_ = true;
    const TCriacaoFirma::Saida s = TCriacaoFirma::SaidaNumero(EditFirmaNum->value(), avisos_);
    aVerificar_ = false;
    switch (s) {
    // The check asked to give up: the dialog closes with 7.
    case TCriacaoFirma::Fechar:
        done(7);
        return;
    case TCriacaoFirma::Voltar:
        focar(EditFirmaNum);
        return;
    default:
        break;
    }
    // Once accepted, the number is locked and the focus moves to the year.
    EditFirmaNum->setEnabled(false);
    EditFirmaNum->setFocusPolicy(Qt::NoFocus);
    focar(EditFirmaAno);
}

void TFormFirmaNova::EditFirmaAnoExit()
{
    // The year is checked only once the number was accepted.
    if (saidaIgnorada() || EditFirmaNum->isEnabled())
        return;
    aVerificar_ = true;
    const TCriacaoFirma::Saida s = TCriacaoFirma::SaidaAno(EditFirmaNum->value(), EditFirmaAno->value(), avisos_);
    aVerificar_ = false;
    switch (s) {
    // The year's check sent the user back to the number, which becomes editable again.
    case TCriacaoFirma::ReactivarNumero:
        EditFirmaNum->setEnabled(true);
        EditFirmaNum->setFocusPolicy(Qt::StrongFocus);
        focar(EditFirmaNum);
        return;
    case TCriacaoFirma::Voltar:
        focar(EditFirmaAno);
        return;
    default:
        break;
    }
    painelDetalhes->show();
    // PrepararDetalhes says whether the company already exists. If it does, its data cannot be
    // edited here and the focus goes to the plan choice.
    const bool existe = TCriacaoFirma::PrepararDetalhes(EditFirmaNum->value());
    PainelDados->setEnabled(!existe);
    if (existe)
        focar(RadioGroupPlano->checkedButton());
    else
        focar(PainelDados->EditNome);
    // The year is locked too, so number and year cannot change once the details are shown.
    EditFirmaAno->setEnabled(false);
    EditFirmaAno->setFocusPolicy(Qt::NoFocus);
    btnGravar->setEnabled(true);
}

void TFormFirmaNova::RadioGroupPlanoChanging(int opcao)
{
    // Only option 2 uses the copy's company and year.
    EditCopiaFirma->setEnabled(opcao == 2);
    EditCopiaAno->setEnabled(opcao == 2);
}

void TFormFirmaNova::btnGravarClick()
{
    // Returns silently for number 0 or a year up to 1980; for example, 1980 itself is refused.
    if (EditFirmaNum->value() == 0 || EditFirmaAno->value() <= 1980)
        return;
    // A number being typed goes to the row as its field is left.
    btnGravar->setFocus(Qt::OtherFocusReason);
    TDadosFirmaNova d;
    d.numero = EditFirmaNum->value();
    d.ano = EditFirmaAno->value();
    d.pais = ComboBoxPais->currentIndex();
    d.plano = RadioGroupPlano->checkedId();
    d.copiaFirma = EditCopiaFirma->value();
    d.copiaAno = EditCopiaAno->value();
    d.comentario = EditComentAno->toPlainText();
    TCriacaoFirma c(avisos_);
    // Result 1 only when the company was created and 7 when the year was already open. A missing
    // copy source moves the focus to the copy's company number, a refused tax number to that
    // field. Any other failure leaves the dialog open.
    switch (c.Gravar(d)) {
    case TCriacaoFirma::Criada:
        done(1);
        break;
    case TCriacaoFirma::AnoJaAberto:
        done(7);
        break;
    case TCriacaoFirma::FonteEmFalta:
        EditCopiaFirma->setFocus();
        break;
    case TCriacaoFirma::ContribuinteRecusado:
        PainelDados->EditContrib->setFocus();
        break;
    case TCriacaoFirma::Falhou:
        break;
    }
}
