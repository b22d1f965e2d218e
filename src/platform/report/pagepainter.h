#pragma once
// Draws prepared pages on any paint device: screen, printer, PDF, image.
#include "platform/report/preparedreport.h"

#include <QRawFont>

#include <vector>

class QPainter;

namespace report {

// Paints pages with (0,0) at the page's top-left corner, at `dpi` painter units per inch.
// Fonts keep their point size whatever the device reports as its own resolution. Keep one
// painter for many pages: it caches the fonts of the report's styles.
class PagePainter {
public:
    PagePainter(const PreparedReport &r, double dpi);
    void paint(QPainter &p, int page);

private:
    void drawText(QPainter &p, const PageItem &it, const ItemStyle &st, const QRectF &inner);

    const PreparedReport &r_;
    double dpi_;
    std::vector<QRawFont> raw_; // by style; invalid until first used
    std::vector<bool> rawTried_;
};

void paintPage(QPainter &p, const PreparedReport &r, int page, double dpi);

} // namespace report
