#include "platform/report/engine_p.h"
#include "platform/report/exprnode.h"

namespace report::engine {

namespace {

bool isDataBand(BandType t) { return t == BandType::MasterData || t == BandType::DetailData; }

ItemStyle itemStyleOf(const ReportObject &o, const StyleSheet &sheet)
{
    FontSpec font = o.font;
    QColor color = o.color, fill = o.fill;
    FrameSpec frame = o.frame;
    if (const Style *s = o.style.isEmpty() ? nullptr : sheet.find(o.style)) {
        font = s->font;
        color = s->color;
        fill = s->fill;
        frame = s->frame;
    }
    ItemStyle st;
    st.family = font.family;
    st.size = font.size;
    st.bold = font.bold;
    st.italic = font.italic;
    st.underline = font.underline;
    st.color = color;
    st.fill = fill;
    st.frameWidth = frame.width;
    st.frameColor = frame.color;
    if (o.kind == ObjectKind::Line) {
        // A line is drawn with the frame's pen; only that matters.
        st = ItemStyle();
        st.frameWidth = o.frame.width;
        st.frameColor = o.frame.color;
        return st;
    }
    st.frame = (frame.left ? ItemStyle::FrameLeft : 0) | (frame.top ? ItemStyle::FrameTop : 0)
               | (frame.right ? ItemStyle::FrameRight : 0) | (frame.bottom ? ItemStyle::FrameBottom : 0);
    if (o.kind == ObjectKind::Rect)
        st.frame = ItemStyle::FrameLeft | ItemStyle::FrameTop | ItemStyle::FrameRight | ItemStyle::FrameBottom;
    Qt::Alignment a;
    switch (o.align) {
    case HAlign::Left: a = Qt::AlignLeft; break;
    case HAlign::Center: a = Qt::AlignHCenter; break;
    case HAlign::Right: a = Qt::AlignRight; break;
    case HAlign::Justify: a = Qt::AlignJustify; break;
    }
    switch (o.valign) {
    case VAlign::Top: a |= Qt::AlignTop; break;
    case VAlign::Center: a |= Qt::AlignVCenter; break;
    case VAlign::Bottom: a |= Qt::AlignBottom; break;
    }
    st.align = a;
    st.wordWrap = o.wordWrap;
    return st;
}

class Compiler : public NameResolver {
public:
    Compiler(const Report &r, Compiled &c, PreparedReport &out) : r_(r), c_(c), out_(out)
    {
        c_.usedFields.assign(size_t(r.datasets.count()), {});
    }

    bool run(QString *error);

    bool resolveName(const QString &qualifier, const QString &name, ResolvedName *out, QString *error) override;
    bool resolveAggregate(const AggregateCall &call, int *slot, QString *error) override;

private:
    bool fail(QString *error, const QString &msg)
    {
        if (error)
            *error = msg;
        return false;
    }
    QString where() const { return placeOf(page_, band_, what_); }
    bool expr(const QString &text, Expression &into, const QString &what, QString *error)
    {
        what_ = what;
        QString e;
        into = Expression::parse(text, &e);
        if (!e.isEmpty())
            return fail(error, where() + e);
        if (!into.resolve(*this, &e))
            return fail(error, where() + e);
        return true;
    }
    bool buildPage(const ReportPage &p, QString *error);
    bool compileBand(CBand &b, QString *error);
    bool compileVariables(QString *error);
    bool refuseVariableLoops(QString *error);
    void useField(int ds, int f)
    {
        auto &v = c_.usedFields[size_t(ds)];
        if (std::find(v.begin(), v.end(), f) == v.end())
            v.push_back(f);
    }
    // The data band whose dataset bare field names refer to.
    const CBand *defaultDataBand() const;
    CBand *findDataBand(const QString &name) const;
    BandType placement() const
    {
        const CBand *b = band_;
        while (b && b->parent)
            b = b->parent;
        return b ? b->type : BandType::Summary;
    }

