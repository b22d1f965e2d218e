#pragma once
// The preview's page area: pages one under the other, each painted only when it comes into view
// and kept in a small cache, so a report of thousands of pages opens at once.
#include "platform/report/pagepainter.h"
#include "platform/report/preparedreport.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>

#include <memory>

namespace report {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };

    explicit PageView(QWidget *parent = nullptr);

    void setReport(const PreparedReport *r);
    int pageCount() const;

    // 1.0 shows a millimetre as on a 96-dpi screen.
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);
    double zoom() const { return zoom_; }
    ZoomMode zoomMode() const { return mode_; }

    int currentPage() const; // the page at the top of the view, 0-based
    void goToPage(int page, double yMm = 0);

    // A rectangle (millimetres) on a page to mark, as the current find result; page -1 clears.
    void setHighlight(int page, const QRectF &mm);

    // How many page images have been painted so far (to show the painting is lazy).
    int pagesPainted() const { return painted_; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const { return zoom_ * 96.0 / 25.4; }
    void relayout();
    QSize pageSizePx(int page) const;
    const QImage &pageImage(int page);

    const PreparedReport *report_ = nullptr;
    std::unique_ptr<PagePainter> painter_;
    double zoom_ = 1.0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    std::vector<int> tops_; // page tops in pixels at the current zoom
    int contentHeight_ = 0, contentWidth_ = 0;
    QCache<int, QImage> cache_;
    int painted_ = 0;
    int lastPage_ = -1;
    int highlightPage_ = -1;
    QRectF highlight_;
};

} // namespace report
