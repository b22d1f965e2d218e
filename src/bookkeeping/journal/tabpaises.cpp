/*
 * Maintains the country table DM->tbTabPaises in a grid with a navigator limited to insert,
 * delete, edit, post and cancel. The grid is editable and Gravar enabled only while editing is on.
 * A navigator action turns it on when it leaves a row pending in Insert or Edit, and Gravar posts
 * the row and turns it off. The close cancels what is still unposted. Sair closes with mrCancel.
 */
#include "bookkeeping/journal/tabpaises.h"

#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "platform/sys/modalseam.h"
#include "platform/db/db.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A null dataset counts as not pending.
bool pendente(const TDataSet *t)
{
    return t && (t->state() == TDataSetState::Insert || t->state() == TDataSetState::Edit);
}
} // namespace

TFormTabPaises::TFormTabPaises(QWidget *parent)
    : TJanelaModal(parent, mrCancel)
    , LabelCabecalho(new QLabel(QStringLiteral("Tabela de Países"), this))
    , GrelhaPaises(new DataGrid(this))
    , NavegadorPaises(new DataNavigator(this))
    , btnGravar(new QPushButton(QStringLiteral("&Gravar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("FormTabPaises"));
    setWindowTitle(QStringLiteral("Manutenção de Tabelas"));
    QFont negrito = LabelCabecalho->font();
    negrito.setBold(true);
    LabelCabecalho->setFont(negrito);

    // The UE column shows the flag as Sim or Não and cannot be typed in.
    TGridColumn cee = TGridColumn::of(QStringLiteral("PaisIsCEE"), QStringLiteral("UE"), QStringLiteral("Sim;Não"), 4);
    cee.readOnly = true;
    // Without a data module the grid and navigator have no dataset, and pendente then keeps
    // editing off.
    GrelhaPaises->setDataSet(DM ? DM->tbTabPaises : nullptr,
                             {TGridColumn::of(QStringLiteral("PaisSigla"), QStringLiteral("Sigla"), {}, 5),
                              TGridColumn::of(QStringLiteral("PaisSigla3"), QStringLiteral("Sigla 3"), {}, 6),
                              TGridColumn::of(QStringLiteral("PaisCodigo"), QStringLiteral("Código"), {}, 6),
                              TGridColumn::of(QStringLiteral("PaisNome"), QStringLiteral("Nome"), {}, 40), cee});
    NavegadorPaises->setDataSet(DM ? DM->tbTabPaises : nullptr);
    NavegadorPaises->setVisibleButtons(DataNavigator::Insert | DataNavigator::Delete | DataNavigator::Edit | DataNavigator::Post
                                       | DataNavigator::Cancel);
    NavegadorPaises->setDeleteQuestion(QStringLiteral("Deseja apagar este país ?"));

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(NavegadorPaises);
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(LabelCabecalho);
    principal->addWidget(GrelhaPaises, 1);
    principal->addLayout(botoes);
    resize(560, 440);

    for (QPushButton *b : {btnGravar, btnSair})
        b->setAutoDefault(false);
    // After each navigator action; this handler only turns editing on, never off.
    connect(NavegadorPaises, &DataNavigator::actionDone, this, [this] { NavegadorPaisesClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFormTabPaises::editando(bool sim)
{
    GrelhaPaises->setEditable(sim);
    btnGravar->setEnabled(sim);
}

void TFormTabPaises::FormShow()
{
    // The header takes the skin's fixed colour only when one is set.
    if (AppID && AppID->ColorGridFixed.isValid())
        GrelhaPaises->setHeaderColor(AppID->ColorGridFixed);
    if (DM && !DM->tbTabPaises->active())
        DM->tbTabPaises->open();
    // Each showing starts read-only, with Gravar disabled.
    editando(false);
}

void TFormTabPaises::NavegadorPaisesClick()
{
    if (pendente(NavegadorPaises->dataSet()))
        editando(true);
}

bool TFormTabPaises::btnGravarClick()
{
    TDataSet *t = NavegadorPaises->dataSet();
    // With nothing pending, Gravar only turns editing off and reports success.
    if (pendente(t)) {
        try {
            // When the post fails the row stays pending and editing stays on, so the user can
            // correct it.
            t->post();
        } catch (const EAbort &) {
            // The data module's handler has told the user; the row stays as typed.
            return false;
        } catch (const EDatabaseError &e) {
            MsgDlg(e.message(), mtError, mbOK, QString(), this);
            return false;
        }
    }
    editando(false);
    return true;
}

void TFormTabPaises::FormClose()
{
    TDataSet *t = NavegadorPaises->dataSet();
    // A row still pending at the close is cancelled, and its typed values are lost.
    if (pendente(t))
        t->cancel();
    editando(false);
}

