#include "platform/report/properties.h"

#include <cmath>
#include <functional>

namespace report {

namespace {

template <typename T>
struct Prop {
    PropertyInfo info;
    std::function<QString(const T &)> get;
    std::function<bool(T &, const QString &)> set;
    std::function<bool(const T &)> applies;
};

QString num(double v) { return QString::number(v, 'g', 12); }

// Lengths beyond ten metres, font sizes beyond ten thousand points, inf and NaN come only from a
// damaged file; laying them out or drawing them would exhaust memory.
constexpr double kLargestNumber = 10000;
constexpr int kLargestRowCount = 100000;

bool toNum(const QString &s, double &out)
{
    bool ok = false;
    const double v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > kLargestNumber)
        return false;
    out = v;
    return true;
}

bool toBool(const QString &s, bool &out)
{
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("sim")) {
        out = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("não") || t.isEmpty()) {
        out = false;
        return true;
    }
    return false;
}

QString colorText(const QColor &c) { return c.isValid() ? c.name(QColor::HexRgb).toUpper() : QString(); }

bool toColor(const QString &s, QColor &out)
{
    const QString t = s.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        out = QColor();
        return true;
    }
    const QColor c = QColor::fromString(t);
    if (!c.isValid())
        return false;
    out = c;
    return true;
}

QString frameText(const FrameSpec &f)
{
    if (f.left && f.top && f.right && f.bottom)
        return QStringLiteral("all");
    QStringList sides;
    if (f.left) sides << QStringLiteral("left");
    if (f.top) sides << QStringLiteral("top");
    if (f.right) sides << QStringLiteral("right");
    if (f.bottom) sides << QStringLiteral("bottom");
    return sides.join(QLatin1Char(','));
}

bool toFrame(const QString &s, FrameSpec &f)
{
    FrameSpec g = f;
    g.left = g.top = g.right = g.bottom = false;
    for (const QString &part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed().toLower();
        if (p == QLatin1String("all")) g.left = g.top = g.right = g.bottom = true;
        else if (p == QLatin1String("left")) g.left = true;
        else if (p == QLatin1String("top")) g.top = true;
        else if (p == QLatin1String("right")) g.right = true;
        else if (p == QLatin1String("bottom")) g.bottom = true;
        else if (p != QLatin1String("none")) return false;
    }
    f = g;
    return true;
}

template <typename T>
Prop<T> textProp(const char *name, QString T::*m, PropertyType type = PropertyType::Text)
{
    return {{QLatin1String(name), type, {}},
            [m](const T &o) { return o.*m; },
            [m](T &o, const QString &v) { o.*m = v; return true; },
            {}};
}

template <typename T, typename Get, typename Set>
Prop<T> make(const char *name, PropertyType type, Get get, Set set, QStringList choices = {})
{
    return {{QLatin1String(name), type, choices}, get, set, {}};
}

// Sizes and margins: `positive` refuses zero as well as negatives.
enum class Bound { Any, NonNegative, Positive };

template <typename T>
Prop<T> numProp(const char *name, double T::*m, Bound bound = Bound::NonNegative)
{
    return make<T>(name, PropertyType::Number, [m](const T &o) { return num(o.*m); },
                   [m, bound](T &o, const QString &v) {
                       double d = 0;
                       if (!toNum(v, d) || (bound == Bound::NonNegative && d < 0) || (bound == Bound::Positive && d <= 0))
                           return false;
                       o.*m = d;
                       return true;
                   });
}

template <typename T>
Prop<T> boolProp(const char *name, bool T::*m)
{
    return make<T>(name, PropertyType::Bool, [m](const T &o) { return o.*m ? QStringLiteral("true") : QStringLiteral("false"); },
                   [m](T &o, const QString &v) { return toBool(v, o.*m); });
}

template <typename T>
Prop<T> colorProp(const char *name, QColor T::*m)
{
    return make<T>(name, PropertyType::Color, [m](const T &o) { return colorText(o.*m); },
                   [m](T &o, const QString &v) { return toColor(v, o.*m); });
}

