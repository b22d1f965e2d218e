/*
 * Adapts a TDataSet cursor to a Qt table model for grids, keeping rows_ (the cursor's row count),
 * insertRow_ (one extra model row while the cursor is in Insert) and the last browsed row and row
 * id in step with the cursor. The cursor's dataSetChanged, recordChanged and stateChanged drive
 * resetFromDataSet, currentRecordChanged and dataSetStateChanged, which rebuild the model, repaint
 * a row or add and remove the extra row. Model rows map to cursor rows through dataSetRow. The
 * inserted row and the row in Edit are read from the cursor's fields; other rows come through
 * dbValueAt without moving the cursor. Cursor calls that can throw run inside guarded, which turns
 * an error into errorOccurred and a false result.
 */
#include "platform/db/tdatasetmodel.h"
#include "platform/db/displayformat.h"
#include "platform/db/tdataset.h"
#include "platform/db/ttable.h"

TDataSetModel::TDataSetModel(TDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), ds_(dataSet)
{
    if (ds_) {
        connect(ds_, &TDataSet::dataSetChanged, this, &TDataSetModel::resetFromDataSet);
        connect(ds_, &TDataSet::recordChanged, this, &TDataSetModel::currentRecordChanged);
        connect(ds_, &TDataSet::stateChanged, this, &TDataSetModel::dataSetStateChanged);
        // A dataset closes quietly when it is destroyed: the model empties itself here instead.
        connect(ds_, &QObject::destroyed, this, &TDataSetModel::resetFromDataSet);
    }
    // Runs even without a cursor, so columns_ and rows_ start empty; an already open cursor is
    // shown at once.
    resetFromDataSet();
}

// --- columns

void TDataSetModel::setColumns(const QList<TGridColumn> &columns)
{
    defs_ = columns;
    resetFromDataSet();
}

