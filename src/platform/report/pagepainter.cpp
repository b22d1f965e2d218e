#include "platform/report/pagepainter.h"

#include "platform/report/reportengine.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

void paintPage(QPainter &p, const PreparedReport &r, int page, double dpi)
{
    if (page < 0 || page >= r.pageCount())
        return;
    const double k = dpi / 25.4; // units per millimetre
    const double deviceDpi = p.device() ? p.device()->logicalDpiY() : dpi;
    const double fontScale = deviceDpi > 0 ? dpi / deviceDpi : 1.0;
    auto px = [k](const QRectF &mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    auto pen = [dpi](const QColor &c, double points) {
        QPen pn(c);
        pn.setWidthF(qMax(0.0, points * dpi / 72.0));
        pn.setCapStyle(Qt::FlatCap);
        return pn;
    };
    int lastStyle = -1;
    QFont font;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem &it : r.pages[size_t(page)].items) {
        const ItemStyle &st = r.style(it.style);
        const QRectF rect = px(it.rect);
        if (it.kind == PageItem::Kind::Line) {
            p.setPen(pen(st.frameColor, st.frameWidth));
            p.drawLine(rect.topLeft(), rect.bottomRight());
            continue;
        }
        if (st.fill.isValid())
            p.fillRect(rect, st.fill);
        if (it.kind == PageItem::Kind::Text && !it.text.isEmpty()) {
            if (it.style != lastStyle) {
                font = st.font(fontScale);
                lastStyle = it.style;
            }
            p.setFont(font);
            p.setPen(st.color);
            const QRectF inner = rect.adjusted(kTextPadX * k, kTextPadY * k, -kTextPadX * k, -kTextPadY * k);
            p.drawText(inner, int(st.align) | (st.wordWrap ? Qt::TextWordWrap : 0), it.text);
        }
        if (st.frame) {
            p.setPen(pen(st.frameColor, st.frameWidth));
            if (st.frame & ItemStyle::FrameLeft) p.drawLine(rect.topLeft(), rect.bottomLeft());
            if (st.frame & ItemStyle::FrameTop) p.drawLine(rect.topLeft(), rect.topRight());
            if (st.frame & ItemStyle::FrameRight) p.drawLine(rect.topRight(), rect.bottomRight());
            if (st.frame & ItemStyle::FrameBottom) p.drawLine(rect.bottomLeft(), rect.bottomRight());
        }
    }
    p.restore();
}

} // namespace report
