#pragma once
// Draws prepared pages on any paint device: screen, printer, PDF, image.
#include "platform/report/preparedreport.h"

class QPainter;

namespace report {

// Paints page `page` with (0,0) at the page's top-left corner, at `dpi` painter units per inch.
// Fonts keep their point size whatever the device reports as its own resolution.
void paintPage(QPainter &p, const PreparedReport &r, int page, double dpi);

} // namespace report
