/*
 * Shows a prepared report as pages stacked in a scroll area. relayout sets the zoom, rebuilds the
 * PagePainter at 96 dpi times zoom times the device pixel ratio, records page tops in tops_ and
 * sets the scroll ranges. paintEvent draws only the pages that meet the viewport, using images
 * that pageImage paints on demand into a small cache. The report is not owned and must outlive its
 * display.
 */
#include "platform/report/pageview.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace report {

namespace {
constexpr int kGap = 12; // pixels around and between pages
}

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Images are inserted at the default cost of one, so twelve page images are kept.
    cache_.setMaxCost(12);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// Dropping the old images and page tracking keeps nothing of the previous report; lastPage_ at -1
// makes the next paint emit the page.
void PageView::setReport(const PreparedReport *r)
{
    report_ = r;
    painter_.reset();
    cache_.clear();
    lastPage_ = -1;
    highlightPage_ = -1;
    relayout();
}

int PageView::pageCount() const
{
    return report_ ? report_->pageCount() : 0;
}

void PageView::setZoom(double factor)
{
    mode_ = ZoomMode::Factor;
    // Choosing a factor leaves the fit modes, so resizing no longer changes the zoom.
    zoom_ = qBound(0.1, factor, 8.0);
    relayout();
}

void PageView::setZoomMode(ZoomMode mode)
{
    mode_ = mode;
    relayout();
}

QSize PageView::pageSizePx(int page) const
{
    const QSizeF mm = report_->pages[size_t(page)].size;
    // Logical pixels, at least one: 210 mm at zoom 1 is 793.7, so 794.
    return QSize(qMax(1, qRound(mm.width() * pixelsPerMm())), qMax(1, qRound(mm.height() * pixelsPerMm())));
}

void PageView::relayout()
{
    const int keep = currentPage();
    if (report_ && report_->pageCount() > 0 && mode_ != ZoomMode::Factor) {
        // Fit by the first page; the others follow the same zoom.
        const QSizeF mm = report_->pages.front().size;
        // The room left after the gaps, never under 50 pixels, divided by the page size at zoom 1:
        // a viewport 818 wide gives 794 / 793.7, about 1.0, for A4.
        const double availW = qMax(50, viewport()->width() - 2 * kGap) / (mm.width() * 96.0 / 25.4);
        const double availH = qMax(50, viewport()->height() - 2 * kGap) / (mm.height() * 96.0 / 25.4);
        zoom_ = mode_ == ZoomMode::PageWidth ? availW : qMin(availW, availH);
    }
    cache_.clear();
    painter_ = report_ ? std::make_unique<PagePainter>(*report_, 96.0 * zoom_ * devicePixelRatioF()) : nullptr;
    tops_.clear();
    // A4 pages at zoom 1 get tops 12, 1147, 2282.
    int y = kGap, w = 0;
    for (int i = 0; i < pageCount(); ++i) {
        tops_.push_back(y);
        const QSize s = pageSizePx(i);
        y += s.height() + kGap;
        w = qMax(w, s.width());
    }
    contentHeight_ = y;
    contentWidth_ = w + 2 * kGap;
    verticalScrollBar()->setRange(0, qMax(0, contentHeight_ - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    if (keep > 0)
        goToPage(keep);
    viewport()->update();
}

int PageView::currentPage() const
{
    if (tops_.empty())
        return 0;
    // With tops 12 and 1147, a scroll value of 1135 gives page 1: a page is current once its top
    // reaches the gap below the top of the view.
    const int y = verticalScrollBar()->value() + kGap;
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return qMax(0, int(it - tops_.begin()) - 1);
}

void PageView::goToPage(int page, double yMm)
{
    if (tops_.empty())
        return;
    page = qBound(0, page, int(tops_.size()) - 1);
    verticalScrollBar()->setValue(tops_[size_t(page)] - kGap + qRound(yMm * pixelsPerMm()));
    viewport()->update();
}

void PageView::setHighlight(int page, const QRectF &mm)
{
    highlightPage_ = page;
    highlight_ = mm;
    viewport()->update();
}

// Painted at physical pixels and tagged with the ratio, so it draws at the logical page size; the
// returned reference points into the cache and is used before another insertion can evict it.
const QImage &PageView::pageImage(int page)
{
    if (QImage *img = cache_.object(page))
        return *img;
    const qreal ratio = devicePixelRatioF();
    const QSize s = pageSizePx(page);
    auto *img = new QImage(s * ratio, QImage::Format_RGB32);
    img->fill(Qt::white);
    {
        QPainter p(img);
        painter_->paint(p, page);
    }
    img->setDevicePixelRatio(ratio);
    ++painted_;
    cache_.insert(page, img);
    return *cache_.object(page);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    if (!report_ || tops_.empty())
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int dx = horizontalScrollBar()->value();
    // Starts at the last page whose top is at or above the scroll value, and stops at the first
    // page starting below the viewport.
    auto first = std::upper_bound(tops_.begin(), tops_.end(), top);
    int i = qMax(0, int(first - tops_.begin()) - 1);
    for (; i < pageCount() && tops_[size_t(i)] < bottom; ++i) {
        const QSize s = pageSizePx(i);
        // Narrow pages are centred; wider ones keep one gap at the left and follow the horizontal
        // bar.
        const int x = qMax(kGap, (viewport()->width() - s.width()) / 2) - dx;
        const QRect r(QPoint(x, tops_[size_t(i)] - top), s);
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 80));
        p.drawImage(r.topLeft(), pageImage(i));
        if (i == highlightPage_) {
            const QRectF h(r.left() + highlight_.left() * pixelsPerMm(), r.top() + highlight_.top() * pixelsPerMm(),
                           highlight_.width() * pixelsPerMm(), highlight_.height() * pixelsPerMm());
            p.fillRect(h, QColor(255, 200, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 1));
            p.drawRect(h);
        }
    }
    const int cur = currentPage();
    // Also checked here so that a page change from a relayout or a new report is signalled without
    // a scroll.
    if (cur != lastPage_) {
        lastPage_ = cur;
        emit currentPageChanged(cur);
    }
}

void PageView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void PageView::scrollContentsBy(int, int)
{
    // paintEvent draws from the scroll bar values, so the viewport is repainted rather than
    // shifted.
    viewport()->update();
    const int cur = currentPage();
    if (cur != lastPage_) {
        lastPage_ = cur;
        emit currentPageChanged(cur);
    }
}

} // namespace report
