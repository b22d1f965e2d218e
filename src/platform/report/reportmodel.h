#pragma once
// A report template: pages of bands holding objects, with styles and variables; plus, at run
// time, the datasets it reads. Sizes are millimetres, font sizes and line widths points.
#include "platform/report/datasets.h"
#include "platform/report/variables.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QString>

#include <span>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    bool bold = false, italic = false, underline = false;
    bool operator==(const FontSpec &) const = default;
};

struct FrameSpec {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.5;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const FrameSpec &) const = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Style {
    QString name;
    FontSpec font;
    QColor color = Qt::black;
    QColor fill; // invalid: no fill
    FrameSpec frame;
};

class StyleSheet {
public:
    QList<Style> styles;
    const Style *find(const QString &name) const;
    // A missing or unreadable file gives false, a message, and leaves the sheet as it was.
    bool load(const QString &path, QString *error);
    bool save(const QString &path, QString *error) const;
};

enum class ObjectKind { Text, Line, Rect };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double left = 0, top = 0, width = 30, height = 5; // within the band
    QString text;                                     // with [expression] parts
    QString style;                                    // a style of the report's sheet overrides font, colours, frame
    FontSpec font;
    QColor color = Qt::black;
    QColor fill;
    FrameSpec frame;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = false;
    QString format; // number or date pattern for every [expression] of the text
    bool blankZero = false;
    QString visible; // expression; empty means visible
};

enum class BandType {
    ReportTitle, PageHeader, ColumnHeader, GroupHeader, MasterData, DetailData, GroupFooter, PageFooter, Summary, Child
};

// Every kind of band, in the order of BandType, with its name in template files and its caption in
// the designer. Whatever goes over all kinds goes over this table.
struct BandKind {
    BandType type;
    const char *name;    // template files
    const char *caption; // the designer, UTF-8
};
std::span<const BandKind> bandKinds();

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 5;
    QString visible;          // expression
    QString dataset;          // data bands
    QString filter;           // data bands: rows where this is false are skipped
    int rowCount = 1;         // data band without dataset
    QString condition;        // group header: a new group starts when its value changes
    QString outline;          // group header: text of the preview's outline entry
    bool startNewPage = false; // group header
    // Group header: the group prints only when this holds. Its totals are those of the group's own
    // rows, known before the header prints; a group left out counts in no other total.
    QString keepWhen;
    QString group;            // group footer: name of its header (empty: matched by nesting)
    QString child;            // name of a Child band printed right after this one
    bool stretch = false;     // word-wrapped texts grow and the band with them
    QList<ReportObject> objects;
};

struct ReportPage {
    QString name = QStringLiteral("Page1");
    double width = 210, height = 297; // as printed upright
    bool landscape = false;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    QString visible;     // expression
    bool endless = false; // one page as tall as its content
    QList<Band> bands;

    QSizeF size() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
};

class Report {
public:
    // What a template file holds.
    QString title;
    bool twoPasses = false;
    StyleSheet styles;
    ReportVariables variables;
    QList<ReportPage> pages;

    // Run time only, never saved.
    ReportDatasets datasets;
    QDateTime now; // Date and Time of the report; invalid means the clock at preparation

    void clear(); // empties what a template holds; datasets stay
    ReportPage *page(const QString &name);
    const ReportPage *page(const QString &name) const;
    Band *band(const QString &name);

    // Empties the report, then reads the file. A missing or malformed file gives false and a
    // message, never an exception; the report is then left empty.
    bool load(const QString &path, QString *error);
    bool loadFromData(const QByteArray &xml, QString *error);
    bool save(const QString &path, QString *error) const;
    QByteArray toData() const;

    // Replaces the style collection with the sheet's; on failure the styles stay as they were.
    bool loadStyleSheet(const QString &path, QString *error);
};

QString bandTypeName(BandType t);
QString bandTypeCaption(BandType t);
bool bandTypeFromName(const QString &name, BandType *out);

} // namespace report
