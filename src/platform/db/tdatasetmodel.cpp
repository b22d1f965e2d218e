#include "platform/db/tdatasetmodel.h"
#include "platform/db/tdataset.h"

TDataSetModel::TDataSetModel(TDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), ds_(dataSet)
{
    if (ds_) {
        connect(ds_, &TDataSet::dataSetChanged, this, &TDataSetModel::resetFromDataSet);
        connect(ds_, &TDataSet::recordChanged, this, &TDataSetModel::currentRecordChanged);
    }
    resetFromDataSet();
}

void TDataSetModel::resetFromDataSet()
{
    beginResetModel();
    columns_.clear();
    rows_ = 0;
    if (ds_ && ds_->active()) {
        for (int i = 0; i < ds_->fieldCount(); ++i)
            if (ds_->field(i).visible())
                columns_ << i;
        rows_ = ds_->recordCount();
    }
    endResetModel();
}

void TDataSetModel::currentRecordChanged()
{
    if (!ds_ || !ds_->active())
        return;
    if (ds_->recordCount() != rows_) {
        resetFromDataSet();
        return;
    }
    const int r = currentRow();
    if (r >= 0 && !columns_.isEmpty())
        emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
}

int TDataSetModel::fieldIndex(int column) const
{
    return column >= 0 && column < columns_.size() ? columns_[column] : -1;
}

int TDataSetModel::currentRow() const
{
    if (!ds_ || !ds_->active() || ds_->state() == TDataSetState::Insert)
        return -1;
    return ds_->recNo() - 1;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int TDataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!ds_ || !index.isValid() || index.row() >= rows_)
        return {};
    const int f = fieldIndex(index.column());
    if (f < 0)
        return {};
    const TFieldType type = ds_->field(f).dataType();
    switch (role) {
    case Qt::DisplayRole: case Qt::EditRole: {
        const QVariant v = ds_->valueAt(index.row(), f);
        if (role == Qt::DisplayRole && type == TFieldType::Currency && v.isValid()) {
            const DbValue raw = ds_->dbValueAt(index.row(), f);
            return Montante::fromUnidades(raw.toInt64()).toDisplayString(2);
        }
        if (role == Qt::DisplayRole && type == TFieldType::Boolean)
            return {};
        return v;
    }
    case Qt::CheckStateRole:
        if (type == TFieldType::Boolean)
            return ds_->valueAt(index.row(), f).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        switch (type) {
        case TFieldType::Smallint: case TFieldType::Integer: case TFieldType::Largeint:
        case TFieldType::Currency: case TFieldType::Float:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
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
        return section + 1;
    const int f = fieldIndex(section);
    return f < 0 ? QVariant() : QVariant(ds_->field(f).displayLabel());
}
