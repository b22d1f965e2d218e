#pragma once
// The designer's editing steps on a template, without any window: which parts exist, their
// properties, adding, removing and reordering them.
#include "platform/report/properties.h"
#include "platform/report/reportmodel.h"

namespace report {

struct NodeRef {
    enum class Kind { None, Report, Style, Page, Band, Object };
    Kind kind = Kind::None;
    int style = -1, page = -1, band = -1, object = -1;

    static NodeRef ofReport() { return {Kind::Report}; }
    static NodeRef ofStyle(int s) { return {Kind::Style, s}; }
    static NodeRef ofPage(int p) { return {Kind::Page, -1, p}; }
    static NodeRef ofBand(int p, int b) { return {Kind::Band, -1, p, b}; }
    static NodeRef ofObject(int p, int b, int o) { return {Kind::Object, -1, p, b, o}; }
    bool operator==(const NodeRef &) const = default;
};

class TemplateEditor {
public:
    explicit TemplateEditor(Report &r) : r_(r) {}
    Report &report() { return r_; }

    bool exists(const NodeRef &n) const;
    QString label(const NodeRef &n) const; // the tree's text for the node

    QList<PropertyInfo> properties(const NodeRef &n) const;
    QString value(const NodeRef &n, const QString &name) const;
    // False with a message for a bad value, or for a name another band or object already has.
    bool setValue(const NodeRef &n, const QString &name, const QString &value, QString *error);

    NodeRef addStyle();
    NodeRef addPage();
    // A band after the band `near` points at, else at the end of its page (or of the last page).
    NodeRef addBand(const NodeRef &near, BandType type);
    // An object in the band `near` points at (or holds the object it points at).
    NodeRef addObject(const NodeRef &near, ObjectKind kind);
    // Removes the node and gives the one to select next.
    NodeRef remove(const NodeRef &n);
    // Moves a style, page, band or object among its siblings; gives its new place.
    NodeRef move(const NodeRef &n, int delta);

    bool modified() const { return modified_; }
    void setModified(bool m) { modified_ = m; }

    // "Prefix1", "Prefix2", ...: the first not yet used by a band or object.
    QString uniqueName(const QString &prefix) const;

private:
    bool nameTaken(const QString &name, const NodeRef &except) const;

    Report &r_;
    bool modified_ = false;
};

} // namespace report
