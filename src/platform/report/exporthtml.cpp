/*
 * Renders a prepared report as one standalone HTML document with a positioned box per report page,
 * giving every position and size in millimetres. css turns an ItemStyle into a declaration list,
 * and html emits one class .sN per style index, so each item div names its style by class instead
 * of repeating it inline. Text items become absolutely placed flex boxes inside their page div.
 * Line items are gathered per page into a single SVG overlay that follows the text. The whole
 * document is built in memory and handed to writeWhole in one call.
 */
#include "platform/report/exports_p.h"

namespace report::exports {

namespace {

// Formats a value with two decimals and a unit suffix, so 12.345 becomes "12.35mm"; every
// coordinate in the output goes through here.
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

// Horizontal alignment is emitted twice. justify-content places the text run inside the flex box,
// and text-align aligns the lines within it once the text wraps.
QString css(const ItemStyle &s)
{
    QString c = QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                    .arg(s.family.toHtmlEscaped(), QString::number(s.size), s.color.name());
    if (s.bold) c += QStringLiteral("font-weight:bold;");
    if (s.italic) c += QStringLiteral("font-style:italic;");
    if (s.underline) c += QStringLiteral("text-decoration:underline;");
    if (s.fill.isValid()) c += QStringLiteral("background:%1;").arg(s.fill.name());
    // The border string is built once and reused for each side whose frame flag is set; with no
    // flags set it goes unused.
    const QString border = QStringLiteral("%1pt solid %2").arg(QString::number(s.frameWidth), s.frameColor.name());
    if (s.frame & ItemStyle::FrameLeft) c += QStringLiteral("border-left:") + border + QLatin1Char(';');
    if (s.frame & ItemStyle::FrameTop) c += QStringLiteral("border-top:") + border + QLatin1Char(';');
    if (s.frame & ItemStyle::FrameRight) c += QStringLiteral("border-right:") + border + QLatin1Char(';');
    if (s.frame & ItemStyle::FrameBottom) c += QStringLiteral("border-bottom:") + border + QLatin1Char(';');
    // Right wins over HCenter when both bits are set because it is tested first, and the default
    // is flex-start. Justify has no flex counterpart, so it lands on flex-start here and only
    // affects text-align.
    c += QStringLiteral("justify-content:%1;").arg((s.align & Qt::AlignRight) ? QStringLiteral("flex-end")
                                                   : (s.align & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                                  : QStringLiteral("flex-start"));
    c += QStringLiteral("text-align:%1;").arg((s.align & Qt::AlignRight) ? QStringLiteral("right")
                                              : (s.align & Qt::AlignHCenter) ? QStringLiteral("center")
                                              : (s.align & Qt::AlignJustify) ? QStringLiteral("justify")
                                                                             : QStringLiteral("left"));
    // .i is a flex container, so vertical placement uses align-items. Bottom is tested before
    // VCenter, and top is the default.
    c += QStringLiteral("align-items:%1;").arg((s.align & Qt::AlignBottom) ? QStringLiteral("flex-end")
                                               : (s.align & Qt::AlignVCenter) ? QStringLiteral("center")
                                                                              : QStringLiteral("flex-start"));
    // Both values keep runs of spaces and embedded newlines; only pre-wrap lets the text wrap at
    // the box edge.
    c += s.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
    return c;
}

} // namespace

bool html(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error)
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt\">\n<head>\n<meta charset=\"utf-8\">\n");
    out += QStringLiteral("<meta name=\"generator\" content=\"%1\">\n").arg(o.creator.toHtmlEscaped());
    out += QStringLiteral("<title>%1</title>\n<style>\n").arg(r.title.toHtmlEscaped());
    // On screen the pages sit on a grey backdrop with gaps between them; the print rule drops both
    // and breaks after each page div, giving one report page per sheet.
    out += QStringLiteral("body{background:#808080;margin:0;padding:8px}\n"
                          ".p{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}\n"
                          ".i{position:absolute;display:flex;box-sizing:border-box;overflow:hidden;padding:0.3mm 0.5mm}\n"
                          ".l{position:absolute;left:0;top:0;overflow:visible}\n"
                          "@media print{body{background:none;padding:0}.p{margin:0;page-break-after:always}}\n");
    // Class names follow style indices, so an item's style number is enough to find its class
    // below.
    for (int i = 0; i < r.styleCount(); ++i)
        out += QStringLiteral(".s%1{%2}\n").arg(i).arg(css(r.style(i)));
    out += QStringLiteral("</style>\n</head>\n<body>\n");
    for (const PreparedPage &pg : r.pages) {
        out += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n").arg(mm(pg.size.width()), mm(pg.size.height()));
        QString lines;
        for (const PageItem &it : pg.items) {
            // A line's rect supplies its two endpoints, from top-left to bottom-right, instead of
            // a box.
            if (it.kind == PageItem::Kind::Line) {
                const ItemStyle &s = r.style(it.style);
                lines += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6pt\"/>")
                             .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.right()), mm(it.rect.bottom()),
                                  s.frameColor.name(), QString::number(s.frameWidth));
                continue;
            }
            // Escaping keeps markup characters in the report text as literal text.
            out += QStringLiteral("<div class=\"i s%1\" style=\"left:%2;top:%3;width:%4;height:%5\">%6</div>\n")
                       .arg(it.style)
                       .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()), mm(it.rect.height()),
                            it.text.toHtmlEscaped());
        }
        // Pages without lines get no SVG. The overlay is emitted after the item divs, so lines
        // paint above them.
        if (!lines.isEmpty())
            out += QStringLiteral("<svg class=\"l\" width=\"%1\" height=\"%2\">%3</svg>\n")
                       .arg(mm(pg.size.width()), mm(pg.size.height()), lines);
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return writeWhole(path, out.toUtf8(), error);
}

} // namespace report::exports