void TDataSetModel::setColumnVisible(const QString &field, bool visible)
{
    // With no definitions, the implicit set of every visible field is first written out, so hiding
    // one field keeps the rest shown: fields A, B, C and hiding B gives definitions A, B (hidden),
    // C.
    if (defs_.isEmpty() && ds_)
        for (int i = 0; i < ds_->fieldCount(); ++i)
            if (ds_->field(i).visible())
                defs_ << TGridColumn::of(ds_->field(i).fieldName());
    // Matches case-insensitively and touches every definition of that name; an unknown name
    // changes nothing but still resets the model.
    for (TGridColumn &c : defs_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.visible = visible;
    resetFromDataSet();
}

void TDataSetModel::rebuildColumns()
{
    // columns_ and shown_ stay parallel: column c shows field columns_[c] with the settings in
    // shown_[c].
    columns_.clear();
    shown_.clear();
    if (!ds_ || !ds_->active())
        return;
    if (defs_.isEmpty()) {
        for (int i = 0; i < ds_->fieldCount(); ++i)
            if (ds_->field(i).visible()) {
                columns_ << i;
                shown_ << TGridColumn::of(ds_->field(i).fieldName());
            }
        return;
    }
    for (const TGridColumn &c : std::as_const(defs_)) {
        if (!c.visible)
            continue;
        const TField *f = ds_->findField(c.field);
        if (!f)
            continue;   // a column of a field this cursor does not have is left out
        columns_ << f->index();
        shown_ << c;
    }
}

const TGridColumn &TDataSetModel::column(int column) const
{
    // A shared default is returned for an out-of-range column, so callers can read its title or
    // width without checking first.
    static const TGridColumn none;
    return column >= 0 && column < shown_.size() ? shown_[column] : none;
}

int TDataSetModel::fieldIndex(int column) const
{
    return column >= 0 && column < columns_.size() ? columns_[column] : -1;
}

int TDataSetModel::columnOfField(const QString &field) const
{
    for (int c = 0; c < shown_.size(); ++c)
        if (shown_[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

TFieldType TDataSetModel::columnType(int column) const
{
    const int f = fieldIndex(column);
    return f < 0 || !ds_ ? TFieldType::Unknown : ds_->field(f).dataType();
}

int TDataSetModel::columnWidthChars(int column) const
{
    const TGridColumn &c = this->column(column);
    if (c.width > 0)
        return c.width;
    const int f = fieldIndex(column);
    if (f < 0)
        return 10;
    // Types not listed below (dates, floats) start at 10 characters.
    int w = 10;
    switch (ds_->field(f).dataType()) {
    // A string takes its declared size capped at 40, or 20 when it has none: size 60 gives 40,
    // size 8 gives 8.
    case TFieldType::String: w = ds_->field(f).size() > 0 ? std::min(ds_->field(f).size(), 40) : 20; break;
    case TFieldType::Smallint: w = 6; break;
    case TFieldType::Integer: w = 10; break;
    case TFieldType::Largeint: w = 12; break;
    case TFieldType::Currency: w = 14; break;
    case TFieldType::Boolean: w = 4; break;
    case TFieldType::Memo: w = 30; break;
    default: break;
    }
    // Widened to the longest header line, so the title "Taxonomia|Tipo" counts "Taxonomia" (9),
    // not the whole text.
    const QStringList lines = headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n'));
    for (const QString &l : lines)
        w = std::max(w, int(l.size()));
    return w;
}

// --- rows and position

int TDataSetModel::currentRow() const
{
    if (!ds_ || !ds_->active())
        return -1;
    if (ds_->state() == TDataSetState::Insert)
        return insertRow_;
    const int r = ds_->recNo() - 1;
    // Cursor rows at or after the inserted row sit one lower in the model: with insertRow_ 2 and
    // recNo 5, cursor row 4 shows as model row 5.
    return r < 0 ? -1 : (insertRow_ >= 0 && r >= insertRow_ ? r + 1 : r);
}

int TDataSetModel::dataSetRow(int row) const
{
    // The inverse of currentRow's shift: with insertRow_ 2, model rows 0 and 1 stay, 2 gives -1, 3
    // gives 2.
    if (insertRow_ < 0 || row < insertRow_)
        return row;
    return row == insertRow_ ? -1 : row - 1;
}

bool TDataSetModel::showsBuffer(int row) const
{
    // These rows hold values not yet posted, so they must be read from the cursor's fields rather
    // than from the file.
    if (row == insertRow_ && insertRow_ >= 0)
        return true;
    return ds_->state() == TDataSetState::Edit && row == currentRow();
}

void TDataSetModel::rememberRow()
{
    // Only a browsed row with a row id is remembered, so an insert, an edit or an empty cursor
    // never overwrites the last known place.
    if (ds_ && ds_->active() && ds_->state() == TDataSetState::Browse && ds_->rowId()) {
        lastRowId_ = ds_->rowId();
        lastRow_ = currentRow();
    }
}

void TDataSetModel::resetFromDataSet()
{
    // changing_ marks the reset for changingRows(); resetting_ makes the other handlers ignore
    // signals the cursor sends meanwhile, such as from gotoRowId.
    ++changing_;
    resetting_ = true;
    beginResetModel();
    rebuildColumns();
    rows_ = 0;
    insertRow_ = -1;
    const bool active = ds_ && ds_->active();
    if (active) {
        guarded([&] {
            rows_ = ds_->recordCountUnread();
            // Opened again: back to the row it was on.
            if (!wasActive_ && lastRowId_ && ds_->state() == TDataSetState::Browse && ds_->rowId() != lastRowId_)
                ds_->gotoRowId(lastRowId_);
        });
        // A reset during Insert places the extra row at the last remembered row, clamped to
        // 0..rows_; lastRow_ -1 gives 0.
        if (ds_->state() == TDataSetState::Insert)
            insertRow_ = std::clamp(lastRow_, 0, rows_);
    }
    // Remembered so the return to lastRowId_ happens only when a closed cursor opens, not on every
    // reset.
    wasActive_ = active;
    endResetModel();
    resetting_ = false;
    --changing_;
    // Sent after endResetModel, so a view receiving the row already sees the new row count.
    if (active) {
        rememberRow();
        emit cursorRowChanged(currentRow());
    }
}

void TDataSetModel::currentRecordChanged()
{
    if (resetting_ || !ds_ || !ds_->active())
        return;
    // In Insert only the extra row is repainted; it is not yet part of the cursor's count.
    if (ds_->state() == TDataSetState::Insert) {
        if (insertRow_ >= 0 && !columns_.isEmpty())
            emit dataChanged(index(insertRow_, 0), index(insertRow_, int(columns_.size()) - 1));
        return;
    }
    int count = 0;
    if (!guarded([&] { count = ds_->recordCountUnread(); }))
        return;
    // A changed count (rows added, removed, or a vanished row skipped) is not patched row by row;
    // the whole model is reset.
    if (count != rows_) {
        resetFromDataSet();
        return;
    }
    const int r = currentRow();
    if (r >= 0 && !columns_.isEmpty())
        emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
    // A different model row or a different row id counts as a move, so the view hears only of real
    // changes of row.
    const bool moved = r != lastRow_ || ds_->rowId() != lastRowId_;
    rememberRow();
    if (moved)
        emit cursorRowChanged(r);
}

void TDataSetModel::dataSetStateChanged()
{
    if (resetting_ || !ds_)
        return;
    const TDataSetState s = ds_->state();
    if (s == TDataSetState::Insert && insertRow_ < 0) {
        // Append puts the extra row after the last; otherwise it goes at the last browsed row:
        // rows_ 10 and lastRow_ 4 give row 4, old rows 4..9 becoming 5..10.
        const int at = appending_ ? rows_ : std::clamp(lastRow_ < 0 ? 0 : lastRow_, 0, rows_);
        ++changing_;
        beginInsertRows({}, at, at);
        insertRow_ = at;
        endInsertRows();
        --changing_;
        emit cursorRowChanged(at);
    } else if (s != TDataSetState::Insert && insertRow_ >= 0) {
        const int at = insertRow_;
        ++changing_;
        beginRemoveRows({}, at, at);
        insertRow_ = -1;
        endRemoveRows();
        --changing_;
        // After a post that lands on a new row id, only the id is updated; lastRow_ is left as it
        // was, so a later currentRecordChanged whose row differs reports the move.
        if (s == TDataSetState::Browse && ds_->rowId() && ds_->rowId() != lastRowId_) {
            lastRowId_ = ds_->rowId();   // the row just posted
        } else {
            emit cursorRowChanged(currentRow());
        }
    } else if (s == TDataSetState::Edit || s == TDataSetState::Browse) {
        // Entering Edit or going back to Browse repaints the current row, which switches between
        // buffer values and stored values.
        const int r = currentRow();
        if (r >= 0 && !columns_.isEmpty())
            emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
    }
}

bool TDataSetModel::guarded(const std::function<void()> &op)
{
    try {
        op();
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const EDatabaseError &e) {
        emit errorOccurred(e.message(), e.nativeError());
    } catch (const std::exception &e) {
        emit errorOccurred(QString::fromUtf8(e.what()), 0);
    }
    return false;
}

bool TDataSetModel::moveTo(int row)
{
    // The range counts the extra inserted row as a valid target.
    if (!ds_ || !ds_->active() || row < 0 || row >= rows_ + (insertRow_ >= 0 ? 1 : 0))
        return false;
    return guarded([&] {
        // Already there: the pending edit is neither posted nor cancelled.
        if (row == currentRow())
            return;
        int target = dataSetRow(row);
        const TDataSetState s = ds_->state();
        if (s == TDataSetState::Insert || s == TDataSetState::Edit) {
            // An untouched row is cancelled and a modified one posted; the post may move the row
            // in the order, so the target is corrected. Editing row 2 towards target 5, posted at
            // 7: target becomes 4; posted at 0: 4 then back to 5.
            const int editedAt = s == TDataSetState::Edit ? ds_->recNo() - 1 : -1;
            if (!ds_->modified()) {
                ds_->cancel();
            } else {
                ds_->post();
                // The posted row may stand elsewhere in the order now: the target moves with it.
                const int postedAt = ds_->recNo() - 1;
                if (editedAt >= 0 && editedAt < target)
                    --target;
                if (postedAt >= 0 && postedAt <= target)
                    ++target;
            }
        }
        // setRecNo is 1-based.
        ds_->setRecNo(target + 1);
    });
}

bool TDataSetModel::keepingRow(const std::function<void()> &change)
{
    if (!ds_)
        return false;
    // Outside Browse the remembered id is used, so a change made while editing still returns to
    // the last browsed row.
    const int64_t id = ds_->active() && ds_->state() == TDataSetState::Browse ? ds_->rowId() : lastRowId_;
    const bool ok = guarded(change);
    // The result is that of the change alone; a failed return is reported but does not turn it
    // false.
    if (id && ds_->active() && ds_->state() == TDataSetState::Browse && ds_->rowId() != id)
        guarded([&] { ds_->gotoRowId(id); });
    return ok;
}

bool TDataSetModel::refresh()
{
    return keepingRow([this] { ds_->refresh(); });
}

bool TDataSetModel::setFilter(const QString &expression, const DbValues &params, bool filtered)
{
    return keepingRow([&] {
        ds_->setFilter(expression, params);
        ds_->setFiltered(filtered);
    });
}

bool TDataSetModel::reopen()
{
    return keepingRow([this] {
        // The close resets the model with the cursor inactive, clearing wasActive_, so the reset
        // after open goes back to lastRowId_.
        ds_->close();
        ds_->open();
    });
}

// --- editing

void TDataSetModel::setEditable(bool editable) { editable_ = editable; }

bool TDataSetModel::editable() const
{
    // Cells are editable only on a TTable that is not read-only and only after setEditable(true);
    // a TQuery never is.
    return editable_ && ds_ && !ds_->readOnly() && qobject_cast<TTable *>(ds_.data());
}

bool TDataSetModel::append()
{
    if (!ds_)
        return false;
    // Read by dataSetStateChanged when append() puts the cursor into Insert, so the extra row goes
    // after the last.
    appending_ = true;
    const bool ok = guarded([this] { ds_->append(); });
    appending_ = false;
    return ok;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int fi = fieldIndex(index.column());
    if (fi >= 0 && editable() && !column(index.column()).readOnly && !ds_->field(fi).calculated())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int fi = fieldIndex(index.column());
    // Writing into another row first moves there, posting or cancelling the pending edit; if the
    // move fails the value is dropped.
    if (index.row() != currentRow() && !moveTo(index.row()))
        return false;
    return guarded([&] {
        if (ds_->state() == TDataSetState::Browse)
            ds_->edit();
        TField &f = ds_->field(fi);
        // Null, or blank text in a non-text field, clears it: "  " in an Integer column becomes
        // null, while text fields keep blank text.
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()
                               && f.dataType() != TFieldType::String && f.dataType() != TFieldType::Memo)) {
            f.clear();
        } else if (f.dataType() == TFieldType::Currency && value.typeId() == QMetaType::QString) {
            // Text that does not parse as money throws, and guarded turns that into errorOccurred
            // and false.
            const auto m = Montante::parse(value.toString());
            if (!m)
                throw EDatabaseError(dbeOther, QStringLiteral("\"%1\" não é um valor válido.").arg(value.toString()));
            f.setAsCurrency(*m);
        } else if (value.typeId() == QMetaType::QString) {
            f.setAsString(value.toString());
        } else {
            f.setValue(value);
        }
    });
}

// --- reading

DbValue TDataSetModel::storedValue(int row, int column) const
{
    const int f = fieldIndex(column);
    if (!ds_ || !ds_->active() || f < 0 || row < 0 || row >= rowCount())
        return {};
    // The inserted or edited row shows its unposted values from the cursor's fields.
    if (showsBuffer(row))
        return ds_->field(f).asDbValue();
    return ds_->dbValueAt(dataSetRow(row), f);
}

QString TDataSetModel::displayText(int row, int column) const
{
    const DbValue v = storedValue(row, column);
    QString text = displayformat::formatStored(columnType(column), v, this->column(column).format);
    // A memo shows only its first line, trimmed, followed by an ellipsis.
    if (columnType(column) == TFieldType::Memo) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'));
        if (nl >= 0)
            text = text.left(nl).trimmed() + QStringLiteral("…");
    }
    return text;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_ + (insertRow_ >= 0 ? 1 : 0);
}

int TDataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    // Views ask while painting: a read that fails shows an empty cell, never an exception.
    try {
        // Any std::exception from a read, not only a database error, ends as an empty cell.
        return cellData(index, role);
    } catch (const std::exception &) {
        return {};
    }
}

