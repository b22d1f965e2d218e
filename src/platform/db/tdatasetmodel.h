#pragma once
// A grid model over any cursor: one row per cursor row (in its order), one column per visible
// field (headers from displayLabel). Rows are read on demand; the model resets when the cursor
// reopens, refreshes or changes its rows, and follows edits of the current row.
#include <QAbstractTableModel>
#include <QPointer>

#include "platform/db/tdataset.h"

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *dataSet() const { return ds_; }
    int fieldIndex(int column) const;            // column -> field index of the cursor
    // Row of the cursor's current record (-1 when none).
    int currentRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void resetFromDataSet();

private:
    void currentRecordChanged();
    QPointer<TDataSet> ds_;
    QList<int> columns_;
    int rows_ = 0;
};