// Font, colours and frame: the same for objects and styles.
template <typename T>
void addLook(QList<Prop<T>> &l)
{
    l << make<T>("font", PropertyType::Text, [](const T &o) { return o.font.family; },
                 [](T &o, const QString &v) { o.font.family = v; return !v.trimmed().isEmpty(); });
    l << make<T>("fontSize", PropertyType::Number, [](const T &o) { return num(o.font.size); },
                 [](T &o, const QString &v) { double d; return toNum(v, d) && d > 0 && (o.font.size = d, true); });
    l << make<T>("bold", PropertyType::Bool, [](const T &o) { return o.font.bold ? QStringLiteral("true") : QStringLiteral("false"); },
                 [](T &o, const QString &v) { return toBool(v, o.font.bold); });
    l << make<T>("italic", PropertyType::Bool, [](const T &o) { return o.font.italic ? QStringLiteral("true") : QStringLiteral("false"); },
                 [](T &o, const QString &v) { return toBool(v, o.font.italic); });
    l << make<T>("underline", PropertyType::Bool, [](const T &o) { return o.font.underline ? QStringLiteral("true") : QStringLiteral("false"); },
                 [](T &o, const QString &v) { return toBool(v, o.font.underline); });
    l << colorProp<T>("color", &T::color);
    l << colorProp<T>("fill", &T::fill);
    l << make<T>("frame", PropertyType::Text, [](const T &o) { return frameText(o.frame); },
                 [](T &o, const QString &v) { return toFrame(v, o.frame); });
    l << make<T>("frameWidth", PropertyType::Number, [](const T &o) { return num(o.frame.width); },
                 [](T &o, const QString &v) { double d; return toNum(v, d) && d >= 0 && (o.frame.width = d, true); });
    l << make<T>("frameColor", PropertyType::Color, [](const T &o) { return colorText(o.frame.color); },
                 [](T &o, const QString &v) { return toColor(v, o.frame.color) && o.frame.color.isValid(); });
}

template <typename T>
Prop<T> only(Prop<T> p, std::type_identity_t<std::function<bool(const T &)>> applies)
{
    p.applies = std::move(applies);
    return p;
}

const QList<Prop<Report>> &reportProps()
{
    static const QList<Prop<Report>> l = {textProp<Report>("title", &Report::title), boolProp<Report>("twoPasses", &Report::twoPasses)};
    return l;
}

