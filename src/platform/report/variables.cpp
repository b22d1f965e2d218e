/*
 * Keeps report variables and category headings in one ordered list. Lookups scan the list in
 * order, match names regardless of letter case and skip headings, so set, remove and value only
 * ever reach variables.
 */
#include "platform/report/variables.h"

namespace report {

void ReportVariables::addCategory(const QString &name)
{
    // "Totais" and " Totais" name the same heading; the duplicate test is exact, so headings that
    // differ only in case are both kept.
    const QString n = name.startsWith(QLatin1Char(' ')) ? name : QLatin1Char(' ') + name;
    for (const Entry &e : entries_)
        if (e.isCategory() && e.name == n)
            return;
    // Headings carry an invalid QVariant.
    entries_.append({n, QVariant()});
}

void ReportVariables::set(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i >= 0)
        entries_[i].value = value;
    else
        entries_.append({name, value});
}

bool ReportVariables::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    entries_.removeAt(i);
    return true;
}

int ReportVariables::indexOf(const QString &name) const
{
    for (int i = 0; i < entries_.size(); ++i)
        if (!entries_[i].isCategory() && entries_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportVariables::value(const QString &name) const
{
    const int i = indexOf(name);
    // An unknown name gives an invalid QVariant.
    return i >= 0 ? entries_[i].value : QVariant();
}

} // namespace report
