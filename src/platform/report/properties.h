#pragma once
// Named, text-valued properties of the template's parts. The template file's attributes and the
// designer's property grid both go through these, so the two cannot drift apart.
#include "platform/report/reportmodel.h"

#include <QStringList>

namespace report {

enum class PropertyType { Text, Expression, Memo, Number, Integer, Bool, Choice, Color };

struct PropertyInfo {
    QString name;
    PropertyType type = PropertyType::Text;
    QStringList choices;
};

QList<PropertyInfo> propertyList(const Report &r);
QList<PropertyInfo> propertyList(const ReportPage &p);
QList<PropertyInfo> propertyList(const Band &b);
QList<PropertyInfo> propertyList(const ReportObject &o);
QList<PropertyInfo> propertyList(const Style &s);

// An unknown name gives an empty text.
QString propertyValue(const Report &r, const QString &name);
QString propertyValue(const ReportPage &p, const QString &name);
QString propertyValue(const Band &b, const QString &name);
QString propertyValue(const ReportObject &o, const QString &name);
QString propertyValue(const Style &s, const QString &name);

// False, with a message, for an unknown name or a value of the wrong form; nothing changes then.
bool setPropertyValue(Report &r, const QString &name, const QString &value, QString *error);
bool setPropertyValue(ReportPage &p, const QString &name, const QString &value, QString *error);
bool setPropertyValue(Band &b, const QString &name, const QString &value, QString *error);
bool setPropertyValue(ReportObject &o, const QString &name, const QString &value, QString *error);
bool setPropertyValue(Style &s, const QString &name, const QString &value, QString *error);

} // namespace report
