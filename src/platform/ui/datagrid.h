#pragma once
// The data grid: a table view over a cursor (through TDataSetModel) or any table model, with
// - titles of one or two lines ("Taxonomia|Tipo": adjacent columns with the same first line
//   share it), a header colour, display formats per column (see TGridColumn);
// - row and cell styles given by the caller (colours and fonts per row or cell);
// - a footer aligned to the columns: counts ("#####0 Contas") and exact sums of money columns,
//   worked out once each time the rows change (a post, a delete, a filter), never to paint;
// - the grid and the cursor in step both ways; the row (by row id) and the scroll kept across
//   refresh, filter and reopen;
// - Enter and double-click signals; typing seeks in the focused column; Ctrl+F finds; a filter
//   per column (contains, without case or accents, the text bound as a parameter);
// - export of what it shows to CSV (";", Windows-1252) and XLSX.
// Only the rows on screen are read to paint. Errors of the cursor (a refused post...) never
// leave the grid: they go to the error handler and errorOccurred(); the row stays in edit.
#include "platform/db/tdatasetmodel.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QTableView;
class QLineEdit;
class QLabel;
class DataGridView;
class DataGridHeader;
class DataGridStrip;

struct DataGridStyle {
    QColor background;   // invalid: the grid's own
    QColor foreground;
    std::optional<QFont> font;
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // --- what it shows
    // Over a cursor: the grid makes its model (columns as given, or every visible field).
    void setDataSet(TDataSet *dataSet, const QList<TGridColumn> &columns = {});
    // Over any table model (a TDataSetModel is recognised); the grid does not own it.
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return model_; }
    TDataSetModel *dataSetModel() const { return dsModel_; }
    TDataSet *dataSet() const { return dsModel_ ? dsModel_->dataSet() : nullptr; }
    QTableView *view() const;
    void setColumns(const QList<TGridColumn> &columns);   // over a cursor
    void setColumnWidthChars(int column, int chars);
    // Allows editing in the cells (over a table cursor that is not read-only).
    void setEditable(bool editable);

    // --- looks
    void setHeaderColor(const QColor &background, const QColor &text = {});
    using RowStyler = std::function<void(int row, DataGridStyle &style)>;
    using CellStyler = std::function<void(int row, int column, DataGridStyle &style)>;
    void setRowStyler(RowStyler styler);
    void setCellStyler(CellStyler styler);
    // For stylers: a field's stored value at a row (money as its count, dates ISO).
    DbValue storedValue(int row, const QString &field) const;
    // A cell's whole text when the room its column gives it cuts it (it then shows in the cell's
    // tooltip), else empty.
    QString cutCellText(int row, int column) const;
    // Widens the column, when it is narrower, to show `sample` whole in `font` (a styler's bold).
    void widenColumnFor(int column, const QString &sample, const QFont &font);

    // --- footer
    // Count of rows with a number format ("#####0 Contas"); sum of a column (money exact,
    // whole numbers; format as the column's when empty); fixed text.
    void setFooterCount(int column, const QString &format = QStringLiteral("#####0"));
    void setFooterSum(int column, const QString &format = {});
    void setFooterText(int column, const QString &text);
    // The text colour of a column's footer (invalid: the grid's text colour).
    void setFooterColor(int column, const QColor &color);
    QColor footerColor(int column) const { return footers_.value(column).color; }
    // A caller that knows its totals (an SQL aggregate) gives them here: the value of a sum
    // column, asked each time the rows change; nullopt falls back to reading the rows.
    void setFooterSource(std::function<std::optional<Montante>(int column)> source);
    void clearFooters();
    QString footerText(int column) const;   // as shown (worked out now when the rows changed)
    Montante footerSum(int column) const;

    // --- cursor
    int currentRow() const;
    bool setCurrentRow(int row);
    bool insertRow();   // a new row where the cursor is
    bool appendRow();   // a new row at the end
    bool post();
    bool cancel();
    bool deleteRow();   // the caller asks for confirmation first
    // Keep the row (by row id) and its place on screen.
    bool refresh();
    bool reopen();

    // --- searching
    // First row from the one after the current (wrapping) whose cell in the column contains the
    // text, without case or accents; the column -1 is the focused one.
    bool find(const QString &text, int column = -1);
    void showFindBar();
    // Typing in a cell that cannot be edited seeks in its column (on by default).
    void setIncrementalSearch(bool on) { incremental_ = on; }
    bool incrementalSearch(const QString &typed, int column = -1);

    // --- column filters (over a cursor): "contains, without case or accents"
    void setColumnFilter(int column, const QString &text);
    QString columnFilter(int column) const { return filters_.value(column); }
    void clearColumnFilters();
    void setFilterBarVisible(bool visible);
    // Conditions of the caller kept under the column filters (SQL with "?" and its values).
    void setBaseFilter(const QString &expression, const DbValues &params = {});

    // --- export of what it shows: visible columns in their order, titles, rows as shown, footer
    bool exportCsv(const QString &path, QString *error = nullptr) const;
    bool exportXlsx(const QString &path, QString *error = nullptr) const;

    // --- errors: the handler (when given) and the signal both hear them
    void setErrorHandler(std::function<void(const QString &message, int nativeError)> handler);

signals:
    void enterPressed(int row);
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);
    void errorOccurred(const QString &message, int nativeError);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DataGridView;
    friend class DataGridStrip;
    friend class DataGridDelegate;
    void attach(QAbstractItemModel *model);
    void cursorRowChanged(int row);
    void viewRowChanged(int row);
    void reportError(const QString &message, int nativeError);
    bool guarded(const std::function<void()> &op);
    void keepView(const std::function<void()> &change);
    void applyWidths();
    int textMargins() const;
    void applyFilters();
    void footersDirty();
    void computeFooters() const;
    QString headerTitle(int column) const;
    QList<int> shownColumns() const;   // logical columns in visual order, hidden ones left out
    QString cellText(int row, int column) const;
    int focusedColumn() const;
    QRect columnRect(int column, const QWidget *in) const;
    void styleFor(int row, int column, DataGridStyle &style) const;

    DataGridView *view_ = nullptr;
    DataGridHeader *header_ = nullptr;
    DataGridStrip *filterBar_ = nullptr;
    DataGridStrip *footer_ = nullptr;
    QWidget *findBar_ = nullptr;
    QLineEdit *findEdit_ = nullptr;
    QLabel *findInfo_ = nullptr;
    QPointer<QAbstractItemModel> model_;
    QPointer<TDataSetModel> dsModel_;
    TDataSetModel *ownModel_ = nullptr;
    QList<QMetaObject::Connection> modelConns_;
    QStringList widthKey_;
    RowStyler rowStyler_;
    CellStyler cellStyler_;
    std::function<void(const QString &, int)> errorHandler_;

    struct Footer {
        enum Kind { None, Count, Sum, Text } kind = None;
        QString format;
        QColor color;
    };
    QMap<int, Footer> footers_;
    std::function<std::optional<Montante>(int)> footerSource_;
    mutable bool footersDirty_ = true;
    mutable QMap<int, Montante> sums_;
    mutable int counted_ = 0;

    QMap<int, QString> filters_;
    QString baseFilter_;
    DbValues baseParams_;
    bool filtering_ = false;

    bool syncing_ = false;
    bool justReset_ = false;
    int savedOffset_ = -1;
    bool keepingView_ = false;
    bool incremental_ = true;
    QString typed_;
    qint64 typedAt_ = 0;
};
