/*
 * Rasterises each report page into its own image file with PagePainter, naming the files through
 * pageImagePaths. The resolution comes from the options, defaulting to 150 dpi, and is lowered per
 * page so that no image exceeds the pixel or side limits. Each page is encoded in memory and then
 * written whole.
 */
#include "platform/report/exports_p.h"
#include "platform/report/pagepainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report::exports {

bool images(const PreparedReport &r, const QString &path, const char *format, const ExportOptions &o, QString *error,
            QStringList *written)
{
    const QStringList paths = pageImagePaths(path, r.pageCount());
    const double dpi = o.imageDpi > 0 ? o.imageDpi : 150;
    // An endless page of a long listing is metres tall: such a page is drawn at a lower
    // resolution instead of asking for gigabytes.
    constexpr double kMaxPixels = 40e6, kMaxSide = 30000;
    PagePainter painter(r, dpi);
    for (int i = 0; i < r.pageCount(); ++i) {
        const QSizeF mm = r.pages[size_t(i)].size;
        const double w = mm.width() / 25.4 * dpi, h = mm.height() / 25.4 * dpi;
        // k is the shrink factor and never exceeds 1. Example: a 210 x 10000 mm page at 150 dpi
        // would be about 1240 x 59055 px. The pixel limit gives about 0.74 and the side limit
        // gives about 0.51, so k is about 0.51 and the height becomes 30000 px.
        const double k = std::min({1.0, std::sqrt(kMaxPixels / std::max(1.0, w * h)), kMaxSide / std::max({1.0, w, h})});
        const double pageDpi = dpi * k;
        QImage img(qMax(1, qRound(w * k)), qMax(1, qRound(h * k)), QImage::Format_RGB32);
        if (img.isNull()) {
            if (error)
                *error = QStringLiteral("Não foi possível criar a imagem da página %1").arg(i + 1);
            return false;
        }
        img.setDotsPerMeterX(qRound(pageDpi / 0.0254));
        img.setDotsPerMeterY(qRound(pageDpi / 0.0254));
        img.fill(Qt::white);
        {
            QPainter p(&img);
            // Only a shrunken page needs a painter at its own dpi; other pages reuse the shared
            // painter.
            if (k < 1.0)
                PagePainter(r, pageDpi).paint(p, i);
            else
                painter.paint(p, i);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Quality applies only to JPEG; -1 keeps the codec's default.
        if (!img.save(&buffer, format, qstrcmp(format, "JPEG") == 0 ? o.jpegQuality : -1)) {
            if (error)
                *error = QStringLiteral("Não foi possível criar a imagem da página %1").arg(i + 1);
            return false;
        }
        // A failure stops the loop at that page. Files for earlier pages stay on disk and are
        // already listed in written.
        if (!writeWhole(paths[i], bytes, error))
            return false;
        if (written)
            *written << paths[i];
    }
    return true;
}

} // namespace report::exports
