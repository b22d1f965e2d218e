#pragma once
// Heights of word-wrapped texts, measured the same way whatever device later shows them.
#include "platform/report/preparedreport.h"

#include <QImage>

#include <memory>

namespace report {

class TextMeasurer {
public:
    TextMeasurer();
    // Millimetres the text needs in a box `widthMm` wide, padding included.
    double heightMm(const QString &text, const ItemStyle &style, double widthMm);

private:
    QImage device_;
};

} // namespace report
