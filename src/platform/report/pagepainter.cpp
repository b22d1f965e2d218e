/*
 * Paints one prepared page on a QPainter, turning millimetres into painter units at dpi_. paint
 * draws items in stored order: a line on its own, otherwise the fill, then the padded text, then
 * the frame on top. drawText draws one-line text as a glyph run from a raw font cached per style,
 * and hands everything else to QPainter::drawText. The report must outlive the painter, and style
 * indices must stay below the count at construction, when the caches are sized.
 */
#include "platform/report/pagepainter.h"

#include "platform/report/reportengine.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>

namespace report {

PagePainter::PagePainter(const PreparedReport &r, double dpi)
    : r_(r), dpi_(dpi), raw_(size_t(r.styleCount())), rawTried_(size_t(r.styleCount()), false)
{
}

void PagePainter::drawText(QPainter &p, const PageItem &it, const ItemStyle &st, const QRectF &inner)
{
    // One line of text: glyphs straight from the font, without a text layout per item. Long
    // listings print hundreds of thousands of these.
    const bool oneLine = !st.wordWrap && !it.text.contains(QLatin1Char('\n')) && !(st.align & Qt::AlignJustify);
    // Built once per style, on its first one-line text; rawTried_ stops an invalid font from being
    // rebuilt. 10 pt at 96 dpi gives about 13.3 pixels.
    if (oneLine && !rawTried_[size_t(it.style)]) {
        rawTried_[size_t(it.style)] = true;
        QRawFont raw = QRawFont::fromFont(st.font());
        if (raw.isValid())
            raw.setPixelSize(st.size * dpi_ / 72.0);
        raw_[size_t(it.style)] = raw;
    }
    const QRawFont &raw = raw_[size_t(it.style)];
    QList<quint32> glyphs = oneLine && raw.isValid() ? raw.glyphIndexesForString(it.text) : QList<quint32>();
    // Glyph 0 is the font's missing glyph; an empty list means the fast path was not available.
    if (glyphs.isEmpty() || glyphs.contains(0u)) {
        // Wrapped, justified, several lines, or a character the font lacks: Qt's full layout.
        const double deviceDpi = p.device() ? p.device()->logicalDpiY() : dpi_;
        p.setFont(st.font(deviceDpi > 0 ? dpi_ / deviceDpi : 1.0));
        p.drawText(inner, int(st.align) | (st.wordWrap ? Qt::TextWordWrap : 0), it.text);
        return;
    }
    // Positions are the running sum of kerned advances, so x ends as the width of the run.
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    QList<QPointF> positions(advances.size());
    double x = 0;
    for (qsizetype i = 0; i < advances.size(); ++i) {
        positions[i] = QPointF(x, 0);
        x += advances[i].x();
    }
    double left = inner.left();
    if (st.align & Qt::AlignRight)
        left = inner.right() - x;
    else if (st.align & Qt::AlignHCenter)
        left = inner.center().x() - x / 2;
    const double ascent = raw.ascent(), descent = raw.descent();
    // The baseline goes one ascent below the top, one descent above the bottom, or where it
    // centres the ascent-plus-descent box.
    double baseline = inner.top() + ascent;
    if (st.align & Qt::AlignBottom)
        baseline = inner.bottom() - descent;
    else if (st.align & Qt::AlignVCenter)
        baseline = inner.center().y() - (ascent + descent) / 2 + ascent;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(st.underline);
    // Save, clip and restore happen only for a run more than half a unit wider or taller than its
    // box.
    const bool overflows = x > inner.width() + 0.5 || ascent + descent > inner.height() + 0.5;
    if (overflows) {
        p.save();
        p.setClipRect(inner, Qt::IntersectClip);
    }
    p.drawGlyphRun(QPointF(left, baseline), run);
    if (overflows)
        p.restore();
}

void PagePainter::paint(QPainter &p, int page)
{
    if (page < 0 || page >= r_.pageCount())
        return;
    const double k = dpi_ / 25.4; // units per millimetre
    auto px = [k](const QRectF &mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    // Widths are given in points; flat caps end lines exactly at their end points.
    auto pen = [this](const QColor &c, double points) {
        QPen pn(c);
        pn.setWidthF(qMax(0.0, points * dpi_ / 72.0));
        pn.setCapStyle(Qt::FlatCap);
        return pn;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem &it : r_.pages[size_t(page)].items) {
        const ItemStyle &st = r_.style(it.style);
        const QRectF rect = px(it.rect);
        // A line uses only the frame colour and width.
        if (it.kind == PageItem::Kind::Line) {
            p.setPen(pen(st.frameColor, st.frameWidth));
            p.drawLine(rect.topLeft(), rect.bottomRight());
            continue;
        }
        if (st.fill.isValid())
            p.fillRect(rect, st.fill);
        if (it.kind == PageItem::Kind::Text && !it.text.isEmpty()) {
            p.setPen(st.color);
            drawText(p, it, st, rect.adjusted(kTextPadX * k, kTextPadY * k, -kTextPadX * k, -kTextPadY * k));
        }
        // Frames are drawn last so the fill and text never cover them.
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

void paintPage(QPainter &p, const PreparedReport &r, int page, double dpi)
{
    // A fresh painter per call, so fonts are cached for this page only.
    PagePainter(r, dpi).paint(p, page);
}

} // namespace report
