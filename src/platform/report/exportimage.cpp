#include "platform/report/exports_p.h"
#include "platform/report/pagepainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace report::exports {

bool images(const PreparedReport &r, const QString &path, const char *format, const ExportOptions &o, QString *error,
            QStringList *written)
{
    const QStringList paths = pageImagePaths(path, r.pageCount());
    const double dpi = o.imageDpi > 0 ? o.imageDpi : 150;
    PagePainter painter(r, dpi);
    for (int i = 0; i < r.pageCount(); ++i) {
        const QSizeF mm = r.pages[size_t(i)].size;
        QImage img(qMax(1, qRound(mm.width() / 25.4 * dpi)), qMax(1, qRound(mm.height() / 25.4 * dpi)), QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        img.fill(Qt::white);
        {
            QPainter p(&img);
            painter.paint(p, i);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!img.save(&buffer, format, qstrcmp(format, "JPEG") == 0 ? o.jpegQuality : -1)) {
            if (error)
                *error = QStringLiteral("Não foi possível criar a imagem da página %1").arg(i + 1);
            return false;
        }
        if (!writeWhole(paths[i], bytes, error))
            return false;
        if (written)
            *written << paths[i];
    }
    return true;
}

} // namespace report::exports
