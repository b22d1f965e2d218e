/*
 * Builds one tool button for each kButtons entry, in table order, so buttons_ is indexed like
 * kButtons and button() maps a flag to its button through indexOf. The cursor's state, data and
 * record signals, and its destruction, rerun updateButtons. A click runs doAction, which asks
 * beforeAction, confirms a delete, has the bound controls write what is typed, runs the cursor
 * call through runShowingErrors, then refreshes the buttons and signals success.
 */
#include "platform/ui/datanavigator.h"

#include "platform/db/tdataset.h"
#include "platform/db/tquery.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/guardedaction.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
// One button's flag, its glyph text, and the hint used both as its tooltip and as its accessible
// name.
struct ButtonDef {
    DataNavigator::Button which;
    const char *glyph;
    const char *hint;
};
const ButtonDef kButtons[] = {
    {DataNavigator::First, "|◀", "Primeiro registo"},
    {DataNavigator::Prior, "◀", "Registo anterior"},
    {DataNavigator::Next, "▶", "Registo seguinte"},
    {DataNavigator::Last, "▶|", "Último registo"},
    {DataNavigator::Insert, "+", "Inserir registo"},
    {DataNavigator::Delete, "−", "Apagar registo"},
    {DataNavigator::Edit, "✎", "Alterar registo"},
    {DataNavigator::Post, "✓", "Gravar alterações"},
    {DataNavigator::Cancel, "✗", "Cancelar alterações"},
    {DataNavigator::Refresh, "↻", "Actualizar dados"},
};
// A linear search of the table. It returns -1 for a value that is no single entry, such as two
// flags combined.
int indexOf(DataNavigator::Button b)
{
    for (int i = 0; i < int(std::size(kButtons)); ++i)
        if (kButtons[i].which == b)
            return i;
    return -1;
}
} // namespace

DataNavigator::DataNavigator(QWidget *parent)
    : QWidget(parent), deleteQuestion_(QStringLiteral("Deseja apagar o registo?"))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonDef &d : kButtons) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(d.glyph));
        b->setToolTip(QString::fromUtf8(d.hint));
        b->setAccessibleName(QString::fromUtf8(d.hint));
        // The focus stays in the edit being typed in, as the row's controls expect.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        const Button which = d.which;
        // which is captured by value, so each button's lambda keeps its own action after the loop
        // moves on.
        connect(b, &QToolButton::clicked, this, [this, which] { doAction(which); });
        layout->addWidget(b);
        buttons_ << b;
    }
    layout->addStretch();
    updateButtons();
}

void DataNavigator::setDataSet(TDataSet *dataSet)
{
    // The old cursor's connections are cut first, so a replaced cursor no longer drives the
    // buttons.
    for (const auto &c : conns_)
        disconnect(c);
    conns_.clear();
    ds_ = dataSet;
    if (ds_) {
        // destroyed is followed too, so the buttons are re-read when the cursor goes away and ds_
        // no longer points to it.
        conns_ << connect(ds_, &TDataSet::stateChanged, this, &DataNavigator::updateButtons)
               << connect(ds_, &TDataSet::dataSetChanged, this, &DataNavigator::updateButtons)
               << connect(ds_, &TDataSet::recordChanged, this, &DataNavigator::updateButtons)
               << connect(ds_, &QObject::destroyed, this, &DataNavigator::updateButtons);
    }
    updateButtons();
}

void DataNavigator::setVisibleButtons(Buttons buttons)
{
    visible_ = buttons;
    // This relies on buttons_ having been filled in kButtons order by the constructor.
    for (int i = 0; i < int(std::size(kButtons)); ++i)
        buttons_[i]->setVisible(visible_.testFlag(kButtons[i].which));
}

QToolButton *DataNavigator::button(Button which) const
{
    const int i = indexOf(which);
    // Gives nullptr for a flag that is not in the table. updateButtons asks only for single flags,
    // and each of these has an entry.
    return i < 0 ? nullptr : buttons_[i];
}

void DataNavigator::updateButtons()
{
    TDataSet *ds = ds_;
    const bool active = ds && ds->active();
    const bool editing = active && (ds->state() == TDataSetState::Edit || ds->state() == TDataSetState::Insert);
    const bool browsing = active && ds->state() == TDataSetState::Browse;
    // Read-only cursors and TQuery cursors count as not modifiable, so Insert, Delete and Edit
    // stay off for them.
    const bool modifiable = active && !ds->readOnly() && !qobject_cast<TQuery *>(ds);
    // A row id of 0 counts as no current row, so Delete and Edit stay disabled until there is one.
    const bool onRow = active && ds->rowId() != 0;
    // An inactive cursor counts as both at the start and at the end.
    const bool bof = !active || ds->bof();
    const bool eof = !active || ds->eof();
    button(First)->setEnabled(active && !bof);
    button(Prior)->setEnabled(active && !bof);
    button(Next)->setEnabled(active && !eof);
    button(Last)->setEnabled(active && !eof);
    button(Insert)->setEnabled(modifiable && browsing);
    button(Delete)->setEnabled(modifiable && browsing && onRow);
    button(Edit)->setEnabled(modifiable && browsing && onRow);
    button(Post)->setEnabled(editing);
    button(Cancel)->setEnabled(editing);
    // Refresh is enabled only while browsing, never while a row is in edit or insert.
    button(Refresh)->setEnabled(browsing);
}

bool DataNavigator::doAction(Button which)
{
    TDataSet *ds = ds_;
    if (!ds || !ds->active())
        return false;
    // beforeAction can veto an action before the delete confirmation is asked.
    if (beforeAction && !beforeAction(which))
        return false;
    if (which == Delete && confirmDelete_ && !uikit::confirm(this, deleteQuestion_))
        return false;
    // What is typed goes into the row before the row is posted or left.
    if (which != Cancel && which != Delete && !FieldLink::updateRecord(ds))
        return false;
    // ok is false when the cursor call fails; the failure is then shown through runShowingErrors.
    const bool ok = uikit::runShowingErrors(this, [&] {
        switch (which) {
        case First: ds->first(); break;
        case Prior: ds->prior(); break;
        case Next: ds->next(); break;
        case Last: ds->last(); break;
        case Insert: ds->insert(); break;
        case Delete: ds->deleteRecord(); break;
        case Edit: ds->edit(); break;
        case Post: ds->post(); break;
        case Cancel: ds->cancel(); break;
        case Refresh: ds->refresh(); break;
        }
    });
    // The buttons are re-read whether or not the action succeeded, since a failed post still
    // leaves the row in edit.
    updateButtons();
    if (ok)
        emit actionDone(which);
    return ok;
}
