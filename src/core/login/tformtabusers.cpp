/*
 * Builds the users dialog: a grid over DM's users table, bound name and supervisor fields, an
 * unbound key box, and buttons whose tags choose between insert and amend, or between save and
 * cancel. Inserts, amends, saves, cancels and deletes go through a TGestaoUtilizadores made on the
 * spot for DM->tbUsers. The dialog switches between browsing and editing with emEdicao and turns
 * refusals into messages. The key box is filled from Emendar and passed to Gravar as text. The
 * editing controls are enabled only for a supervisor, and closing the dialog cancels a pending
 * edit.
 */
#include "core/login/tformtabusers.h"

#include "core/app/formutils.h"
#include "core/app/msgdlg.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/datacheckbox.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldlink.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, const QString &icone, int tag = 0)
{
    // An empty icon name gives no icon. autoDefault is off, so no button becomes the dialog's
    // default when it takes focus.
    auto *b = new QPushButton(icone.isEmpty() ? QIcon() : TAPP::Icone(icone), texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setProperty("tag", tag);
    b->setAutoDefault(false);
    return b;
}

// A refusal warns; the file's own error is an error; given up was told already.
void mostrarRecusa(const Erro &e)
{
    if (e.codigo != CodigoErro::Abandonado)
        MsgDlg(e.texto, e.codigo == CodigoErro::Recusado ? mtWarning : mtError, mbOK);
}

} // namespace

TFormTabUsers::TFormTabUsers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTabUsers"));
    // The title falls back to a fixed name when AppID is null.
    setWindowTitle(AppID ? AppID->ProductName : QStringLiteral("Calvinor"));
    resize(560, 400);

    auto *raiz = new QHBoxLayout(this);
    auto *lista = new QGroupBox(QStringLiteral("Lista de Utilizadores"), this);
    auto *ll = new QVBoxLayout(lista);
    grelhaUtilizadores = new DataGrid(lista);
    grelhaUtilizadores->setObjectName(QStringLiteral("grelhaUtilizadores"));
    // Without DM, the grid and the fields stay unbound. The supervisor column is displayed with
    // the "Sim;Não" pair.
    if (DM)
        grelhaUtilizadores->setDataSet(DM->tbUsers, {TGridColumn::of(QStringLiteral("uNome"), QStringLiteral("Nome"), {}, 20),
                                                 TGridColumn::of(QStringLiteral("uIsSupervisor"), QStringLiteral("Supervisor"),
                                                                 QStringLiteral("Sim;Não"), 10)});
    ll->addWidget(grelhaUtilizadores);
    raiz->addWidget(lista, 1);

    auto *direita = new QVBoxLayout;
    auto *detalhes = new QGroupBox(QStringLiteral("Detalhes do Utilizador"), this);
    auto *fd = new QFormLayout(detalhes);
    EditNome = new DataEdit(detalhes);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditChave = new QLineEdit(detalhes);
    EditChave->setObjectName(QStringLiteral("EditChave"));
    // The box limits characters to Tamanho, but Gravar checks bytes, so 20 letters "ç" (40 bytes)
    // can be typed and are then refused.
    EditChave->setMaxLength(chaves::Tamanho);
    CheckBoxSuper = new DataCheckBox(QStringLiteral("Direitos de Supervisor"), detalhes);
    CheckBoxSuper->setObjectName(QStringLiteral("CheckBoxSuper"));
    if (DM) {
        EditNome->bind(DM->tbUsers, QStringLiteral("uNome"));
        CheckBoxSuper->bind(DM->tbUsers, QStringLiteral("uIsSupervisor"));
    }
    fd->addRow(QStringLiteral("Nome"), EditNome);
    fd->addRow(QStringLiteral("Chave"), EditChave);
    fd->addRow(QString(), CheckBoxSuper);
    direita->addWidget(detalhes);

    auto *accoes = new QGridLayout;
    BtnInserir = botao(this, "BtnInserir", QStringLiteral("&Inserir"), QString(), 1);
    BtnEmendar = botao(this, "BtnEmendar", QStringLiteral("&Emendar"), QString(), 2);
    btnGravar = botao(this, "btnGravar", QStringLiteral("&Gravar"), QString(), 1);
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("&Cancelar"), QString(), 2);
    BtnApagar = botao(this, "BtnApagar", QStringLiteral("Apagar"), QString());
    btnAjuda = botao(this, "btnAjuda", QStringLiteral("Ajuda"), QStringLiteral("help-browser"));
    btnSair = botao(this, "btnSair", QStringLiteral("&Sair"), QStringLiteral("system-log-out"));
    accoes->addWidget(BtnInserir, 0, 0);
    accoes->addWidget(BtnEmendar, 0, 1);
    accoes->addWidget(btnGravar, 1, 0);
    accoes->addWidget(btnCancelar, 1, 1);
    accoes->addWidget(BtnApagar, 2, 0);
    direita->addLayout(accoes);
    direita->addStretch(1);
    auto *fundo = new QHBoxLayout;
    fundo->addWidget(btnAjuda);
    fundo->addStretch(1);
    fundo->addWidget(btnSair);
    direita->addLayout(fundo);
    raiz->addLayout(direita);

    // The lambdas pass the same tags that were set on the buttons: 1 inserts or saves, 2 amends or
    // cancels.
    connect(BtnInserir, &QPushButton::clicked, this, [this] { BtnInserirClick(1); });
    connect(BtnEmendar, &QPushButton::clicked, this, [this] { BtnInserirClick(2); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(1); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnGravarClick(2); });
    connect(BtnApagar, &QPushButton::clicked, this, &TFormTabUsers::BtnApagarClick);
    connect(btnAjuda, &QPushButton::clicked, this,
            [] { desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), QStringLiteral("Chaves_de_acesso")); });
    // Leaving goes through done, which cancels a pending edit first.
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TFormTabUsers::exec()
{
    modalseam::Question q;
    q.kind = objectName();
    q.caption = windowTitle();
    // Runs through the modal seam, keyed by object name and caption, with mrCancel as the default
    // result and FormClose passed as the closing callback.
    return dialogos::executarModal(this, q, mrCancel, [this] { FormClose(); });
}

