#include "platform/report/reportmodel.h"

namespace report {

const Style *StyleSheet::find(const QString &name) const
{
    for (const Style &s : styles)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void Report::clear()
{
    title.clear();
    twoPasses = false;
    styles.styles.clear();
    variables.clear();
    pages.clear();
}

ReportPage *Report::page(const QString &name)
{
    for (ReportPage &p : pages)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const ReportPage *Report::page(const QString &name) const
{
    return const_cast<Report *>(this)->page(name);
}

Band *Report::band(const QString &name)
{
    for (ReportPage &p : pages)
        for (Band &b : p.bands)
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                return &b;
    return nullptr;
}

bool Report::loadStyleSheet(const QString &path, QString *error)
{
    StyleSheet sheet;
    if (!sheet.load(path, error))
        return false;
    styles = sheet;
    return true;
}

static const char *const kBandTypeNames[] = {"ReportTitle", "PageHeader", "ColumnHeader", "GroupHeader", "MasterData",
                                             "DetailData", "GroupFooter", "PageFooter", "Summary", "Child"};

QString bandTypeName(BandType t)
{
    return QLatin1String(kBandTypeNames[int(t)]);
}

bool bandTypeFromName(const QString &name, BandType *out)
{
    for (int i = 0; i < int(std::size(kBandTypeNames)); ++i)
        if (name.compare(QLatin1String(kBandTypeNames[i]), Qt::CaseInsensitive) == 0) {
            *out = BandType(i);
            return true;
        }
    return false;
}

} // namespace report
