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

namespace {

constexpr BandKind kBandKinds[] = {
    {BandType::ReportTitle, "ReportTitle", "Título do mapa"},
    {BandType::PageHeader, "PageHeader", "Cabeçalho de página"},
    {BandType::ColumnHeader, "ColumnHeader", "Cabeçalho de colunas"},
    {BandType::GroupHeader, "GroupHeader", "Cabeçalho de grupo"},
    {BandType::MasterData, "MasterData", "Dados principais"},
    {BandType::DetailData, "DetailData", "Dados de detalhe"},
    {BandType::GroupFooter, "GroupFooter", "Rodapé de grupo"},
    {BandType::PageFooter, "PageFooter", "Rodapé de página"},
    {BandType::Summary, "Summary", "Sumário"},
    {BandType::Child, "Child", "Banda filha"},
};

constexpr bool inEnumOrder()
{
    for (size_t i = 0; i < std::size(kBandKinds); ++i)
        if (kBandKinds[i].type != BandType(i))
            return false;
    return true;
}
static_assert(inEnumOrder(), "kBandKinds is indexed by BandType");

} // namespace

std::span<const BandKind> bandKinds()
{
    return kBandKinds;
}

QString bandTypeName(BandType t)
{
    return QLatin1String(kBandKinds[int(t)].name);
}

QString bandTypeCaption(BandType t)
{
    return QString::fromUtf8(kBandKinds[int(t)].caption);
}

bool bandTypeFromName(const QString &name, BandType *out)
{
    for (const BandKind &k : kBandKinds)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            *out = k.type;
            return true;
        }
    return false;
}

} // namespace report
