#pragma once
// Lays a report out into pages.
#include "platform/report/preparedreport.h"
#include "platform/report/reportmodel.h"

namespace report {

// Runs the template over its datasets and variables into `out`. The report is laid out twice
// when it asks for two passes, and also whenever something needs the page count ("TotalPages")
// or a whole-dataset total (mode 'all'), so those are right from the first page.
// A template fault (unknown name, bad expression, band out of place) or an evaluation error
// gives false and a message naming the page, band and object; `out` is then empty.
bool prepareReport(const Report &report, PreparedReport &out, QString *error);

// Text padding inside a text object's rectangle, in millimetres; the painter and the measuring
// of growing texts both use it.
constexpr double kTextPadX = 0.5;
constexpr double kTextPadY = 0.3;

} // namespace report
