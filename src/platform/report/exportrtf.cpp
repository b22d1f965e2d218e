/*
 * Writes the report's table grid as RTF: one paragraph per grid row, with columns separated by
 * tabs whose stops match the grid's column positions, and a page break whenever the row's page
 * changes. Paper size comes from the first page.
 */
#include "platform/report/exports_p.h"
#include "platform/report/tablegrid.h"

#include <cmath>

namespace report::exports {

namespace {

// There are 1440 twips per inch, so 10 mm gives 567.
int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

QByteArray rtfText(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (c == QLatin1Char('\n')) {
            out += "\\line ";
        } else if (u < 128) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

bool rtf(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error)
{
    const TableGrid grid(r);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n";
    out += "{\\info{\\title " + rtfText(r.title) + "}{\\author " + rtfText(o.creator) + "}}\n";
    const QSizeF page = r.pages.front().size;
    out += "\\paperw" + QByteArray::number(twips(page.width())) + "\\paperh" + QByteArray::number(twips(page.height()));
    const double first = grid.columnLefts().empty() ? 10.0 : grid.columnLefts().front();
    // The left margin is the first column's left edge, so that column starts at the text margin
    // and tab stops count from it. The other three margins are a fixed 10 mm.
    out += "\\margl" + QByteArray::number(twips(first)) + "\\margr" + QByteArray::number(twips(10)) + "\\margt"
           + QByteArray::number(twips(10)) + "\\margb" + QByteArray::number(twips(10)) + "\n";
    QByteArray tabs;
    for (double left : grid.columnLefts())
        if (left > first)
            tabs += "\\tx" + QByteArray::number(twips(left - first));
    int page_ = 0;
    for (const TableGrid::Row &row : grid.rows()) {
        if (row.page != page_) {
            out += "\\page\n";
            page_ = row.page;
        }
        // Each row resets formatting to font 0 at 8 pt (fs counts half-points) and reapplies the
        // tab stops.
        out += "\\pard\\plain\\f0\\fs16" + tabs + ' ';
        int last = grid.columnCount() - 1;
        while (last >= 0 && !row.cells[size_t(last)])
            --last;
        for (int c = 0; c <= last; ++c) {
            if (c > 0)
                out += "\\tab ";
            const PageItem *it = row.cells[size_t(c)];
            if (!it)
                continue;
            const bool bold = r.style(it->style).bold;
            // Each cell is its own group, so bold ends with the cell and does not spill into the
            // next column.
            out += bold ? "{\\b " : "{";
            out += rtfText(grid.cellText(row, c)) + '}';
        }
        out += "\\par\n";
    }
    out += "}\n";
    return writeWhole(path, out, error);
}

} // namespace report::exports