    const Report &r_;
    Compiled &c_;
    PreparedReport &out_;
    CPage *page_ = nullptr;
    CBand *band_ = nullptr;
    QString what_;
};

const CBand *Compiler::defaultDataBand() const
{
    const CBand *b = band_;
    while (b && b->parent)
        b = b->parent;
    if (b) {
        if (isDataBand(b->type))
            return b;
        if (b->section)
            return b->section->master;
    }
    if (page_ && !page_->sections.empty())
        return page_->sections.front()->master;
    return nullptr;
}

CBand *Compiler::findDataBand(const QString &name) const
{
    for (const auto &p : c_.pages)
        for (const auto &b : p->bands)
            if (isDataBand(b->type) && b->src->name.compare(name, Qt::CaseInsensitive) == 0)
                return b.get();
    return nullptr;
}

bool Compiler::resolveName(const QString &qualifier, const QString &name, ResolvedName *out, QString *error)
{
    if (!qualifier.isEmpty()) {
        const int ds = r_.datasets.indexOf(qualifier);
        if (ds < 0)
            return fail(error, QStringLiteral("Conjunto de dados desconhecido: %1").arg(qualifier));
        const int f = r_.datasets.fieldIndex(ds, name);
        if (f < 0)
            return fail(error, QStringLiteral("Campo desconhecido: %1.%2").arg(qualifier, name));
        useField(ds, f);
        *out = {ResolvedName::Kind::Field, ds, f};
        return true;
    }
    const int v = r_.variables.indexOf(name);
    if (v >= 0) {
        *out = {ResolvedName::Kind::Variable, v, -1};
        return true;
    }
    static const char *system[] = {"Page", "TotalPages", "Date", "Time", "Line"};
    for (int i = 0; i < 5; ++i)
        if (name.compare(QLatin1String(system[i]), Qt::CaseInsensitive) == 0) {
            *out = {ResolvedName::Kind::System, i, -1};
            if (SystemField(i) == SystemField::TotalPages)
                c_.needsTwoPasses = true;
            return true;
        }
    if (const CBand *d = defaultDataBand(); d && d->dataset >= 0) {
        const int f = r_.datasets.fieldIndex(d->dataset, name);
        if (f >= 0) {
            useField(d->dataset, f);
            *out = {ResolvedName::Kind::Field, d->dataset, f};
            return true;
        }
    }
    return fail(error, QStringLiteral("Nome desconhecido: %1").arg(name));
}

bool Compiler::resolveAggregate(const AggregateCall &call, int *slotIndex, QString *error)
{
    Slot s;
    s.function = call.function;
    if (!call.band.isEmpty()) {
        s.band = findDataBand(call.band);
        if (!s.band)
            return fail(error, QStringLiteral("Banda de dados desconhecida: %1").arg(call.band));
    } else {
        s.band = const_cast<CBand *>(defaultDataBand());
        if (!s.band)
            return fail(error, QStringLiteral("Total sem banda de dados"));
    }
    // The aggregate's own expressions read the rows of the band it adds up.
    CBand *saved = band_;
    band_ = s.band;
    bool ok = true;
    if (call.argument) {
        s.argument = Expression::fromNode(call.argument);
        ok = s.argument.resolve(*this, error);
    }
    if (ok && call.condition) {
        s.condition = Expression::fromNode(call.condition);
        ok = s.condition.resolve(*this, error);
    }
    band_ = saved;
    if (!ok)
        return false;

    auto innermostGroup = [&]() {
        return s.band->section && !s.band->section->groups.empty() ? s.band->section->groups.back() : -1;
    };
    const QString mode = call.mode;
    if (mode == QLatin1String("running")) {
        s.reset = Slot::Reset::Never;
    } else if (mode == QLatin1String("page")) {
        s.reset = Slot::Reset::Page;
    } else if (mode == QLatin1String("carried")) {
        s.group = innermostGroup();
        s.reset = s.group >= 0 ? Slot::Reset::Group : Slot::Reset::Never;
    } else if (mode == QLatin1String("all")) {
        s.reset = Slot::Reset::All;
        c_.needsTwoPasses = true;
    } else {
        const CBand *home = band_;
        while (home && home->parent)
            home = home->parent;
        switch (placement()) {
        case BandType::GroupHeader:
        case BandType::GroupFooter:
            s.group = home->group;
            s.reset = Slot::Reset::Group;
            break;
        case BandType::PageHeader:
        case BandType::PageFooter:
        case BandType::ColumnHeader:
            s.reset = Slot::Reset::Page;
            break;
        case BandType::MasterData:
        case BandType::DetailData:
            s.group = innermostGroup();
            s.reset = s.group >= 0 ? Slot::Reset::Group : Slot::Reset::Never;
            break;
        default:
            s.reset = Slot::Reset::Never;
            break;
        }
    }
    *slotIndex = int(c_.totals.size());
    s.band->feeds.push_back(*slotIndex);
    if (s.reset == Slot::Reset::Group)
        c_.groups[size_t(s.group)].resetTotals.push_back(*slotIndex);
    c_.totals.push_back(std::move(s));
    return true;
}

bool Compiler::buildPage(const ReportPage &p, QString *error)
{
    auto page = std::make_unique<CPage>();
    page->src = &p;
    page_ = page.get();
    band_ = nullptr;
    std::vector<int> pendingGroups;
    CSection *last = nullptr;
    for (const Band &b : p.bands) {
        auto cb = std::make_unique<CBand>();
        cb->src = &b;
        cb->type = b.type;
        band_ = cb.get();
        what_.clear();
        if (isDataBand(b.type) && !b.dataset.isEmpty()) {
            cb->dataset = r_.datasets.indexOf(b.dataset);
            if (cb->dataset < 0)
                return fail(error, where() + QStringLiteral("conjunto de dados desconhecido: %1").arg(b.dataset));
        }
        switch (b.type) {
        case BandType::ReportTitle: page->titles.push_back(cb.get()); break;
        case BandType::PageHeader: page->headers.push_back(cb.get()); break;
        case BandType::ColumnHeader: page->columnHeaders.push_back(cb.get()); break;
        case BandType::PageFooter: page->footers.push_back(cb.get()); break;
        case BandType::Summary: page->summaries.push_back(cb.get()); break;
        case BandType::Child: break;
        case BandType::GroupHeader: {
            CGroup g;
            g.header = cb.get();
            cb->group = int(c_.groups.size());
            pendingGroups.push_back(cb->group);
            c_.groups.push_back(g);
            break;
        }
        case BandType::MasterData: {
            auto s = std::make_unique<CSection>();
            s->master = cb.get();
            s->groups = pendingGroups;
            for (size_t i = 0; i < pendingGroups.size(); ++i) {
                CGroup &g = c_.groups[size_t(pendingGroups[i])];
                g.section = s.get();
                g.level = int(i);
                g.header->section = s.get();
            }
            pendingGroups.clear();
            cb->section = s.get();
            last = s.get();
            page->sections.push_back(std::move(s));
            break;
        }
        case BandType::DetailData:
            if (!last)
                return fail(error, where() + QStringLiteral("banda de detalhe sem banda de dados principal antes dela"));
            last->details.push_back(cb.get());
            cb->section = last;
            break;
        case BandType::GroupFooter: {
            if (!last)
                return fail(error, where() + QStringLiteral("rodapé de grupo sem banda de dados antes dele"));
            int found = -1;
            for (auto it = last->groups.rbegin(); it != last->groups.rend(); ++it) {
                CGroup &g = c_.groups[size_t(*it)];
                const bool named = !b.group.isEmpty();
                if (g.footer)
                    continue;
                if (!named || g.header->src->name.compare(b.group, Qt::CaseInsensitive) == 0) {
                    found = *it;
                    break;
                }
            }
            if (found < 0)
                return fail(error, where() + QStringLiteral("rodapé de grupo sem cabeçalho correspondente"));
            c_.groups[size_t(found)].footer = cb.get();
            cb->group = found;
            cb->section = last;
            break;
        }
        }
        page->bands.push_back(std::move(cb));
    }
    if (!pendingGroups.empty()) {
        band_ = c_.groups[size_t(pendingGroups.front())].header;
        return fail(error, where() + QStringLiteral("cabeçalho de grupo sem banda de dados a seguir"));
    }
    // Child bands, by name; a chain may not loop.
    for (auto &cb : page->bands) {
        band_ = cb.get();
        if (cb->src->child.isEmpty())
            continue;
        CBand *child = nullptr;
        for (auto &other : page->bands)
            if (other->src->name.compare(cb->src->child, Qt::CaseInsensitive) == 0)
                child = other.get();
        if (!child || child->type != BandType::Child)
            return fail(error, where() + QStringLiteral("banda filha inexistente: %1").arg(cb->src->child));
        if (child->parent)
            return fail(error, where() + QStringLiteral("a banda filha %1 já segue outra banda").arg(child->src->name));
        for (CBand *up = cb.get(); up; up = up->parent)
            if (up == child)
                return fail(error, where() + QStringLiteral("as bandas filhas formam um ciclo"));
        cb->child = child;
        child->parent = cb.get();
        child->section = cb->section;
        child->group = -1;
    }
    c_.pages.push_back(std::move(page));
    return true;
}

bool Compiler::compileBand(CBand &b, QString *error)
{
    band_ = &b;
    const Band &src = *b.src;
    if (!expr(src.visible, b.visible, QStringLiteral("visível"), error))
        return false;
    if (isDataBand(b.type) && !expr(src.filter, b.filter, QStringLiteral("filtro"), error))
        return false;
    if (b.type == BandType::GroupHeader) {
        CGroup &g = c_.groups[size_t(b.group)];
        if (src.condition.trimmed().isEmpty())
            return fail(error, where() + QStringLiteral("cabeçalho de grupo sem condição"));
        if (!expr(src.condition, g.condition, QStringLiteral("condição"), error)
            || !expr(src.outline, g.outline, QStringLiteral("índice"), error))
            return false;
        const size_t before = c_.totals.size();
        if (!expr(src.keepWhen, g.keepWhen, QStringLiteral("imprimir quando"), error))
            return false;
        for (size_t s = before; s < c_.totals.size(); ++s) {
            // Only the group's own rows are walked ahead: other totals are not known yet.
            const Slot &slot = c_.totals[s];
            if (slot.band != g.section->master || slot.reset != Slot::Reset::Group || slot.group != b.group)
                return fail(error, where() + QStringLiteral("a condição \"imprimir quando\" só pode usar totais das "
                                                            "linhas do próprio grupo"));
            g.keepTotals.push_back(int(s));
        }
    }
    for (const ReportObject &o : src.objects) {
        CObject co;
        co.src = &o;
        co.style = out_.addStyle(itemStyleOf(o, r_.styles));
        co.reachesBandBottom = o.top + o.height >= src.height - 0.01;
        what_ = QStringLiteral("objecto %1").arg(o.name);
        if (!expr(o.visible, co.visible, what_ + QStringLiteral(" (visível)"), error))
            return false;
        if (o.kind == ObjectKind::Text) {
            what_ = QStringLiteral("objecto %1").arg(o.name);
            QString e;
            co.text = TextTemplate::parse(o.text, &e);
            if (e.isEmpty())
                co.text.resolve(*this, &e);
            if (!e.isEmpty())
                return fail(error, where() + e);
        }
        b.objects.push_back(std::move(co));
    }
    what_.clear();
    return true;
}

bool Compiler::compileVariables(QString *error)
{
    page_ = nullptr;
    band_ = nullptr;
    const auto &entries = r_.variables.entries();
    c_.variables.resize(size_t(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const auto &v = entries[i];
        if (v.isCategory())
            continue;
        if (v.value.metaType().id() == QMetaType::QString) {
            QString e;
            if (!expr(v.value.toString(), c_.variables[size_t(i)], QString(), &e))
                return fail(error, QStringLiteral("Variável \"%1\": %2").arg(v.name, e));
        } else {
            auto n = std::make_shared<ExprNode>();
            n->literal = Value::fromVariant(v.value);
            c_.variables[size_t(i)] = Expression::fromNode(n);
        }
    }
    return refuseVariableLoops(error);
}

// A variable read while it is being worked out would never end. Depth first, without recursion:
// a damaged template may chain any number of variables.
bool Compiler::refuseVariableLoops(QString *error)
{
    enum class Mark { New, Open, Done };
    std::vector<Mark> mark(c_.variables.size(), Mark::New);
    std::vector<std::vector<int>> reads(c_.variables.size());
    for (size_t v = 0; v < c_.variables.size(); ++v)
        reads[v] = c_.variables[v].variablesRead();
    for (size_t root = 0; root < c_.variables.size(); ++root) {
        if (mark[root] != Mark::New)
            continue;
        mark[root] = Mark::Open;
        std::vector<std::pair<size_t, size_t>> path{{root, 0}}; // variable, next of its reads
        while (!path.empty()) {
            auto &[v, next] = path.back();
            if (next == reads[v].size()) {
                mark[v] = Mark::Done;
                path.pop_back();
                continue;
            }
            const size_t w = size_t(reads[v][next++]);
            if (mark[w] == Mark::Open)
                return fail(error, QStringLiteral("Variável \"%1\" definida a partir de si mesma")
                                       .arg(r_.variables.entries()[qsizetype(w)].name));
            if (mark[w] == Mark::New) {
                mark[w] = Mark::Open;
                path.push_back({w, 0});
            }
        }
    }
    return true;
}

bool Compiler::run(QString *error)
{
    if (!compileVariables(error))
        return false;
    for (const ReportPage &p : r_.pages)
        if (!buildPage(p, error))
            return false;
    for (auto &p : c_.pages) {
        page_ = p.get();
        band_ = nullptr;
        what_.clear();
        if (!expr(p->src->visible, p->visible, QStringLiteral("visível"), error))
            return false;
        for (auto &b : p->bands)
            if (!compileBand(*b, error))
                return false;
    }
    // Datasets read but walked by no band follow the master band's rows (bound cursors).
    std::vector<bool> walked(size_t(r_.datasets.count()), false);
    for (auto &p : c_.pages)
        for (auto &b : p->bands)
            if (b->dataset >= 0)
                walked[size_t(b->dataset)] = true;
    std::vector<int> companions;
    for (int ds = 0; ds < r_.datasets.count(); ++ds)
        if (!walked[size_t(ds)] && !c_.usedFields[size_t(ds)].empty())
            companions.push_back(ds);
    // Every snapshot holds all of its datasets' fields; only the used ones are read.
    for (auto &p : c_.pages)
        for (auto &b : p->bands) {
            if (b->dataset < 0)
                continue;
            b->snapshotDatasets = {b->dataset};
            if (b->type == BandType::MasterData)
                b->snapshotDatasets.insert(b->snapshotDatasets.end(), companions.begin(), companions.end());
            for (RowSnapshot *snap : {&b->current, &b->next}) {
                snap->byDataset.assign(size_t(r_.datasets.count()), {});
                for (int ds : b->snapshotDatasets)
                    snap->byDataset[size_t(ds)].assign(size_t(r_.datasets.source(ds)->fieldCount()), Value());
            }
        }
    return true;
}

} // namespace

QString placeOf(const CPage *page, const CBand *band, const QString &what)
{
    QStringList parts;
    if (page)
        parts << QStringLiteral("Página %1").arg(page->src->name);
    if (band)
        parts << QStringLiteral("banda %1").arg(band->src->name);
    if (!what.isEmpty())
        parts << what;
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(", ")) + QStringLiteral(": ");
}

bool compile(const Report &report, Compiled &c, PreparedReport &out, QString *error)
{
    Compiler compiler(report, c, out);
    return compiler.run(error);
}

} // namespace report::engine
