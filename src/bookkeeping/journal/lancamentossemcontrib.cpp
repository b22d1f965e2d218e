/*
 * Asks for the tax number and country of the general-chart account at DM->tbSelPlaGer's current
 * row, editing that row in place through two bound fields. FormShow labels the account, opens the
 * country table and puts the row into edit. Leaving the number field clears or fills the country,
 * and FormClose posts the row, cancelling it when the post fails. Esc reaches btnContinuarClick
 * through reject, so every way out ends in done(mrOk).
 */
#include "bookkeeping/journal/lancamentossemcontrib.h"

#include "bookkeeping/journal/tabpaises.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datalookupcombo.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormLancamentosSemContrib::TFormLancamentosSemContrib(QWidget *parent)
    : TJanelaModal(parent, mrOk)
    , LabelConta(new QLabel(this))
    , EditContrib(new DataEdit(this))
    , EditPais(new DataLookupCombo(this))
    , btnTabPaises(new QPushButton(QStringLiteral("Tabela de Países"), this))
    , btnContinuar(new QPushButton(QStringLiteral("&Continuar"), this))
{
    setObjectName(QStringLiteral("FormLancamentosSemContrib"));
    setWindowTitle(QStringLiteral(" Lançamentos ... Número de Contribuinte não preenchido"));
    QFont negrito = LabelConta->font();
    negrito.setBold(true);
    LabelConta->setFont(negrito);
    LabelConta->setWordWrap(true);

    // Without a data module the fields stay unbound and the layout is still built.
    if (DM) {
        EditContrib->bind(DM->tbSelPlaGer, QStringLiteral("PlaContrib"));
        EditPais->bind(DM->tbSelPlaGer, QStringLiteral("PlaPais"));
        // The combo stores the country's PaisSigla in PlaPais and shows its PaisNome.
        EditPais->setListSource(DM->tbTabPaises, QStringLiteral("PaisSigla"), QStringLiteral("PaisNome"), true);
    }
    EditPais->setMaxVisibleItems(10);
    // The filter catches the number field's focus-out, where EditContribExit sets the country.
    EditContrib->installEventFilter(this);

    auto *grupo = new QGroupBox(QStringLiteral(" Clientes e Fornecedores "), this);
    auto *fg = new QFormLayout(grupo);
    fg->addRow(LabelConta);
    auto *contrib = new QLabel(QStringLiteral("&Número de Contribuinte"), grupo);
    contrib->setBuddy(EditContrib);
    fg->addRow(contrib, EditContrib);
    auto *pais = new QLabel(QStringLiteral("&País"), grupo);
    pais->setBuddy(EditPais);
    fg->addRow(pais, EditPais);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnTabPaises);
    botoes->addStretch(1);
    botoes->addWidget(btnContinuar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(grupo);
    principal->addLayout(botoes);
    resize(440, sizeHint().height());

    // Neither button is auto-default, so Enter in a field does not click either of them.
    for (QPushButton *b : {btnTabPaises, btnContinuar})
        b->setAutoDefault(false);
    connect(btnTabPaises, &QPushButton::clicked, this, [this] { btnTabPaisesClick(); });
    connect(btnContinuar, &QPushButton::clicked, this, [this] { btnContinuarClick(); });
}

void TFormLancamentosSemContrib::descrever(modalseam::Question &q) const
{
    // The question takes the account's description only while the cursor is open; otherwise q.text
    // is left as it came.
    if (DM && DM->tbSelPlaGer->active())
        q.text = DM->tbSelPlaGer->fieldByName(QStringLiteral("PlaDes")).asString();
}

void TFormLancamentosSemContrib::FormShow()
{
    // With the cursor closed there is no row to edit, and the box shows empty fields.
    if (!DM || !DM->tbSelPlaGer->active())
        return;
    TTable *t = DM->tbSelPlaGer;
    LabelConta->setText(t->fieldByName(QStringLiteral("PlaCon")).asString() + QStringLiteral("  ")
                        + t->fieldByName(QStringLiteral("PlaDes")).asString());
    // The country table is opened before reloadList so the combo has a list to show.
    if (!DM->tbTabPaises->active())
        DM->tbTabPaises->open();
    EditPais->reloadList();
    // Only a row in Browse is put into edit; a row already in Insert or Edit is left as it is. A
    // failed edit leaves it in Browse, so EditContribExit and FormClose, which act only in Edit,
    // then do nothing.
    try {
        if (t->state() == TDataSetState::Browse)
            t->edit();
    } catch (const EAbort &) {
    } catch (const EDatabaseError &e) {
        MsgDlg(e.message(), mtError, mbOK, QString(), this);
    }
    EditContrib->setFocus();
}

bool TFormLancamentosSemContrib::eventFilter(QObject *o, QEvent *e)
{
    if (o == EditContrib && e->type() == QEvent::FocusOut)
        EditContribExit();
    // The event is passed on, so the field still gets its own focus-out.
    return QDialog::eventFilter(o, e);
}

void TFormLancamentosSemContrib::EditContribExit()
{
    if (!DM || DM->tbSelPlaGer->state() != TDataSetState::Edit)
        return;
    TTable *t = DM->tbSelPlaGer;
    TField &pais = t->fieldByName(QStringLiteral("PlaPais"));
    // A blank or all-space number clears the country. A filled number with an empty country gets
    // "PT", and a country already set is kept.
    if (t->fieldByName(QStringLiteral("PlaContrib")).asString().trimmed().isEmpty())
        pais.clear();
    else if (pais.asString().trimmed().isEmpty())
        pais.setAsString(QStringLiteral("PT"));
}

void TFormLancamentosSemContrib::btnTabPaisesClick()
{
    // Countries can change in the table window, so the list is reloaded after it closes.
    Janelas::De(this).Obter<TFormTabPaises>().exec();
    EditPais->reloadList();
    // The table was looked at to choose the country.
    EditPais->setFocus(Qt::OtherFocusReason);
}

void TFormLancamentosSemContrib::btnContinuarClick()
{
    done(mrOk);
}

void TFormLancamentosSemContrib::FormClose()
{
    // Only a row in Edit is saved here; one in Browse or Insert is not touched.
    if (!DM || DM->tbSelPlaGer->state() != TDataSetState::Edit)
        return;
    TTable *t = DM->tbSelPlaGer;
    // Run again because the focus may not have left the number field before the close, so the
    // posted row keeps the country rule.
    EditContribExit();
    try {
        t->post();
    } catch (const EAbort &) {
        // Cancelling drops the typed number and country and leaves the row as it was stored.
        t->cancel();
    } catch (const EDatabaseError &e) {
        t->cancel();
        MsgDlg(QStringLiteral("Não foi possível gravar o número de contribuinte:\r\n") + e.message(), mtError, mbOK, QString(), this);
    }
}
