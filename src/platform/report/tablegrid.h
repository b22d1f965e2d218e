#pragma once
// The text items of a prepared report as rows and columns, for the tabular exports: a row per
// line of items on a page, a column per distinct left edge across the whole report.
#include "platform/report/preparedreport.h"

#include <vector>

namespace report {

class TableGrid {
public:
    struct Row {
        int page = 0;
        double top = 0;
        std::vector<const PageItem *> cells; // one per column, null where empty
        std::vector<QString> extra;          // text of items that fell on an occupied cell, by column
    };

    explicit TableGrid(const PreparedReport &r);

    int columnCount() const { return int(columns_.size()); }
    const std::vector<double> &columnLefts() const { return columns_; }
    const std::vector<Row> &rows() const { return rows_; }

    // A cell's text on one line (line breaks become blanks), with any overlapping item's text.
    QString cellText(const Row &row, int column) const;

private:
    std::vector<double> columns_;
    std::vector<Row> rows_;
};

} // namespace report
