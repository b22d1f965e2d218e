#pragma once
// Report variables: an ordered list of named values. A name that begins with a blank is a
// category heading with no value. A text value is an expression the engine evaluates (so a
// text is handed over as quotedLiteral(text)); any other value is taken as it is.
#include <QList>
#include <QString>
#include <QVariant>

namespace report {

class ReportVariables {
public:
    struct Entry {
        QString name;
        QVariant value;
        bool isCategory() const { return name.startsWith(QLatin1Char(' ')); }
    };

    void clear() { entries_.clear(); }
    void addCategory(const QString &name); // the leading blank is added when missing
    // Replaces the value of an existing name (case-insensitive), else appends.
    void set(const QString &name, const QVariant &value);
    bool remove(const QString &name);

    int indexOf(const QString &name) const; // categories are not found
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    QVariant value(const QString &name) const;
    const QList<Entry> &entries() const { return entries_; }
    int count() const { return int(entries_.size()); }

private:
    QList<Entry> entries_;
};

} // namespace report
