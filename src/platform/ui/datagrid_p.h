#pragma once
// The pieces of DataGrid: its view, header, delegate and the strips aligned to the columns.
#include "platform/ui/datagrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class DataGridView : public QTableView {
    Q_OBJECT
public:
    explicit DataGridView(DataGrid *grid);
    // Puts the row at the given distance from the top row, once the rows are laid out.
    void placeRow(int row, int offset);
    int topRow() const;
    // Writes the open cell editor's value, if any.
    void commitEditor();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    DataGrid *grid_;
};

class DataGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DataGridHeader(QWidget *parent);
    void setColors(const QColor &background, const QColor &text);
    int titleLines() const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QStringList lines(int logicalIndex) const;
    QColor background_, text_;
};

class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    DataGrid *grid_;
};

// A strip under or over the rows whose cells stand under the columns: the footer paints
// texts; the filter bar holds one edit per column.
class DataGridStrip : public QWidget {
    Q_OBJECT
public:
    enum Kind { Footer, Filters };
    DataGridStrip(DataGrid *grid, Kind kind);
    void relayout();
    QLineEdit *edit(int column) const { return edits_.value(column); }

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;

private:
    DataGrid *grid_;
    Kind kind_;
    QMap<int, QLineEdit *> edits_;
};