void TFormTabUsers::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // FormShow runs on every show, after Qt's own handling of the event.
    FormShow();
}

void TFormTabUsers::FormShow()
{
    CentreForm(this, dialogos::janelaPrincipal(), true, 0);
    if (AppID)
        grelhaUtilizadores->setHeaderColor(AppID->ColorGridFixed);
    // Starts in browsing mode. The supervisor check then overrides the row buttons and fields: a
    // non-supervisor, or a null AppID, gets all of them disabled. Gravar and Cancelar stay off
    // from browsing mode.
    emEdicao(false);
    const bool supervisor = AppID && AppID->IsSupervisor;
    for (QWidget *w : std::initializer_list<QWidget *>{BtnEmendar, BtnInserir, BtnApagar, EditNome, EditChave, CheckBoxSuper})
        w->setEnabled(supervisor);
    grelhaUtilizadores->view()->setFocus();
}

// Browsing: the details read-only and the row buttons on; editing the other way round.
void TFormTabUsers::emEdicao(bool editando)
{
    // Editing turns save and cancel on and turns the row buttons and the grid off, so the cursor
    // cannot leave the pending row.
    btnGravar->setEnabled(editando);
    btnCancelar->setEnabled(editando);
    BtnEmendar->setEnabled(!editando);
    BtnInserir->setEnabled(!editando);
    BtnApagar->setEnabled(!editando);
    EditChave->setReadOnly(!editando);
    CheckBoxSuper->link()->setReadOnly(!editando);
    // Only an insert makes the name writable. Browsing locks it, and amending leaves it as
    // browsing set it, so an existing user's name is not editable.
    if (!editando)
        EditNome->link()->setReadOnly(true);
    grelhaUtilizadores->setEnabled(!editando);
}

void TFormTabUsers::BtnInserirClick(int tag)
{
    // Does nothing without DM or when the users table is closed.
    if (!DM || !DM->tbUsers->active())
        return;
    TGestaoUtilizadores gestao(DM->tbUsers);
    emEdicao(true);
    // Tag 1 inserts a new row, clears the key box and focuses the name. Tag 2 amends the current
    // row and shows its unscrambled key.
    if (tag == 1) {
        EditNome->link()->setReadOnly(false);
        EditChave->clear();
        gestao.Inserir();
        EditNome->setFocus();
    } else {
        // Amending an empty table goes back to browsing without touching the table.
        if (DM->tbUsers->isEmpty()) {
            emEdicao(false);
            return;
        }
        EditChave->setText(gestao.Emendar());
        EditChave->setFocus();
    }
}

void TFormTabUsers::btnGravarClick(int tag)
{
    if (!DM)
        return;
    TGestaoUtilizadores gestao(DM->tbUsers);
    if (tag == 1) {
        // Pushes what the bound widgets hold into the record before Gravar checks it. The key
        // comes from the unbound box.
        FieldLink::updateRecord(DM->tbUsers);
        const Resultado<void> gravado = gestao.Gravar(EditChave->text());
        if (!gravado) {
            mostrarRecusa(gravado.erro());
            // Focus follows the refused field. A name refusal or a file error focuses the name
            // when it is writable, and otherwise the key box, because an amended row's name is
            // read-only.
            const QString &campo = gravado.erro().campo;
            if (campo == QLatin1String(TGestaoUtilizadores::CampoChave))
                EditChave->setFocus();
            else if (campo == QLatin1String(TGestaoUtilizadores::CampoSupervisor))
                CheckBoxSuper->setFocus();
            else
                (EditNome->link()->readOnly() ? static_cast<QWidget *>(EditChave) : EditNome)->setFocus();
            // After a refusal the dialog stays in editing mode, with the row pending and the typed
            // key kept.
            return;
        }
    } else {
        gestao.Cancelar();
    }
    // Reached after a save or a cancel. Clearing the box means no key stays shown while browsing.
    EditChave->clear();
    emEdicao(false);
    grelhaUtilizadores->view()->setFocus();
}

void TFormTabUsers::BtnApagarClick()
{
    if (DM) {
        // A temporary TGestaoUtilizadores per click. It shows its own confirmation and
        // protected-record notice, so only refusals are left to show here.
        const Resultado<void> apagado = TGestaoUtilizadores(DM->tbUsers).Apagar();
        if (!apagado)
            mostrarRecusa(apagado.erro());
    }
    // Focus returns to the grid whatever the outcome, even without DM.
    grelhaUtilizadores->view()->setFocus();
}

void TFormTabUsers::FormClose()
{
    if (DM)
        TGestaoUtilizadores(DM->tbUsers).Cancelar();
    EditChave->clear();
}

void TFormTabUsers::done(int r)
{
    // FormClose runs before Qt closes the dialog, whatever the result code.
    FormClose();
    QDialog::done(r);
}