QVariant TDataSetModel::cellData(const QModelIndex &index, int role) const
{
    if (!ds_ || !ds_->active() || !index.isValid() || index.row() >= rowCount())
        return {};
    const int f = fieldIndex(index.column());
    if (f < 0)
        return {};
    const TFieldType type = ds_->field(f).dataType();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole: {
        const DbValue v = storedValue(index.row(), index.column());
        if (v.isNull())
            return type == TFieldType::String || type == TFieldType::Memo || type == TFieldType::Currency ? QVariant(QString()) : QVariant();
        switch (type) {
        case TFieldType::Currency: {
            const Montante m = Montante::fromUnidades(v.toInt64());
            // Money edits with two decimals when its unit count is a multiple of 100, else four:
            // 12300 gives two places, 12345 four.
            return m.toDisplayString(m.unidades() % 100 ? 4 : 2, false);
        }
        case TFieldType::Smallint: case TFieldType::Integer: case TFieldType::Largeint:
            return qlonglong(v.toInt64());
        case TFieldType::Boolean: return v.toInt64() != 0;
        // Only the first 10 characters are read as an ISO date, so a stored time part is ignored.
        case TFieldType::Date: return QDate::fromString(v.toString().left(10), Qt::ISODate);
        case TFieldType::Float: return v.toDouble();
        default: return v.toString();
        }
    }
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = column(index.column()).alignment;
        // A given alignment is kept, with vertical centring added when it has no vertical part.
        if (a)
            return int(a | ((a & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignVCenter));
        switch (type) {
        case TFieldType::Smallint: case TFieldType::Integer: case TFieldType::Largeint:
        case TFieldType::Currency: case TFieldType::Float:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case TFieldType::Boolean:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    default:
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !ds_)
        return {};
    if (orientation == Qt::Vertical)
        return section == insertRow_ ? QVariant(QStringLiteral("*")) : QVariant(section + 1);
    const int f = fieldIndex(section);
    if (f < 0)
        return {};
    QString title = column(section).title;
    if (title.isEmpty())
        title = ds_->field(f).displayLabel();
    // A '|' in the title splits it into header lines, as columnWidthChars expects.
    return title.replace(QLatin1Char('|'), QLatin1Char('\n'));
}
