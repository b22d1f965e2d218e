#pragma once
// A prepared report: device-independent pages of placed items, read by the preview, the printer,
// every export and the tests. Positions are millimetres from the page's top-left corner.
#include "platform/report/value.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

namespace report {

struct ItemStyle {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false, italic = false, underline = false;
    QColor color = Qt::black;
    QColor fill;             // invalid: none
    quint8 frame = 0;        // FrameLeft | FrameTop | ...
    double frameWidth = 0.5; // points
    QColor frameColor = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;

    enum : quint8 { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };
    bool operator==(const ItemStyle &) const = default;
    // The font with its size in points scaled by `scale` (device dots per inch over the dpi the
    // device reports), so that text keeps its size on any paint device.
    QFont font(double scale = 1.0) const;
};
size_t qHash(const ItemStyle &s, size_t seed = 0);

struct PageItem {
    enum class Kind : quint8 { Text, Line, Rect };
    Kind kind = Kind::Text;
    int style = 0;
    QRectF rect; // a Line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    Value value; // the value of a text that is one expression and nothing else
};

struct PreparedPage {
    QSizeF size; // millimetres, as printed
    std::vector<PageItem> items;
};

struct OutlineEntry {
    QString text;
    int level = 0; // 0 for the outermost group
    int page = 0;  // 0-based
    double y = 0;  // millimetres
};

class PreparedReport {
public:
    QString title;
    std::vector<PreparedPage> pages;
    QList<OutlineEntry> outline;
    // What the reader should know of a report that was still made (in Portuguese, for the user).
    QStringList warnings;

    void clear();
    int pageCount() const { return int(pages.size()); }
    int addStyle(const ItemStyle &s);
    const ItemStyle &style(int index) const { return styles_[size_t(index)]; }
    int styleCount() const { return int(styles_.size()); }

    // The texts of a page in reading order (top to bottom, then left to right).
    QStringList pageTexts(int page) const;
    // Items of a page in reading order.
    std::vector<const PageItem *> readingOrder(int page) const;
    // The first text item whose text equals `text`, or null.
    const PageItem *findItem(int page, const QString &text) const;

    struct Hit {
        int page = 0;
        int item = 0;
    };
    // Text items containing `text`, in page and reading order.
    QList<Hit> find(const QString &text, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

private:
    std::vector<ItemStyle> styles_;
    QHash<ItemStyle, int> styleIndex_;
};

} // namespace report
