// CSV, text laid out as on the page, and simple text.
#include "platform/report/exports_p.h"
#include "platform/report/tablegrid.h"
#include "platform/sys/codepage.h"
#include "platform/sys/csvfield.h"

#include <cmath>

namespace report::exports {

// Rows are separated by semicolons, end in CRLF and are encoded as Windows-1252. Every grid column
// gets a field, empty ones included, so columns line up.
bool csv(const PreparedReport &r, const QString &path, QString *error)
{
    const TableGrid grid(r);
    QString out;
    for (const TableGrid::Row &row : grid.rows()) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c) {
            // Keep line breaks inside a cell: the field is quoted then.
            const PageItem *it = row.cells[size_t(c)];
            QString s = it ? it->text : QString();
            // row.extra is either empty or indexed by column, and its entry is appended to the
            // item's text.
            if (it && !row.extra.empty())
                s += row.extra[size_t(c)];
            cells << csvField(s);
        }
        out += cells.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    return writeWhole(path, codepage::encode(out, "WINDOWS-1252"), error);
}

// Lays the cells out on a character grid where each character covers 2 mm, placing each cell by
// its alignment. It then removes the left margin that all nonblank lines share, and a form feed
// starts each new page.
bool text(const PreparedReport &r, const QString &path, QString *error)
{
    constexpr double kCharMm = 2.0; // one character cell
    const TableGrid grid(r);
    QString out;
    int page = 0;
    for (const TableGrid::Row &row : grid.rows()) {
        if (row.page != page) {
            out += QLatin1Char('\f');
            page = row.page;
        }
        QString line;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const PageItem *it = row.cells[size_t(c)];
            if (!it)
                continue;
            const QString s = grid.cellText(row, c);
            const Qt::Alignment a = r.style(it->style).align;
            // Example: a right-aligned text of 5 characters whose rect ends at 60 mm ends at
            // column 30, so it starts at column 25.
            int start = int(std::lround(it->rect.left() / kCharMm));
            if (a & Qt::AlignRight)
                start = int(std::lround(it->rect.right() / kCharMm)) - int(s.size());
            else if (a & Qt::AlignHCenter)
                start = int(std::lround(it->rect.center().x() / kCharMm)) - int(s.size()) / 2;
            // A cell never starts inside text already on the line, and at least one space
            // separates cells, so an overlapping cell is pushed right instead of overwriting.
            start = qMax(start, line.isEmpty() ? 0 : int(line.size()) + 1);
            line = line.leftJustified(start, QLatin1Char(' ')) + s;
        }
        out += line + QLatin1Char('\n');
    }
    // Trim the margin every line shares.
    QStringList lines = out.split(QLatin1Char('\n'));
    // Blank lines do not count toward the common margin. A leading form feed is set aside first so
    // it does not hide the spaces behind it.
    int common = std::numeric_limits<int>::max();
    for (const QString &l : lines) {
        const QString body = l.startsWith(QLatin1Char('\f')) ? l.mid(1) : l;
        if (body.trimmed().isEmpty())
            continue;
        int n = 0;
        while (n < body.size() && body.at(n) == QLatin1Char(' '))
            ++n;
        common = qMin(common, n);
    }
    if (common != std::numeric_limits<int>::max() && common > 0)
        for (QString &l : lines) {
            const bool ff = l.startsWith(QLatin1Char('\f'));
            const QString body = ff ? l.mid(1) : l;
            // The form feed is put back in front, and the cut is capped at the line's length for
            // short lines.
            l = (ff ? QStringLiteral("\f") : QString()) + body.mid(qMin(common, int(body.size())));
        }
    return writeWhole(path, lines.join(QLatin1Char('\n')).toUtf8(), error);
}

// Cell texts are joined by tabs and empty columns are dropped entirely, so column positions are
// not kept.
bool simpleText(const PreparedReport &r, const QString &path, QString *error)
{
    const TableGrid grid(r);
    QString out;
    for (const TableGrid::Row &row : grid.rows()) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            if (row.cells[size_t(c)])
                cells << grid.cellText(row, c);
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return writeWhole(path, out.toUtf8(), error);
}

} // namespace report::exports
