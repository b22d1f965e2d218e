#include "platform/ui/fieldlink.h"

#include "platform/db/tdataset.h"
#include "platform/db/tfield.h"
#include "platform/db/tquery.h"
#include "platform/ui/guardedaction.h"

#include <QStyle>
#include <QWidget>

namespace {
QList<FieldLink *> &allLinks()
{
    static QList<FieldLink *> links;
    return links;
}
} // namespace

FieldLink::FieldLink(QWidget *control) : QObject(control), control_(control)
{
    allLinks().append(this);
}

FieldLink::~FieldLink()
{
    allLinks().removeOne(this);
}

void FieldLink::setDataSet(TDataSet *dataSet)
{
    if (dataSet == ds_)
        return;
    for (const auto &c : conns_)
        disconnect(c);
    conns_.clear();
    ds_ = dataSet;
    if (ds_) {
        conns_ << connect(ds_, &TDataSet::recordChanged, this, &FieldLink::cursorChanged)
               << connect(ds_, &TDataSet::dataSetChanged, this, &FieldLink::cursorChanged)
               << connect(ds_, &TDataSet::stateChanged, this, &FieldLink::cursorChanged)
               << connect(ds_, &QObject::destroyed, this, [this] { refresh(); });
    }
    refresh();
}

void FieldLink::setFieldName(const QString &name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    refresh();
}

void FieldLink::bind(TDataSet *dataSet, const QString &fieldName)
{
    fieldName_ = fieldName;
    if (dataSet == ds_)
        refresh();
    else
        setDataSet(dataSet);
}

TField *FieldLink::field() const
{
    if (!ds_ || !ds_->active() || fieldName_.isEmpty())
        return nullptr;
    return ds_->findField(fieldName_);
}

void FieldLink::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateEditable();
}

bool FieldLink::canModify() const
{
    const TField *f = field();
    if (readOnly_ || !f || f->calculated() || ds_->readOnly() || qobject_cast<const TQuery *>(ds_.data()))
        return false;
    switch (ds_->state()) {
    case TDataSetState::Insert:
    case TDataSetState::Edit:
        return true;
    case TDataSetState::Browse:
        return ds_->rowId() != 0;   // an empty cursor has no row to change
    default:
        return false;
    }
}

bool FieldLink::write(const std::function<void(TField &)> &assign)
{
    if (!canModify()) {
        refresh();
        return false;
    }
    writing_ = true;
    const bool ok = uikit::runShowingErrors(control_, [&] {
        if (ds_->state() == TDataSetState::Browse)
            ds_->edit();
        if (TField *f = field())
            assign(*f);
    });
    writing_ = false;
    if (!ok) {
        refresh();
        return false;
    }
    // The control already shows what it wrote.
    if (TField *f = field()) {
        shown_.valid = true;
        shown_.rowId = ds_->rowId();
        shown_.state = int(ds_->state());
        shown_.value = f->asDbValue();
    }
    updateEditable();
    return true;
}

void FieldLink::refresh()
{
    showIfChanged(true);
    updateEditable();
}

void FieldLink::cursorChanged()
{
    if (writing_)
        return;
    showIfChanged(false);
    updateEditable();
}

void FieldLink::showIfChanged(bool force)
{
    const TField *f = field();
    Shown now;
    if (f) {
        now.valid = true;
        now.rowId = ds_->rowId();
        now.state = int(ds_->state());
        now.value = f->asDbValue();
    }
    if (!force && now.valid == shown_.valid && now.rowId == shown_.rowId && now.state == shown_.state
        && now.value == shown_.value)
        return;
    shown_ = now;
    if (onRefresh)
        onRefresh();
}

void FieldLink::updateEditable()
{
    const int e = canModify() ? 1 : 0;
    if (e == editable_)
        return;
    editable_ = e;
    if (onEditableChanged)
        onEditableChanged(e == 1);
    // Style sheets read properties such as readOnly when a widget is polished, not as they change.
    if (control_) {
        QStyle *s = control_->style();
        s->unpolish(control_);
        s->polish(control_);
        control_->update();
    }
}

bool FieldLink::updateRecord(TDataSet *dataSet)
{
    const QList<FieldLink *> links = allLinks();
    for (FieldLink *l : links)
        if (l->ds_ == dataSet && l->onCommit && !l->onCommit())
            return false;
    return true;
}
