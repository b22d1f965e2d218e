/*
 * Base cursor logic: it keeps the ordered field list (data fields first, calculated fields after),
 * moves a current row through virtual hooks (rowExistsAt, readRow, rowCount, dropRow,
 * resolvePosition, reload), follows a master cursor and defers notifications while controls are
 * disabled. Two buffers are shared: cur_ holds the current row and scratch_ serves random reads
 * and searches, with scratchPos_ naming the position scratch_ holds (-1 for none). Buffers are
 * sized at open from the field count doOpen leaves, so calculated fields must exist before open.
 * Editing is refused here; subclasses that write override it.
 */
#include "platform/db/tdataset.h"
#include "platform/db/tdatabase.h"

// Registering with the database lets TDatabase::close close this cursor before the connection
// goes.
TDataSet::TDataSet(TDatabase *db, QObject *parent) : QObject(parent), db_(db)
{
    if (db_)
        db_->registerDataSet(this);
}

TDataSet::~TDataSet()
{
    // Subclasses close themselves (doClose is theirs); only the link to the database is left here.
    if (db_)
        db_->unregisterDataSet(this);
}

// Only a closed cursor moves, so no open statement is left pointing at the old connection.
void TDataSet::setDatabase(TDatabase *db)
{
    if (db == db_)
        return;
    if (active())
        throw EDatabaseError(dbeOther, QStringLiteral("Não é possível mudar a base de dados de um conjunto de dados aberto."));
    if (db_)
        db_->unregisterDataSet(this);
    db_ = db;
    if (db_)
        db_->registerDataSet(this);
}

QString TDataSet::displayName() const
{
    const QString n = objectName();
    return n.isEmpty() ? describe() : n;
}

void TDataSet::checkActive() const
{
    if (!active())
        throw EDatabaseError(dbeOther, QStringLiteral("O conjunto de dados %1 não está aberto.").arg(displayName()));
}

// A pending edit is posted if any field was assigned, otherwise cancelled, so a move never leaves
// one half done; const_cast because post and cancel change state.
void TDataSet::checkBrowse() const
{
    checkActive();
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) {
        auto *self = const_cast<TDataSet *>(this);
        if (modified_)
            self->post();
        else
            self->cancel();
    }
}

// No signal while controls are disabled; enableControls emits stateChanged anyway when the count
// returns to zero.
void TDataSet::setState(TDataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    if (!controlsDisabled())
        emit stateChanged();
}

// Order matters: buffers are sized from the fields doOpen declared, then the first row is placed;
// eof is true only for an empty result, bof always. afterOpen runs before dataSetChanged,
// afterScroll after it.
void TDataSet::open()
{
    if (active())
        return;
    if (!db_ || !db_->connected())
        throw EDatabaseError(dbeOther, QStringLiteral("A base de dados de %1 não está ligada.").arg(displayName()));
    doOpen();
    cur_.resize(fieldCount());
    orig_.resize(fieldCount());
    scratch_.resize(fieldCount());
    changed_.assign(size_t(fieldCount()), false);
    scratchPos_ = -1;
    state_ = TDataSetState::Browse;
    setCurrent(0, 1);
    bof_ = true;
    eof_ = pos_ < 0;
    if (afterOpen)
        afterOpen(*this);
    notifyDataSetChanged();
    if (afterScroll)
        afterScroll(*this);
    if (!controlsDisabled())
        emit stateChanged();
}

void TDataSet::close()
{
    if (!active())
        return;
    doClose();
    state_ = TDataSetState::Inactive;
    modified_ = false;
    pos_ = -1;
    eof_ = bof_ = true;
    cur_.clearValues();
    scratchPos_ = -1;
    notifyDataSetChanged();
    if (!controlsDisabled())
        emit stateChanged();
}

void TDataSet::clearFields()
{
    rebuildPos_ = 0;
}

