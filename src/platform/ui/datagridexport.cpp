// DataGrid's exports: what the grid shows, as shown (CSV) or typed (XLSX).
#include "platform/ui/datagrid.h"
#include "platform/ui/datagrid_p.h"

#include "platform/sys/atomicfile.h"
#include "platform/sys/codepage.h"
#include "platform/sys/csvfield.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

// Writes a line of titles, then one line for each row the view does not hide, then a footer line
// when any footer is set. Cells are joined with ";" and lines end in CR LF. The text is encoded to
// Windows-1252 only at the end, so a failure while reading rows writes no file.
bool DataGrid::exportCsv(const QString &path, QString *error) const
{
    if (!model_) {
        if (error)
            *error = QStringLiteral("A grelha não tem dados para exportar.");
        return false;
    }
    // The columns come in visual order with hidden ones left out, so the file follows the screen's
    // column order and not the model's.
    const QList<int> cols = shownColumns();
    QString out;
    QStringList line;
    for (int c : cols)
        line << csvField(headerTitle(c));
    out += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    const int rows = model_->rowCount();
    // guarded is not const, hence the const_cast. It returns false when reading a row fails, and
    // the text built so far is then dropped.
    bool ok = const_cast<DataGrid *>(this)->guarded([&] {
        for (int r = 0; r < rows; ++r) {
            if (view_->isRowHidden(r))
                continue;
            line.clear();
            for (int c : cols)
                line << csvField(cellText(r, c));
            out += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
    });
    if (!ok) {
        if (error)
            *error = QStringLiteral("Não foi possível ler as linhas da grelha.");
        return false;
    }
    if (!footers_.isEmpty()) {
        line.clear();
        for (int c : cols)
            line << csvField(footerText(c));
        out += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return atomicfile::write(path, codepage::encode(out, "WINDOWS-1252"), error);
}

// Writes typed cells: money as numbers with two decimals, whole numbers, floats, and ISO dates as
// sheet dates. Other types, and any model that is not a TDataSetModel, get the cell's shown text.
bool DataGrid::exportXlsx(const QString &path, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, why);
        return false;
    };
    if (!model_)
        return fail(QStringLiteral("a grelha não tem dados"));
    const QList<int> cols = shownColumns();
    const int rows = model_->rowCount();
    // The titles and the footer take two rows beyond the data, so rows equal to LXW_ROW_MAX - 1 is
    // refused. Hidden rows are counted here too.
    if (rows + 2 > int(LXW_ROW_MAX))
        return fail(QStringLiteral("a grelha tem %1 linhas e uma folha de cálculo leva no máximo %2").arg(rows).arg(LXW_ROW_MAX));
    // The workbook is built inside a temporary directory, and its bytes go to path only after it
    // has closed without error.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(work.errorString());
    const QByteArray file = QFile::encodeName(work.filePath(QStringLiteral("grelha.xlsx")));
    QByteArray tmpDir = QFile::encodeName(work.path());
    lxw_workbook_options opts = {};
    opts.constant_memory = LXW_TRUE;   // rows written in order: memory stays flat for long grids
    // tmpDir must stay alive until the workbook closes, because opts holds only its data pointer.
    opts.tmpdir = tmpDir.data();
    lxw_workbook *wb = workbook_new_opt(file.constData(), &opts);
    if (!wb)
        return fail(QStringLiteral("erro da biblioteca XLSX"));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Grelha");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *boldMoney = workbook_add_format(wb);
    format_set_num_format(boldMoney, "#,##0.00");
    format_set_bold(boldMoney);
    lxw_format *whole = workbook_add_format(wb);
    format_set_num_format(whole, "0");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");

    for (int k = 0; k < cols.size(); ++k) {
        const QByteArray t = headerTitle(cols[k]).toUtf8();
        worksheet_write_string(ws, 0, lxw_col_t(k), t.constData(), bold);
        // The width is the section's pixel width divided by 7, kept within 4..60. For example, a
        // 140-pixel column gives 20, and a 700-pixel one is cut to 60.
        worksheet_set_column(ws, lxw_col_t(k), lxw_col_t(k), std::clamp(header_->sectionSize(cols[k]) / 7.0, 4.0, 60.0), nullptr);
    }
    // The output row starts under the titles and advances only for rows that are written, so
    // hidden rows leave no gaps.
    lxw_row_t out = 1;
    const bool ok = const_cast<DataGrid *>(this)->guarded([&] {
        for (int r = 0; r < rows; ++r) {
            if (view_->isRowHidden(r))
                continue;
            for (int k = 0; k < cols.size(); ++k) {
                const int c = cols[k];
                const lxw_col_t col = lxw_col_t(k);
                // Without a TDataSetModel, the type is Unknown and the value null, so each cell
                // goes to the text branch.
                const TFieldType type = dsModel_ ? dsModel_->columnType(c) : TFieldType::Unknown;
                const DbValue v = dsModel_ ? dsModel_->storedValue(r, c) : DbValue();
                // A NULL stored value leaves the sheet cell empty.
                if (dsModel_ && v.isNull())
                    continue;
                if (type == TFieldType::Currency) {
                    // The stored count becomes a Montante and then a double; the money format
                    // shows it with two decimals.
                    worksheet_write_number(ws, out, col, Montante::fromUnidades(v.toInt64()).toDouble(), money);
                } else if (type == TFieldType::Smallint || type == TFieldType::Integer || type == TFieldType::Largeint) {
                    worksheet_write_number(ws, out, col, double(v.toInt64()), whole);
                } else if (type == TFieldType::Float) {
                    worksheet_write_number(ws, out, col, v.toDouble(), nullptr);
                } else if (type == TFieldType::Date && QDate::fromString(v.toString().left(10), Qt::ISODate).isValid()) {
                    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
                    lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, out, col, &dt, date);
                } else {
                    // Text is cut to 32767 characters, the most an Excel cell holds. An empty text
                    // writes no cell at all.
                    const QByteArray s = cellText(r, c).left(32767).toUtf8();
                    if (!s.isEmpty())
                        worksheet_write_string(ws, out, col, s.constData(), nullptr);
                }
            }
            ++out;
        }
    });
    // The footer row is written only when every row was read, and it lands right under the last
    // written row.
    if (ok && !footers_.isEmpty()) {
        for (int k = 0; k < cols.size(); ++k) {
            const int c = cols[k];
            const auto it = footers_.constFind(c);
            if (it == footers_.cend())
                continue;
            if (it->kind == Footer::Count) {
                worksheet_write_number(ws, out, lxw_col_t(k), double(counted_), bold);
            } else if (it->kind == Footer::Sum) {
                worksheet_write_number(ws, out, lxw_col_t(k), footerSum(c).toDouble(), boldMoney);
            } else {
                const QByteArray s = footerText(c).toUtf8();
                worksheet_write_string(ws, out, lxw_col_t(k), s.constData(), bold);
            }
        }
    }
    // The workbook is closed even after a failed read, so the library releases it. Failures are
    // checked only after closing.
    const lxw_error rc = workbook_close(wb);
    if (!ok)
        return fail(QStringLiteral("não foi possível ler as linhas da grelha"));
    if (rc != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    // The finished file is read back and its bytes are handed to atomicfile::write. The temporary
    // directory goes when work leaves scope.
    QFile f(QFile::decodeName(file));
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    return atomicfile::write(path, f.readAll(), error);
}
