/*
 * Paints every report page into an in-memory PDF with PagePainter and writes the bytes to path
 * only after painting ends. Each page keeps its own millimetre size with zero margins, and the
 * writer works at 720 dpi.
 */
#include "platform/report/exports_p.h"
#include "platform/report/pagepainter.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report::exports {

bool pdf(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error)
{
    constexpr int kDpi = 720;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setCreator(o.creator);
        writer.setTitle(r.title);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The first page size must be set before begin(). Later sizes are set before each newPage
        // so the new page picks them up.
        auto sizeOf = [&r](int i) { return QPageSize(r.pages[size_t(i)].size, QPageSize::Millimeter); };
        writer.setPageSize(sizeOf(0));
        QPainter p;
        if (!p.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Não foi possível criar o PDF %1").arg(path);
            return false;
        }
        PagePainter painter(r, kDpi);
        for (int i = 0; i < r.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageSize(sizeOf(i));
                writer.newPage();
            }
            painter.paint(p, i);
        }
        // Ending the painter and leaving this scope complete the PDF in bytes before it is
        // written.
        p.end();
    }
    return writeWhole(path, bytes, error);
}

} // namespace report::exports