struct PaperSize {
    const char *name;
    double w, h;
};
const PaperSize kPapers[] = {{"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}};

const QList<Prop<ReportPage>> &pageProps()
{
    static const QList<Prop<ReportPage>> l = [] {
        QList<Prop<ReportPage>> l;
        l << textProp<ReportPage>("name", &ReportPage::name);
        QStringList papers;
        for (const auto &p : kPapers)
            papers << QLatin1String(p.name);
        l << make<ReportPage>(
            "paper", PropertyType::Choice,
            [](const ReportPage &p) {
                for (const auto &k : kPapers)
                    if (qAbs(p.width - k.w) < 0.05 && qAbs(p.height - k.h) < 0.05)
                        return QString::fromLatin1(k.name);
                return QStringLiteral("Personalizado");
            },
            [](ReportPage &p, const QString &v) {
                for (const auto &k : kPapers)
                    if (v.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
                        p.width = k.w;
                        p.height = k.h;
                        return true;
                    }
                return v == QLatin1String("Personalizado");
            },
            papers << QStringLiteral("Personalizado"));
        l << numProp<ReportPage>("width", &ReportPage::width, Bound::Positive);
        l << numProp<ReportPage>("height", &ReportPage::height, Bound::Positive);
        l << make<ReportPage>(
            "orientation", PropertyType::Choice,
            [](const ReportPage &p) { return p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"); },
            [](ReportPage &p, const QString &v) {
                if (v == QLatin1String("landscape") || v == QLatin1String("portrait")) {
                    p.landscape = v == QLatin1String("landscape");
                    return true;
                }
                return false;
            },
            {QStringLiteral("portrait"), QStringLiteral("landscape")});
        l << numProp<ReportPage>("leftMargin", &ReportPage::leftMargin);
        l << numProp<ReportPage>("topMargin", &ReportPage::topMargin);
        l << numProp<ReportPage>("rightMargin", &ReportPage::rightMargin);
        l << numProp<ReportPage>("bottomMargin", &ReportPage::bottomMargin);
        l << textProp<ReportPage>("visible", &ReportPage::visible, PropertyType::Expression);
        l << boolProp<ReportPage>("endless", &ReportPage::endless);
        return l;
    }();
    return l;
}

bool isData(const Band &b) { return b.type == BandType::MasterData || b.type == BandType::DetailData; }

const QList<Prop<Band>> &bandProps()
{
    static const QList<Prop<Band>> l = [] {
        QList<Prop<Band>> l;
        QStringList types;
        for (const BandKind &k : bandKinds())
            types << bandTypeName(k.type);
        l << make<Band>("type", PropertyType::Choice, [](const Band &b) { return bandTypeName(b.type); },
                        [](Band &b, const QString &v) { return bandTypeFromName(v, &b.type); }, types);
        l << textProp<Band>("name", &Band::name);
        l << numProp<Band>("height", &Band::height);
        l << textProp<Band>("visible", &Band::visible, PropertyType::Expression);
        l << only(textProp<Band>("dataset", &Band::dataset), isData);
        l << only(textProp<Band>("filter", &Band::filter, PropertyType::Expression), isData);
        l << only(make<Band>("rowCount", PropertyType::Integer, [](const Band &b) { return QString::number(b.rowCount); },
                             [](Band &b, const QString &v) {
                                 bool ok = false;
                                 const int n = v.trimmed().toInt(&ok);
                                 return ok && n >= 0 && n <= kLargestRowCount && (b.rowCount = n, true);
                             }),
                  isData);
        auto isGroupHeader = [](const Band &b) { return b.type == BandType::GroupHeader; };
        l << only(textProp<Band>("condition", &Band::condition, PropertyType::Expression), isGroupHeader);
        l << only(textProp<Band>("outline", &Band::outline, PropertyType::Expression), isGroupHeader);
        l << only(boolProp<Band>("startNewPage", &Band::startNewPage), isGroupHeader);
        l << only(textProp<Band>("keepWhen", &Band::keepWhen, PropertyType::Expression), isGroupHeader);
        l << only(textProp<Band>("group", &Band::group), [](const Band &b) { return b.type == BandType::GroupFooter; });
        l << textProp<Band>("child", &Band::child);
        l << boolProp<Band>("stretch", &Band::stretch);
        return l;
    }();
    return l;
}

const QList<Prop<ReportObject>> &objectProps()
{
    static const QList<Prop<ReportObject>> l = [] {
        using O = ReportObject;
        auto isText = [](const O &o) { return o.kind == ObjectKind::Text; };
        auto notLine = [](const O &o) { return o.kind != ObjectKind::Line; };
        QList<Prop<O>> l;
        l << make<O>("kind", PropertyType::Choice,
                     [](const O &o) {
                         return o.kind == ObjectKind::Text ? QStringLiteral("text")
                                : o.kind == ObjectKind::Line ? QStringLiteral("line") : QStringLiteral("rect");
                     },
                     [](O &o, const QString &v) {
                         if (v == QLatin1String("text")) o.kind = ObjectKind::Text;
                         else if (v == QLatin1String("line")) o.kind = ObjectKind::Line;
                         else if (v == QLatin1String("rect")) o.kind = ObjectKind::Rect;
                         else return false;
                         return true;
                     },
                     {QStringLiteral("text"), QStringLiteral("line"), QStringLiteral("rect")});
        l << textProp<O>("name", &O::name);
        l << numProp<O>("left", &O::left, Bound::Any);
        l << numProp<O>("top", &O::top, Bound::Any);
        l << numProp<O>("width", &O::width, Bound::Any); // a line may run up or left
        l << numProp<O>("height", &O::height, Bound::Any);
        l << only(textProp<O>("text", &O::text, PropertyType::Memo), isText);
        l << only(textProp<O>("style", &O::style), notLine);
        QList<Prop<O>> look;
        addLook<O>(look);
        for (Prop<O> &p : look) {
            const QString n = p.info.name;
            if (n == QLatin1String("frameWidth") || n == QLatin1String("frameColor"))
                l << p;
            else if (n == QLatin1String("fill") || n == QLatin1String("frame"))
                l << only(p, notLine);
            else
                l << only(p, isText);
        }
        l << only(make<O>("align", PropertyType::Choice,
                          [](const O &o) {
                              static const char *n[] = {"left", "center", "right", "justify"};
                              return QString::fromLatin1(n[int(o.align)]);
                          },
                          [](O &o, const QString &v) {
                              static const char *n[] = {"left", "center", "right", "justify"};
                              for (int i = 0; i < 4; ++i)
                                  if (v == QLatin1String(n[i])) {
                                      o.align = HAlign(i);
                                      return true;
                                  }
                              return false;
                          },
                          {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("justify")}),
                  isText);
        l << only(make<O>("valign", PropertyType::Choice,
                          [](const O &o) {
                              static const char *n[] = {"top", "center", "bottom"};
                              return QString::fromLatin1(n[int(o.valign)]);
                          },
                          [](O &o, const QString &v) {
                              static const char *n[] = {"top", "center", "bottom"};
                              for (int i = 0; i < 3; ++i)
                                  if (v == QLatin1String(n[i])) {
                                      o.valign = VAlign(i);
                                      return true;
                                  }
                              return false;
                          },
                          {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")}),
                  isText);
        l << only(boolProp<O>("wordWrap", &O::wordWrap), isText);
        l << only(textProp<O>("format", &O::format), isText);
        l << only(boolProp<O>("blankZero", &O::blankZero), isText);
        l << textProp<O>("visible", &O::visible, PropertyType::Expression);
        return l;
    }();
    return l;
}

const QList<Prop<Style>> &styleProps()
{
    static const QList<Prop<Style>> l = [] {
        QList<Prop<Style>> l;
        l << textProp<Style>("name", &Style::name);
        addLook<Style>(l);
        return l;
    }();
    return l;
}

template <typename T>
QList<PropertyInfo> listOf(const QList<Prop<T>> &props, const T &o)
{
    QList<PropertyInfo> out;
    for (const Prop<T> &p : props)
        if (!p.applies || p.applies(o))
            out << p.info;
    return out;
}

template <typename T>
const Prop<T> *findProp(const QList<Prop<T>> &props, const QString &name)
{
    for (const Prop<T> &p : props)
        if (p.info.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

template <typename T>
QString getOf(const QList<Prop<T>> &props, const T &o, const QString &name)
{
    const Prop<T> *p = findProp(props, name);
    return p ? p->get(o) : QString();
}

template <typename T>
bool setOf(const QList<Prop<T>> &props, T &o, const QString &name, const QString &value, QString *error)
{
    const Prop<T> *p = findProp(props, name);
    if (!p) {
        if (error)
            *error = QStringLiteral("Propriedade desconhecida: %1").arg(name);
        return false;
    }
    T copy = o;
    if (!p->set(copy, value)) {
        if (error)
            *error = QStringLiteral("Valor inválido para %1: \"%2\"").arg(name, value);
        return false;
    }
    o = std::move(copy);
    return true;
}

} // namespace

QList<PropertyInfo> propertyList(const Report &r) { return listOf(reportProps(), r); }
QList<PropertyInfo> propertyList(const ReportPage &p) { return listOf(pageProps(), p); }
QList<PropertyInfo> propertyList(const Band &b) { return listOf(bandProps(), b); }
QList<PropertyInfo> propertyList(const ReportObject &o) { return listOf(objectProps(), o); }
QList<PropertyInfo> propertyList(const Style &s) { return listOf(styleProps(), s); }

QString propertyValue(const Report &r, const QString &n) { return getOf(reportProps(), r, n); }
QString propertyValue(const ReportPage &p, const QString &n) { return getOf(pageProps(), p, n); }
QString propertyValue(const Band &b, const QString &n) { return getOf(bandProps(), b, n); }
QString propertyValue(const ReportObject &o, const QString &n) { return getOf(objectProps(), o, n); }
QString propertyValue(const Style &s, const QString &n) { return getOf(styleProps(), s, n); }

bool setPropertyValue(Report &r, const QString &n, const QString &v, QString *e) { return setOf(reportProps(), r, n, v, e); }
bool setPropertyValue(ReportPage &p, const QString &n, const QString &v, QString *e) { return setOf(pageProps(), p, n, v, e); }
bool setPropertyValue(Band &b, const QString &n, const QString &v, QString *e) { return setOf(bandProps(), b, n, v, e); }
bool setPropertyValue(ReportObject &o, const QString &n, const QString &v, QString *e) { return setOf(objectProps(), o, n, v, e); }
bool setPropertyValue(Style &s, const QString &n, const QString &v, QString *e) { return setOf(styleProps(), s, n, v, e); }

} // namespace report