// Worked example: fields [A,B,C | calc D], rebuilt with A then X: A at 0 matches and is kept; X at
// 1 does not, so B and C are erased, X inserted at 1 and indexes renumbered to [A,X,D]. Erased
// TField objects are destroyed, so pointers to them stop being valid.
void TDataSet::addDataField(const QString &name, TFieldType type, int size)
{
    // A field of the same name at the same place is kept, so references to it stay good when
    // the cursor is reopened.
    const int k = rebuildPos_++;
    if (k < dataFields_ && fields_[size_t(k)]->name_ == name) {
        fields_[size_t(k)]->type_ = type;
        fields_[size_t(k)]->size_ = size;
        return;
    }
    fields_.erase(fields_.begin() + k, fields_.begin() + dataFields_);
    dataFields_ = k;
    fields_.insert(fields_.begin() + k, std::unique_ptr<TField>(new TField(this, k, name, type, size, false)));
    ++dataFields_;
    for (size_t i = size_t(k); i < fields_.size(); ++i)
        fields_[i]->index_ = int(i);
}

// Data fields not declared again in this pass are dropped (rebuilding [A,B,C] with only A removes
// B and C), and every index is renumbered.
void TDataSet::finishFields()
{
    if (rebuildPos_ < dataFields_) {
        fields_.erase(fields_.begin() + rebuildPos_, fields_.begin() + dataFields_);
        dataFields_ = rebuildPos_;
        for (size_t i = 0; i < fields_.size(); ++i)
            fields_[i]->index_ = int(i);
    }
}

// Appended after every data field; refused while open because the row buffers were sized at open.
TField &TDataSet::addCalcField(const QString &name, TFieldType type, int size)
{
    if (active())
        throw EDatabaseError(dbeOther, QStringLiteral("Os campos calculados declaram-se com o conjunto de dados fechado."));
    fields_.push_back(std::unique_ptr<TField>(new TField(this, int(fields_.size()), name, type, size, true)));
    return *fields_.back();
}

