#include "platform/report/tablegrid.h"

#include <algorithm>

namespace report {

namespace {
qint64 columnKey(double left) { return qRound64(left * 2.0); } // half-millimetre steps
qint64 lineKey(double top) { return qRound64(top * 10.0); }

bool counts(const PageItem &it) { return it.kind == PageItem::Kind::Text && !it.text.trimmed().isEmpty(); }
} // namespace

TableGrid::TableGrid(const PreparedReport &r)
{
    std::vector<qint64> keys;
    for (const PreparedPage &p : r.pages)
        for (const PageItem &it : p.items)
            if (counts(it))
                keys.push_back(columnKey(it.rect.left()));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (qint64 k : keys)
        columns_.push_back(double(k) / 2.0);
    auto columnOf = [&keys](double left) {
        return int(std::lower_bound(keys.begin(), keys.end(), columnKey(left)) - keys.begin());
    };
    for (int p = 0; p < r.pageCount(); ++p) {
        qint64 current = std::numeric_limits<qint64>::min();
        for (const PageItem *it : r.readingOrder(p)) {
            if (!counts(*it))
                continue;
            if (lineKey(it->rect.top()) != current || rows_.empty()) {
                current = lineKey(it->rect.top());
                Row row;
                row.page = p;
                row.top = it->rect.top();
                row.cells.assign(columns_.size(), nullptr);
                rows_.push_back(std::move(row));
            }
            Row &row = rows_.back();
            const int c = columnOf(it->rect.left());
            if (!row.cells[size_t(c)]) {
                row.cells[size_t(c)] = it;
            } else {
                if (row.extra.empty())
                    row.extra.resize(columns_.size());
                row.extra[size_t(c)] += QLatin1Char(' ') + it->text;
            }
        }
    }
}

QString TableGrid::cellText(const Row &row, int column) const
{
    const PageItem *it = row.cells[size_t(column)];
    if (!it)
        return {};
    QString s = it->text;
    if (!row.extra.empty())
        s += row.extra[size_t(column)];
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace report
