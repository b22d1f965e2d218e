/*
 * Writes the report's table grid into a single worksheet with libxlsxwriter. The workbook is built
 * in a temp file beside path and moved into place by putInPlace only once workbook_close succeeds;
 * the failure paths that follow remove the temp. Money, integers, floats and dates are written as
 * typed cells when the cell holds only its item, and everything else becomes text. Bold carries
 * over to text and money.
 */
#include "platform/report/exports_p.h"
#include "platform/report/tablegrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>


namespace report::exports {

bool xlsx(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error)
{
    // Sets the message and returns false, so a failure path can simply end with return fail(...).
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, why);
        return false;
    };
    // Written beside the target and put in its place once complete.
    const QString temp = tempBeside(path, error);
    if (temp.isEmpty())
        return false;
    const QByteArray tmpName = QFile::encodeName(temp);

    const TableGrid grid(r);
    // Constant-memory mode spills rows to scratch files, placed here in the system temp directory.
    QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opts = {};
    opts.constant_memory = LXW_TRUE; // rows are written in order: memory stays flat for long reports
    opts.tmpdir = tmpDir.data();
    lxw_workbook *wb = workbook_new_opt(tmpName.constData(), &opts);
    if (!wb) {
        putInPlace(temp, path, false, nullptr);
        return fail(QStringLiteral("erro da biblioteca XLSX"));
    }
    // The byte arrays outlive the call, so the char pointers stored in props stay valid while
    // workbook_set_properties reads them.
    QByteArray title = r.title.toUtf8(), author = o.creator.toUtf8();
    lxw_doc_properties props = {};
    props.title = title.data();
    props.author = author.data();
    workbook_set_properties(wb, &props);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Mapa");
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *whole = workbook_add_format(wb);
    format_set_num_format(whole, "0");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *boldMoney = workbook_add_format(wb);
    format_set_bold(boldMoney);
    format_set_num_format(boldMoney, "#,##0.00");

    const auto &lefts = grid.columnLefts();
    for (int c = 0; c < grid.columnCount(); ++c) {
        // Width is half the gap to the next column's left edge, clamped to 4 through 60. The last
        // column assumes a 30 mm gap, so lefts of 10 and 50 give a width of 20.
        const double next = c + 1 < grid.columnCount() ? lefts[size_t(c + 1)] : lefts[size_t(c)] + 30;
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qBound(4.0, (next - lefts[size_t(c)]) / 2.0, 60.0), nullptr);
    }
    lxw_row_t rowNo = 0;
    // The row limit is checked before any row is written. The workbook is closed before its temp
    // file is removed.
    if (grid.rows().size() > size_t(LXW_ROW_MAX)) {
        workbook_close(wb);
        putInPlace(temp, path, false, nullptr);
        return fail(QStringLiteral("o mapa tem %1 linhas e uma folha de cálculo leva no máximo %2")
                        .arg(grid.rows().size()).arg(LXW_ROW_MAX));
    }
    for (const TableGrid::Row &row : grid.rows()) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const PageItem *it = row.cells[size_t(c)];
            if (!it)
                continue;
            const bool isBold = r.style(it->style).bold;
            const lxw_col_t col = lxw_col_t(c);
            const Value &v = it->value;
            const bool alone = row.extra.empty() || row.extra[size_t(c)].isEmpty();
            // Money is converted to a double and shown with two decimals. Int uses a whole-number
            // format and is never bold, and Float gets no format at all.
            if (alone && v.kind() == Value::Kind::Money) {
                worksheet_write_number(ws, rowNo, col, v.asMoney().toDouble(), isBold ? boldMoney : money);
            } else if (alone && v.kind() == Value::Kind::Int) {
                worksheet_write_number(ws, rowNo, col, double(v.asInt()), whole);
            } else if (alone && v.kind() == Value::Kind::Float) {
                worksheet_write_number(ws, rowNo, col, v.asFloat(), nullptr);
            } else if (alone && v.kind() == Value::Kind::Date && v.toDate().isValid()) {
                const QDate d = v.toDate();
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, rowNo, col, &dt, date);
            } else {
                // Text is cut to 32767 characters, the most one spreadsheet cell holds.
                const QByteArray s = grid.cellText(row, c).left(32767).toUtf8();
                worksheet_write_string(ws, rowNo, col, s.constData(), isBold ? bold : nullptr);
            }
        }
        ++rowNo;
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        // The temp is removed first, then fail replaces the message with the library's error text.
        putInPlace(temp, path, false, error);
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    }
    return putInPlace(temp, path, true, error);
}

} // namespace report::exports