// Case-insensitive; the first match wins, so a data field hides a calculated field of the same
// name.
TField *TDataSet::findField(const QString &name)
{
    for (auto &f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField &TDataSet::fieldByName(const QString &name)
{
    if (TField *f = findField(name))
        return *f;
    throw EDatabaseError(dbeOther, QStringLiteral("%1: campo '%2' não encontrado.").arg(displayName(), name));
}

QStringList TDataSet::fieldNames() const
{
    QStringList n;
    for (const auto &f : fields_)
        n << f->fieldName();
    return n;
}

// --- navigation

void TDataSet::setEmptyPosition()
{
    pos_ = -1;
    cur_.clearValues();
    eof_ = bof_ = true;
}

// Negative positions clamp to 0 and positions past the end go to the last row. A row whose read
// fails is dropped and the loop retries: forward at the same position, backward one before.
// Returns false only once no row is left, leaving the empty position.
bool TDataSet::setCurrent(int pos, int direction)
{
    for (;;) {
        if (pos < 0)
            pos = 0;
        if (!rowExistsAt(pos)) {
            const int n = rowCount();
            if (n == 0) {
                setEmptyPosition();
                return false;
            }
            pos = n - 1;
        }
        if (readRow(pos, cur_)) {
            pos_ = pos;
            calcFields(cur_);
            scratchPos_ = -1;
            return true;
        }
        dropRow(pos);   // vanished meanwhile
        if (direction < 0)
            --pos;
    }
}

// For a row made current without a position: pos_ is -1 yet bof and eof are false, so navigation
// stays possible and recNo reports 0.
void TDataSet::setCurrentUnplaced()
{
    pos_ = -1;
    eof_ = bof_ = false;
    calcFields(cur_);
    scratchPos_ = -1;
}

// onCalcFields writes through the fields, which act on cur_, so another buffer is swapped into
// cur_ for the call and swapped back, on a throw as well. State is CalcFields meanwhile, and
// calculated values start NULL.
void TDataSet::calcFields(RecordBuffer &buf)
{
    if (!onCalcFields || dataFields_ == int(fields_.size()))
        return;
    const bool swap = &buf != &cur_;
    if (swap)
        std::swap(buf, cur_);
    const TDataSetState saved = state_;
    state_ = TDataSetState::CalcFields;
    for (int i = dataFields_; i < int(fields_.size()); ++i)
        cur_.setNull(i);
    try {
        onCalcFields(*this);
    } catch (...) {
        state_ = saved;
        if (swap)
            std::swap(buf, cur_);
        throw;
    }
    state_ = saved;
    if (swap)
        std::swap(buf, cur_);
}

// afterScroll always runs; only the signal waits while controls are disabled.
void TDataSet::notifyScroll()
{
    if (afterScroll)
        afterScroll(*this);
    if (controlsDisabled())
        pendingChange_ = true;
    else
        emit recordChanged();
}

// Rows may have changed, so the one-row scratch cache is forgotten.
void TDataSet::notifyDataSetChanged()
{
    scratchPos_ = -1;
    if (controlsDisabled())
        pendingChange_ = true;
    else
        emit dataSetChanged();
}

void TDataSet::notifyRecordChanged()
{
    if (controlsDisabled())
        pendingChange_ = true;
    else
        emit recordChanged();
}

void TDataSet::first()
{
    checkBrowse();
    setCurrent(0, 1);
    bof_ = true;
    eof_ = pos_ < 0;
    notifyScroll();
}

// With no rows rowCount()-1 is -1, which setCurrent clamps and then finds empty, so bof ends true
// as well.
void TDataSet::last()
{
    checkBrowse();
    setCurrent(rowCount() - 1, -1);
    eof_ = true;
    bof_ = pos_ < 0;
    notifyScroll();
}

// If every later row vanished, setCurrent falls back to the last row, the one already current; the
// unchanged rowId shows that and sets eof. No scroll notice is sent when nothing moved.
void TDataSet::next()
{
    checkBrowse();
    if (eof_)
        return;
    int p = resolvePosition();
    if (p < 0) {
        eof_ = true;   // a row found by key that the cursor's conditions leave out
        return;
    }
    if (!rowExistsAt(p + 1)) {
        eof_ = true;
        return;
    }
    const int64_t before = cur_.rowId;
    setCurrent(p + 1, 1);
    if (cur_.rowId == before)   // every later row vanished
        eof_ = true;
    else
        bof_ = false;
    notifyScroll();
}

void TDataSet::prior()
{
    checkBrowse();
    if (bof_)
        return;
    const int p = resolvePosition();
    if (p <= 0) {
        bof_ = true;
        return;
    }
    setCurrent(p - 1, -1);
    eof_ = false;
    notifyScroll();
}

// Returns the distance actually moved. Example: 10 rows, at position 8, moveBy(5): target 13 is
// cut to 9, eof is set, result 1. An unplaced row or a distance of 0 gives 0 without moving.
int TDataSet::moveBy(int distance)
{
    checkBrowse();
    const int p = resolvePosition();
    if (p < 0 || distance == 0)
        return 0;
    const int n = rowCount();
    int target = p + distance;
    eof_ = bof_ = false;
    if (target >= n) {
        target = n - 1;
        eof_ = true;
    }
    if (target < 0) {
        target = 0;
        bof_ = true;
    }
    setCurrent(target, distance > 0 ? 1 : -1);
    notifyScroll();
    return pos_ - p;
}

// Asks only for row 0 instead of counting every row.
bool TDataSet::isEmpty()
{
    checkActive();
    return !rowExistsAt(0);
}

int TDataSet::recordCount()
{
    checkActive();
    return rowCount();
}

int TDataSet::recordCountUnread()
{
    checkActive();
    return countRows();
}

// One-based; 0 while inserting or for a row without a position.
int TDataSet::recNo()
{
    checkActive();
    if (state_ == TDataSetState::Insert)
        return 0;
    const int p = resolvePosition();
    return p < 0 ? 0 : p + 1;
}

// Out-of-range numbers land on the first or last row through setCurrent's clamping; only an empty
// result sets both bof and eof.
void TDataSet::setRecNo(int recNo)
{
    checkBrowse();
    setCurrent(recNo - 1, 1);
    eof_ = bof_ = false;
    if (pos_ < 0)
        eof_ = bof_ = true;
    notifyScroll();
}

// Linear: reads each row into scratch_ until the rowId matches; -1 when none does.
int TDataSet::positionOfRowId(int64_t id)
{
    const int n = rowCount();
    for (int i = 0; i < n; ++i)
        if (readRow(i, scratch_) && scratch_.rowId == id)
            return i;
    scratchPos_ = -1;
    return -1;
}

// On false the current row and flags stay as they were.
bool TDataSet::gotoRowId(int64_t rowId)
{
    checkBrowse();
    const int p = positionOfRowId(rowId);
    if (p < 0)
        return false;
    setCurrent(p, 1);
    eof_ = bof_ = false;
    notifyScroll();
    return true;
}

// After reload it keeps the same row by rowId; a rowId of 0 or a row now gone falls back to the
// old position, clamped by setCurrent.
void TDataSet::refresh()
{
    checkBrowse();
    const int64_t id = cur_.rowId;
    const int oldPos = pos_;
    reload();
    const int p = id ? positionOfRowId(id) : -1;
    if (p >= 0)
        setCurrent(p, 1);
    else
        setCurrent(oldPos < 0 ? 0 : oldPos, 1);
    eof_ = bof_ = pos_ < 0;
    notifyDataSetChanged();
    notifyScroll();
}

// --- searching and filtering

bool TDataSet::locate(const QString &fieldNames, const DbValues &values, TLocateOptions options)
{
    checkBrowse();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw EDatabaseError(dbeOther, QStringLiteral("Locate: o número de campos e de valores não coincide."));
    QList<int> idx;
    for (const QString &n : names)
        idx << fieldByName(n.trimmed()).index();
    if (!doLocate(idx, values, options))
        return false;
    notifyScroll();
    return true;
}

namespace {
// NULL matches only NULL. If either side is text both compare as text (partialKey: a prefix, so
// "lis" finds "Lisboa" when caseInsensitive); otherwise Float compares as double, the rest as
// int64.
bool valueMatches(const RecordBuffer &b, int i, const DbValue &v, TLocateOptions o, TFieldType type)
{
    if (v.isNull())
        return b.isNull(i);
    if (b.isNull(i))
        return false;
    const DbValue stored = b.value(i);
    if (stored.kind() == DbValue::Kind::Text || v.kind() == DbValue::Kind::Text) {
        const QString s = b.text(i);
        const QString w = v.toString();
        const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return o.partialKey ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
    }
    if (type == TFieldType::Float || stored.kind() == DbValue::Kind::Float || v.kind() == DbValue::Kind::Float)
        return stored.toDouble() == v.toDouble();
    return stored.toInt64() == v.toInt64();
}
} // namespace

// Scans from the first row whatever the current one is, computing calculated fields so they can be
// searched too; the first row matching every field becomes current.
bool TDataSet::doLocate(const QList<int> &fields, const DbValues &givenValues, TLocateOptions options)
{
    // Values as the fields store them (money as its count, dates ISO...), as a table compares them.
    DbValues values;
    for (int k = 0; k < fields.size(); ++k)
        values << fields_[size_t(fields[k])]->toStored(givenValues[k], false);
    const int n = rowCount();
    for (int r = 0; r < n; ++r) {
        if (!readRow(r, scratch_))
            continue;
        calcFields(scratch_);
        bool all = true;
        for (int k = 0; k < fields.size() && all; ++k)
            all = valueMatches(scratch_, fields[k], values[k], options, fields_[size_t(fields[k])]->dataType());
        if (all) {
            scratchPos_ = -1;
            setCurrent(r, 1);
            eof_ = bof_ = false;
            return true;
        }
    }
    scratchPos_ = -1;
    return false;
}

// Only a change is applied; the rows reopen only when filtering is on, otherwise the expression
// waits for setFiltered.
void TDataSet::setFilter(const QString &expression, const DbValues &params)
{
    if (expression == filter_ && params == filterParams_)
        return;
    if (active())
        checkBrowse();
    filter_ = expression;
    filterParams_ = params;
    if (active() && filtered_) {
        reopenRows();
    }
}

void TDataSet::setFiltered(bool filtered)
{
    if (filtered == filtered_)
        return;
    if (active())
        checkBrowse();
    filtered_ = filtered;
    if (active()) {
        reopenRows();
    }
}

// --- master-detail

void TDataSet::setMasterSource(TDataSet *master, const QString &masterFields)
{
    if (master == this)
        throw EDatabaseError(dbeOther, QStringLiteral("Um conjunto de dados não pode ser mestre de si próprio."));
    disconnect(masterScrollConn_);
    disconnect(masterChangeConn_);
    master_ = master;
    masterFields_ = master ? masterFields : QString();
    masterFieldList_ = masterFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &f : masterFieldList_)
        f = f.trimmed();
    lastMasterValues_.clear();
    lastMasterHadRow_ = false;
    if (master) {
        masterScrollConn_ = connect(master, &TDataSet::recordChanged, this, &TDataSet::onMasterRecordChanged);
        masterChangeConn_ = connect(master, &TDataSet::dataSetChanged, this, &TDataSet::onMasterDataSetChanged);
    }
    if (active())
        masterChanged();
}

// False when there is no master, it is closed, or it has no row (no position, rowId 0, not
// inserting); a row without a position but with a rowId still counts.
bool TDataSet::masterValues(DbValues *values) const
{
    values->clear();
    TDataSet *m = master_.data();
    if (!m || !m->active() || (m->pos_ < 0 && m->cur_.rowId == 0 && m->state_ != TDataSetState::Insert))
        return false;
    for (const QString &f : masterFieldList_)
        values->append(m->fieldByName(f).asDbValue());
    return true;
}

// Reopens only when the key values or whether the master has a row changed, so scrolling the
// master over rows with the same key reloads nothing. A detail being edited is left alone.
void TDataSet::onMasterRecordChanged()
{
    if (!active() || state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)
        return;
    DbValues v;
    const bool has = masterValues(&v);
    if (has == lastMasterHadRow_ && v == lastMasterValues_)
        return;
    masterChanged();
}

void TDataSet::onMasterDataSetChanged()
{
    if (!active() || state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)
        return;
    masterChanged();
}

// The key is recorded before the reload so the next master move compares against it.
void TDataSet::masterChanged()
{
    lastMasterHadRow_ = masterValues(&lastMasterValues_);
    reopenRows();
}

// first() also finishes any pending edit and places the cursor on the first row.
void TDataSet::reopenRows()
{
    reload();
    notifyDataSetChanged();
    first();
}

// --- editing: read-only by default

void TDataSet::insert()
{
    throw EDatabaseError(dbeOther, QStringLiteral("O conjunto de dados %1 é só de leitura.").arg(displayName()));
}
void TDataSet::edit() { insert(); }
void TDataSet::post()
{
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)
        insert();
}
void TDataSet::cancel() {}
void TDataSet::deleteRecord() { insert(); }

