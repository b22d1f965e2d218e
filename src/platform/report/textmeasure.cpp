/*
 * Measures how tall a text becomes when laid out in a box of a given width. The font metrics come
 * from a small in-memory image fixed at 600 dots per inch, so the figure does not depend on the
 * screen. Widths are converted to dots and heights back to millimetres. Without a GUI application,
 * a line-count estimate is used instead.
 */
#include "platform/report/textmeasure.h"

#include "platform/report/reportengine.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace report {

namespace {
constexpr double kDpi = 600.0;
// At 600 dpi one dot is 25.4 / 600, about 0.0423 mm.
constexpr double kMmPerDot = 25.4 / kDpi;
} // namespace

// Only the image's resolution matters; its single pixel is never drawn on.
TextMeasurer::TextMeasurer() : device_(1, 1, QImage::Format_ARGB32)
{
    // 600 / 0.0254 is about 23622.05, which rounds to 23622 dots per metre; QFontMetricsF takes
    // its resolution from this paint device.
    device_.setDotsPerMeterX(qRound(kDpi / 0.0254));
    device_.setDotsPerMeterY(qRound(kDpi / 0.0254));
}

double TextMeasurer::heightMm(const QString &text, const ItemStyle &style, double widthMm)
{
    if (text.isEmpty())
        return 0;
    // Font metrics need a QGuiApplication, so a bare core application takes the estimate: two
    // lines at 10 pt give 2 * 10 * 1.2 * 25.4 / 72 ≈ 8.47 mm plus padding.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // No font system: a line per paragraph at 1.2 times the font size.
        return (text.count(QLatin1Char('\n')) + 1) * style.size * 1.2 * 25.4 / 72.0 + 2 * kTextPadY;
    }
    const QFontMetricsF fm(style.font(), &device_);
    // Inner width in dots, never below one dot, so a box narrower than its padding still lays out;
    // 42.333 mm of inner width is 1000 dots.
    const double w = qMax(1.0, (widthMm - 2 * kTextPadX) / kMmPerDot);
    const int flags = int(style.align) | (style.wordWrap ? Qt::TextWordWrap : 0);
    // The 1e7-dot height leaves the wrap width as the only limit on the layout.
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), flags, text);
    return r.height() * kMmPerDot + 2 * kTextPadY;
}

} // namespace report
