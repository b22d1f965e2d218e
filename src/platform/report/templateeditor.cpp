#include "platform/report/templateeditor.h"

#include <algorithm>

namespace report {

bool TemplateEditor::exists(const NodeRef &n) const
{
    switch (n.kind) {
    case NodeRef::Kind::None: return false;
    case NodeRef::Kind::Report: return true;
    case NodeRef::Kind::Style: return n.style >= 0 && n.style < r_.styles.styles.size();
    case NodeRef::Kind::Page: return n.page >= 0 && n.page < r_.pages.size();
    case NodeRef::Kind::Band:
        return n.page >= 0 && n.page < r_.pages.size() && n.band >= 0 && n.band < r_.pages[n.page].bands.size();
    case NodeRef::Kind::Object:
        return exists(NodeRef::ofBand(n.page, n.band)) && n.object >= 0
               && n.object < r_.pages[n.page].bands[n.band].objects.size();
    }
    return false;
}

QString TemplateEditor::label(const NodeRef &n) const
{
    if (!exists(n))
        return {};
    switch (n.kind) {
    case NodeRef::Kind::Report: return r_.title.isEmpty() ? QStringLiteral("Mapa") : QStringLiteral("Mapa: %1").arg(r_.title);
    case NodeRef::Kind::Style: return QStringLiteral("Estilo: %1").arg(r_.styles.styles[n.style].name);
    case NodeRef::Kind::Page: return QStringLiteral("Página: %1").arg(r_.pages[n.page].name);
    case NodeRef::Kind::Band: {
        const Band &b = r_.pages[n.page].bands[n.band];
        return QStringLiteral("%1: %2").arg(bandTypeName(b.type), b.name);
    }
    case NodeRef::Kind::Object: {
        const ReportObject &o = r_.pages[n.page].bands[n.band].objects[n.object];
        if (o.kind == ObjectKind::Line)
            return QStringLiteral("Linha: %1").arg(o.name);
        if (o.kind == ObjectKind::Rect)
            return QStringLiteral("Rectângulo: %1").arg(o.name);
        QString text = o.text.simplified();
        if (text.size() > 40)
            text = text.left(39) + QChar(0x2026);
        return QStringLiteral("Texto: %1 — %2").arg(o.name, text);
    }
    case NodeRef::Kind::None: break;
    }
    return {};
}

QList<PropertyInfo> TemplateEditor::properties(const NodeRef &n) const
{
    if (!exists(n))
        return {};
    switch (n.kind) {
    case NodeRef::Kind::Report: return propertyList(r_);
    case NodeRef::Kind::Style: return propertyList(r_.styles.styles[n.style]);
    case NodeRef::Kind::Page: return propertyList(r_.pages[n.page]);
    case NodeRef::Kind::Band: return propertyList(r_.pages[n.page].bands[n.band]);
    case NodeRef::Kind::Object: return propertyList(r_.pages[n.page].bands[n.band].objects[n.object]);
    case NodeRef::Kind::None: break;
    }
    return {};
}

QString TemplateEditor::value(const NodeRef &n, const QString &name) const
{
    if (!exists(n))
        return {};
    switch (n.kind) {
    case NodeRef::Kind::Report: return propertyValue(r_, name);
    case NodeRef::Kind::Style: return propertyValue(r_.styles.styles[n.style], name);
    case NodeRef::Kind::Page: return propertyValue(r_.pages[n.page], name);
    case NodeRef::Kind::Band: return propertyValue(r_.pages[n.page].bands[n.band], name);
    case NodeRef::Kind::Object: return propertyValue(r_.pages[n.page].bands[n.band].objects[n.object], name);
    case NodeRef::Kind::None: break;
    }
    return {};
}

bool TemplateEditor::nameTaken(const QString &name, const NodeRef &except) const
{
    for (int p = 0; p < r_.pages.size(); ++p)
        for (int b = 0; b < r_.pages[p].bands.size(); ++b) {
            const Band &band = r_.pages[p].bands[b];
            if (NodeRef::ofBand(p, b) != except && band.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
            for (int o = 0; o < band.objects.size(); ++o)
                if (NodeRef::ofObject(p, b, o) != except && band.objects[o].name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        }
    return false;
}

bool TemplateEditor::setValue(const NodeRef &n, const QString &name, const QString &value, QString *error)
{
    if (!exists(n)) {
        if (error)
            *error = QStringLiteral("Nada seleccionado");
        return false;
    }
    const bool naming = name.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0;
    if (naming && (n.kind == NodeRef::Kind::Band || n.kind == NodeRef::Kind::Object)) {
        if (value.trimmed().isEmpty() || nameTaken(value, n)) {
            if (error)
                *error = value.trimmed().isEmpty() ? QStringLiteral("O nome não pode ficar vazio")
                                                   : QStringLiteral("Já existe uma banda ou objecto com o nome %1").arg(value);
            return false;
        }
    }
    bool ok = false;
    switch (n.kind) {
    case NodeRef::Kind::Report: ok = setPropertyValue(r_, name, value, error); break;
    case NodeRef::Kind::Style: ok = setPropertyValue(r_.styles.styles[n.style], name, value, error); break;
    case NodeRef::Kind::Page: ok = setPropertyValue(r_.pages[n.page], name, value, error); break;
    case NodeRef::Kind::Band: ok = setPropertyValue(r_.pages[n.page].bands[n.band], name, value, error); break;
    case NodeRef::Kind::Object:
        ok = setPropertyValue(r_.pages[n.page].bands[n.band].objects[n.object], name, value, error);
        break;
    case NodeRef::Kind::None: break;
    }
    if (ok)
        modified_ = true;
    return ok;
}

QString TemplateEditor::uniqueName(const QString &prefix) const
{
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!nameTaken(name, {}))
            return name;
    }
}

NodeRef TemplateEditor::addStyle()
{
    Style s;
    for (int i = 1;; ++i) {
        s.name = QStringLiteral("Estilo%1").arg(i);
        if (!r_.styles.find(s.name))
            break;
    }
    r_.styles.styles << s;
    modified_ = true;
    return NodeRef::ofStyle(int(r_.styles.styles.size()) - 1);
}

NodeRef TemplateEditor::addPage()
{
    ReportPage p;
    QString name = QStringLiteral("Page1");
    for (int i = 1; r_.page(name); ++i)
        name = QStringLiteral("Page%1").arg(i + 1);
    p.name = name;
    r_.pages << p;
    modified_ = true;
    return NodeRef::ofPage(int(r_.pages.size()) - 1);
}

NodeRef TemplateEditor::addBand(const NodeRef &near, BandType type)
{
    int page = near.page;
    if (page < 0 || page >= r_.pages.size()) {
        if (r_.pages.isEmpty())
            addPage();
        page = int(r_.pages.size()) - 1;
    }
    Band b;
    b.type = type;
    b.name = uniqueName(bandTypeName(type));
    if (type == BandType::GroupHeader)
        b.condition = QStringLiteral("1");
    QList<Band> &bands = r_.pages[page].bands;
    const int at = near.kind == NodeRef::Kind::Band || near.kind == NodeRef::Kind::Object
                       ? qBound(0, near.band + 1, int(bands.size()))
                       : int(bands.size());
    bands.insert(at, b);
    modified_ = true;
    return NodeRef::ofBand(page, at);
}

NodeRef TemplateEditor::addObject(const NodeRef &near, ObjectKind kind)
{
    if (near.kind != NodeRef::Kind::Band && near.kind != NodeRef::Kind::Object)
        return {};
    if (!exists(NodeRef::ofBand(near.page, near.band)))
        return {};
    ReportObject o;
    o.kind = kind;
    o.name = uniqueName(kind == ObjectKind::Text ? QStringLiteral("Texto") : kind == ObjectKind::Line ? QStringLiteral("Linha")
                                                                                                       : QStringLiteral("Rect"));
    if (kind == ObjectKind::Text)
        o.text = QStringLiteral("Texto");
    if (kind == ObjectKind::Line)
        o.height = 0;
    QList<ReportObject> &objects = r_.pages[near.page].bands[near.band].objects;
    objects << o;
    modified_ = true;
    return NodeRef::ofObject(near.page, near.band, int(objects.size()) - 1);
}

NodeRef TemplateEditor::remove(const NodeRef &n)
{
    if (!exists(n))
        return n;
    modified_ = true;
    switch (n.kind) {
    case NodeRef::Kind::Style:
        r_.styles.styles.removeAt(n.style);
        return r_.styles.styles.isEmpty() ? NodeRef::ofReport() : NodeRef::ofStyle(qMax(0, n.style - 1));
    case NodeRef::Kind::Page:
        r_.pages.removeAt(n.page);
        return r_.pages.isEmpty() ? NodeRef::ofReport() : NodeRef::ofPage(qMax(0, n.page - 1));
    case NodeRef::Kind::Band: {
        QList<Band> &bands = r_.pages[n.page].bands;
        bands.removeAt(n.band);
        return bands.isEmpty() ? NodeRef::ofPage(n.page) : NodeRef::ofBand(n.page, qMax(0, n.band - 1));
    }
    case NodeRef::Kind::Object: {
        QList<ReportObject> &objects = r_.pages[n.page].bands[n.band].objects;
        objects.removeAt(n.object);
        return objects.isEmpty() ? NodeRef::ofBand(n.page, n.band) : NodeRef::ofObject(n.page, n.band, qMax(0, n.object - 1));
    }
    default:
        modified_ = false;
        return n;
    }
}

namespace {
template <typename T>
int moveIn(QList<T> &list, int from, int delta)
{
    const int to = qBound(0, from + delta, int(list.size()) - 1);
    if (to != from)
        list.move(from, to);
    return to;
}
} // namespace

NodeRef TemplateEditor::move(const NodeRef &n, int delta)
{
    if (!exists(n))
        return n;
    NodeRef m = n;
    switch (n.kind) {
    case NodeRef::Kind::Style: m.style = moveIn(r_.styles.styles, n.style, delta); break;
    case NodeRef::Kind::Page: m.page = moveIn(r_.pages, n.page, delta); break;
    case NodeRef::Kind::Band: m.band = moveIn(r_.pages[n.page].bands, n.band, delta); break;
    case NodeRef::Kind::Object: m.object = moveIn(r_.pages[n.page].bands[n.band].objects, n.object, delta); break;
    default: break;
    }
    if (!(m == n))
        modified_ = true;
    return m;
}

} // namespace report