// modified_ decides in checkBrowse whether a pending edit is posted or cancelled.
void TDataSet::fieldAssigned(int index)
{
    changed_[size_t(index)] = true;
    modified_ = true;
    notifyRecordChanged();
}

// --- controls

void TDataSet::disableControls() { ++disableCount_; }

// Calls beyond the matching disables are ignored. Reaching zero always emits dataSetChanged and
// stateChanged, even with nothing pending; recordChanged is not emitted, the wider signal covers
// it.
void TDataSet::enableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0) {
        pendingChange_ = false;
        scratchPos_ = -1;
        emit dataSetChanged();
        emit stateChanged();
    }
}

// --- random access

bool TDataSet::loadScratch(int row)
{
    if (row == scratchPos_)
        return true;
    if (!rowExistsAt(row) || !readRow(row, scratch_)) {
        scratchPos_ = -1;
        return false;
    }
    calcFields(scratch_);
    scratchPos_ = row;
    return true;
}

// Out-of-range arguments or a closed cursor give NULL; the current row in Browse is read without
// the cache.
DbValue TDataSet::dbValueAt(int row, int fieldIndex)
{
    if (!active() || row < 0 || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    if (row == pos_ && state_ == TDataSetState::Browse)
        return rowWith(fieldIndex).value(fieldIndex);
    if (!loadScratch(row))
        return {};
    return scratch_.value(fieldIndex);
}

// The scratch row is swapped into cur_ so the field converts it exactly as the current row, then
// swapped back even when the field throws.
QVariant TDataSet::valueAt(int row, int fieldIndex)
{
    if (!active() || row < 0 || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    if (row == pos_ && state_ == TDataSetState::Browse)
        return fields_[size_t(fieldIndex)]->value();
    if (!loadScratch(row))
        return {};
    // Read through the field so types convert as for the current row.
    std::swap(cur_, scratch_);
    QVariant v;
    try {
        v = fields_[size_t(fieldIndex)]->value();
    } catch (...) {
        std::swap(cur_, scratch_);
        throw;
    }
    std::swap(cur_, scratch_);
    return v;
}
