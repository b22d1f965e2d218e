#include "platform/report/engine_p.h"
#include "platform/report/formatting.h"
#include "platform/report/reportengine.h"
#include "platform/report/textmeasure.h"

#include <functional>
#include <limits>

namespace report {

namespace engine {

namespace {

constexpr double kEpsilon = 1e-6;

struct Rendered {
    double height = 0;
    std::vector<PageItem> items;
    std::vector<const CObject *> sources; // the object of each item
};

// One run of the compiled template. The first of two passes only counts pages and adds up
// totals: it renders just what it must measure.
class Layout : public EvalContext {
public:
    Layout(const Report &r, Compiled &c, PreparedReport &out, bool finalPass, int totalPages, const QDateTime &now)
        : r_(r), c_(c), out_(out), final_(finalPass), totalPages_(totalPages), now_(now),
          active_(size_t(r.datasets.count()), nullptr)
    {
    }

    bool run(QString *error);
    int pageCount() const { return pageNo_; }

    // Compiling refused variables that read themselves, so this ends. Within one outermost read
    // each variable is worked out once: nothing it reads changes meanwhile, and a chain of
    // variables each using the one before twice would otherwise double the work at every link.
    Value variable(int index) override
    {
        if (variableDepth_ == 0) {
            ++variableRead_;
            if (variableMemo_.size() != c_.variables.size())
                variableMemo_.assign(c_.variables.size(), {0, Value()});
        }
        auto &memo = variableMemo_[size_t(index)];
        if (memo.first == variableRead_)
            return memo.second;
        ++variableDepth_;
        struct Leave { int &d; ~Leave() { --d; } } leave{variableDepth_};
        memo = {variableRead_, c_.variables[size_t(index)].evaluate(*this)};
        return memo.second;
    }
    Value field(int dataset, int field) override
    {
        const std::vector<Value> *row = active_[size_t(dataset)];
        return row ? (*row)[size_t(field)] : r_.datasets.value(dataset, field);
    }
    Value system(SystemField which) override;
    Value aggregate(int slot) override
    {
        QString e;
        const Value v = c_.totals[size_t(slot)].value(withPending_, &e);
        if (!e.isEmpty())
            fail(e);
        return v;
    }

private:
    int variableDepth_ = 0;
    quint64 variableRead_ = 0;
    std::vector<std::pair<quint64, Value>> variableMemo_;

    bool failed() const { return !error.isEmpty(); }
    bool isVisible(const Expression &e) { return e.isEmpty() || e.evaluate(*this).toBool(); }

    void startPage(bool first);
    void finishPage();
    void newPage(const std::function<void()> &between = {})
    {
        finishPage();
        if (between)
            between();
        startPage(false);
    }
    bool fits(double h) const { return page_->src->endless || y_ + h <= bottom_ + kEpsilon; }

    void render(CBand &b, Rendered &out);
    void place(Rendered &r);
    void placeFixed(CBand &b);
    void placeBody(CBand &b, bool isData, const std::function<void()> &atStart = {}, bool forceBreak = false);
    void placeData(CBand &b);
    // A child follows its band: on the page's fixed parts (headers, footers) without breaking
    // the page, among the body's bands like any other.
    void placeChild(CBand &b, bool fixed)
    {
        if (!b.child || failed())
            return;
        if (fixed)
            placeFixed(*b.child);
        else
            placeBody(*b.child, false);
    }

    void runPage(CPage &p);
    void runSection(CSection &s);
    void runDetail(CBand &d);
    void openGroup(CGroup &g, const Value &v, bool enclosingSkipped);
    void closeGroup(CGroup &g);
    size_t changedGroup(CSection &s, std::vector<Value> &values);
    void walkSection(CSection &s, const std::function<void(CGroup &)> &close,
                     const std::function<void(size_t, const Value &)> &open, const std::function<void()> &row);
    void walkAhead(CSection &s);

    void capture(CBand &b, RowSnapshot &into)
    {
        for (int ds : b.snapshotDatasets) {
            std::vector<Value> &row = into.byDataset[size_t(ds)];
            for (int f : c_.usedFields[size_t(ds)])
                row[size_t(f)] = r_.datasets.value(ds, f);
        }
    }
    void activate(CBand &b, RowSnapshot &s)
    {
        for (int ds : b.snapshotDatasets)
            active_[size_t(ds)] = &s.byDataset[size_t(ds)];
    }

    const Report &r_;
    Compiled &c_;
    PreparedReport &out_;
    const bool final_;
    const int totalPages_;
    const QDateTime now_;
    TextMeasurer measurer_;

    std::vector<const std::vector<Value> *> active_; // by dataset: the row fields are read from
    bool withPending_ = false;
    qint64 line_ = 0;

    CPage *page_ = nullptr;
    PreparedPage *cur_ = nullptr;
    int pageNo_ = 0;
    double y_ = 0, bottom_ = 0, lastTop_ = 0;
    bool bodyOnPage_ = false;
    std::vector<CBand *> footersHere_;
    double footerReserve_ = 0;
    const CBand *renderingBand_ = nullptr;
    const CObject *renderingObject_ = nullptr;
};

Value Layout::system(SystemField which)
{
    switch (which) {
    case SystemField::Page: return qint64(pageNo_);
    case SystemField::TotalPages: return qint64(totalPages_);
    case SystemField::Date: return now_.date();
    case SystemField::Time: return now_.time();
    case SystemField::Line: return line_;
    }
    return {};
}

void Layout::render(CBand &b, Rendered &out)
{
    out.items.clear();
    out.sources.clear();
    const Band &src = *b.src;
    out.height = src.height;
    // The first pass needs only heights: a band that does not stretch has its design height.
    if (!final_ && !src.stretch)
        return;
    renderingBand_ = &b;
    for (const CObject &o : b.objects) {
        renderingObject_ = &o;
        if (!isVisible(o.visible))
            continue;
        const ReportObject &obj = *o.src;
        PageItem item;
        item.style = o.style;
        item.rect = QRectF(obj.left, obj.top, obj.width, obj.height);
        switch (obj.kind) {
        case ObjectKind::Line: item.kind = PageItem::Kind::Line; break;
        case ObjectKind::Rect: item.kind = PageItem::Kind::Rect; break;
        case ObjectKind::Text: {
            item.kind = PageItem::Kind::Text;
            Value single;
            item.text = o.text.render(
                *this, [&obj](const Value &v) { return formatValue(v, obj.format, obj.blankZero); },
                o.text.isSingleExpression() ? &single : nullptr);
            if (o.text.isSingleExpression() && !(obj.blankZero && single.isZero()))
                item.value = single;
            // Memo fields end their lines with CR LF (or CR): one line break each on the page.
            if (item.text.contains(QLatin1Char('\r')))
                item.text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (src.stretch && obj.wordWrap) {
                const double h = measurer_.heightMm(item.text, out_.style(o.style), obj.width);
                if (h > item.rect.height())
                    item.rect.setHeight(h);
            }
            break;
        }
        }
        if (failed())
            return;
        if (src.stretch)
            out.height = qMax(out.height, item.rect.bottom());
        if (final_) {
            out.items.push_back(std::move(item));
            out.sources.push_back(&o);
        }
    }
    renderingObject_ = nullptr;
    if (src.stretch && out.height > src.height + kEpsilon) {
        // Objects drawn down to the band's bottom follow it, so ruled columns stay closed.
        for (size_t k = 0; k < out.items.size(); ++k)
            if (out.sources[k]->reachesBandBottom && out.items[k].kind != PageItem::Kind::Line)
                out.items[k].rect.setBottom(qMax(out.items[k].rect.bottom(), out.height));
    }
}

void Layout::place(Rendered &r)
{
    if (final_) {
        const double dx = page_->src->leftMargin;
        for (PageItem &it : r.items) {
            it.rect.translate(dx, y_);
            cur_->items.push_back(std::move(it));
        }
    }
    lastTop_ = y_;
    y_ += r.height;
}

void Layout::placeFixed(CBand &b)
{
    renderingBand_ = &b;
    if (failed() || !isVisible(b.visible))
        return;
    Rendered r;
    render(b, r);
    place(r);
    placeChild(b, true);
}

void Layout::placeBody(CBand &b, bool isData, const std::function<void()> &atStart, bool forceBreak)
{
    if (failed())
        return;
    Rendered r;
    withPending_ = isData;
    render(b, r);
    withPending_ = false;
    if (failed())
        return;
    const bool breakHere = bodyOnPage_ && (forceBreak || !fits(r.height));
    if (breakHere)
        newPage(atStart);
    else if (atStart)
        atStart();
    if (breakHere || atStart) {
        withPending_ = isData;
        render(b, r);
        withPending_ = false;
    }
    if (failed())
        return;
    if (isData) {
        QString e;
        for (int s : b.feeds) {
            Slot &slot = c_.totals[size_t(s)];
            if (slot.pendingSet && slot.pendingCounts)
                slot.acc.add(slot.pendingValue, slot.function == AggregateCall::Function::Count, &e);
            slot.pendingSet = false;
        }
        if (!e.isEmpty())
            fail(e);
    }
    place(r);
    bodyOnPage_ = true;
    placeChild(b, false);
}

void Layout::placeData(CBand &b)
{
    renderingBand_ = &b;
    if (failed() || !isVisible(b.visible))
        return;
    for (int s : b.feeds) {
        Slot &slot = c_.totals[size_t(s)];
        slot.pendingSet = true;
        slot.pendingCounts = slot.condition.isEmpty() || slot.condition.evaluate(*this).toBool();
        slot.pendingValue = slot.pendingCounts && !slot.argument.isEmpty() ? slot.argument.evaluate(*this) : Value();
    }
    placeBody(b, true);
}

void Layout::startPage(bool first)
{
    ++pageNo_;
    const ReportPage &p = *page_->src;
    if (final_) {
        out_.pages.emplace_back();
        cur_ = &out_.pages.back();
        cur_->size = p.size();
    }
    for (Slot &s : c_.totals)
        if (s.reset == Slot::Reset::Page)
            s.acc = Accumulator();
    y_ = p.topMargin;
    bodyOnPage_ = false;
    footersHere_.clear();
    footerReserve_ = 0;
    for (CBand *f : page_->footers) {
        renderingBand_ = f;
        if (isVisible(f->visible)) {
            footersHere_.push_back(f);
            for (CBand *c = f; c; c = c->child)
                footerReserve_ += c->src->height;
        }
    }
    bottom_ = p.endless ? std::numeric_limits<double>::max() : p.size().height() - p.bottomMargin - footerReserve_;
    if (first)
        for (CBand *t : page_->titles)
            placeFixed(*t);
    for (CBand *h : page_->headers)
        placeFixed(*h);
    for (CBand *h : page_->columnHeaders)
        placeFixed(*h);
    bodyOnPage_ = false;
}

void Layout::finishPage()
{
    const ReportPage &p = *page_->src;
    if (!p.endless)
        y_ = p.size().height() - p.bottomMargin - footerReserve_;
    for (CBand *f : footersHere_)
        placeFixed(*f);
    if (p.endless && final_)
        cur_->size.setHeight(y_ + p.bottomMargin);
}

void Layout::openGroup(CGroup &g, const Value &v, bool enclosingSkipped)
{
    g.current = v;
    g.open = true;
    g.skipped = enclosingSkipped;
    if (!g.keepWhen.isEmpty()) {
        g.skipped = g.skipped || g.run >= g.kept.size() || !g.kept[g.run];
        ++g.run;
    }
    if (g.skipped)
        return;
    CBand &h = *g.header;
    renderingBand_ = &h;
    auto reset = [this, &g] {
        for (int s : g.resetTotals)
            c_.totals[size_t(s)].acc = Accumulator();
    };
    if (!isVisible(h.visible)) {
        reset();
        return;
    }
    placeBody(h, false, reset, h.src->startNewPage);
    if (final_ && !failed()) {
        const Value text = g.outline.isEmpty() ? v : g.outline.evaluate(*this);
        out_.outline.append({text.toText(), g.level, pageNo_ - 1, lastTop_});
    }
}

void Layout::closeGroup(CGroup &g)
{
    g.open = false;
    if (g.footer && !g.skipped) {
        renderingBand_ = g.footer;
        if (isVisible(g.footer->visible))
            placeBody(*g.footer, false);
    }
}

void Layout::runDetail(CBand &d)
{
    const qint64 savedLine = line_;
    line_ = 0;
    if (d.dataset < 0) {
        for (int i = 0; i < d.src->rowCount && !failed(); ++i) {
            ++line_;
            placeData(d);
        }
        line_ = savedLine;
        return;
    }
    const std::vector<Value> *saved = active_[size_t(d.dataset)];
    RowSource *src = r_.datasets.source(d.dataset);
    for (bool has = src->first(); has && !failed(); has = src->next()) {
        renderingBand_ = &d;
        capture(d, d.current);
        activate(d, d.current);
        if (!d.filter.isEmpty() && !d.filter.evaluate(*this).toBool())
            continue;
        ++line_;
        placeData(d);
    }
    active_[size_t(d.dataset)] = saved;
    line_ = savedLine;
}

// The groups' values for the master's row being read; the outermost group whose run ends
// here (groups.size() when none does).
size_t Layout::changedGroup(CSection &s, std::vector<Value> &values)
{
    size_t changed = s.groups.size();
    for (size_t i = 0; i < s.groups.size(); ++i) {
        CGroup &g = c_.groups[size_t(s.groups[i])];
        renderingBand_ = g.header;
        values[i] = g.condition.evaluate(*this);
        if (changed == s.groups.size() && (!g.open || values[i] != g.current))
            changed = i;
    }
    return changed;
}

// The master's rows that pass its filter, in order: the runs of groups ending before a row are
// closed innermost first while the previous row is still current (footers see a run's last row),
// the runs starting with it opened outermost first, then the row itself; at the end the runs
// still open are closed.
void Layout::walkSection(CSection &s, const std::function<void(CGroup &)> &close,
                         const std::function<void(size_t, const Value &)> &open, const std::function<void()> &row)
{
    CBand &m = *s.master;
    std::vector<Value> values(s.groups.size());
    RowSource *src = m.dataset >= 0 ? r_.datasets.source(m.dataset) : nullptr;
    int rowsLeft = m.src->rowCount;
    bool has = src ? src->first() : rowsLeft-- > 0;
    while (has && !failed()) {
        renderingBand_ = &m;
        if (src) {
            capture(m, m.next);
            activate(m, m.next);
        }
        if (!m.filter.isEmpty() && !m.filter.evaluate(*this).toBool()) {
            if (src)
                activate(m, m.current);
            has = src ? src->next() : rowsLeft-- > 0;
            continue;
        }
        const size_t changed = changedGroup(s, values);
        if (src)
            activate(m, m.current);
        for (size_t i = s.groups.size(); i-- > changed;)
            if (c_.groups[size_t(s.groups[i])].open)
                close(c_.groups[size_t(s.groups[i])]);
        if (src) {
            std::swap(m.current, m.next);
            activate(m, m.current);
        }
        for (size_t i = changed; i < s.groups.size() && !failed(); ++i)
            open(i, values[i]);
        renderingBand_ = &m;
        row();
        has = src ? src->next() : rowsLeft-- > 0;
    }
    for (size_t i = s.groups.size(); i-- > 0 && !failed();)
        if (c_.groups[size_t(s.groups[i])].open)
            close(c_.groups[size_t(s.groups[i])]);
}

// Walks the master's rows once before printing to judge each run of the groups printed only
// under a condition, with the totals of the run's own rows; then leaves the groups closed and
// those totals empty for the printing walk.
void Layout::walkAhead(CSection &s)
{
    bool any = false;
    for (int gi : s.groups) {
        CGroup &g = c_.groups[size_t(gi)];
        g.kept.clear();
        g.run = 0;
        any = any || !g.keepWhen.isEmpty();
    }
    if (!any)
        return;
    auto forKeepTotals = [&](size_t from, const std::function<void(Slot &)> &f) {
        for (size_t i = from; i < s.groups.size(); ++i)
            for (int t : c_.groups[size_t(s.groups[i])].keepTotals)
                f(c_.totals[size_t(t)]);
    };
    walkSection(
        s,
        [&](CGroup &g) {
            g.open = false;
            if (!g.keepWhen.isEmpty()) {
                renderingBand_ = g.header;
                g.kept.push_back(g.keepWhen.evaluate(*this).toBool());
            }
        },
        [&](size_t i, const Value &v) {
            CGroup &g = c_.groups[size_t(s.groups[i])];
            g.open = true;
            g.current = v;
            for (int t : g.keepTotals)
                c_.totals[size_t(t)].acc = Accumulator();
        },
        [&] {
            if (!isVisible(s.master->visible))
                return;
            QString e;
            forKeepTotals(0, [&](Slot &t) {
                if (!t.condition.isEmpty() && !t.condition.evaluate(*this).toBool())
                    return;
                t.acc.add(t.argument.isEmpty() ? Value() : t.argument.evaluate(*this),
                          t.function == AggregateCall::Function::Count, &e);
            });
            if (!e.isEmpty())
                fail(e);
        });
    for (int gi : s.groups) {
        CGroup &g = c_.groups[size_t(gi)];
        g.open = false;
        g.current = Value();
    }
    forKeepTotals(0, [](Slot &t) { t.acc = Accumulator(); });
}

void Layout::runSection(CSection &s)
{
    walkAhead(s);
    if (failed())
        return;
    line_ = 0;
    walkSection(
        s, [&](CGroup &g) { closeGroup(g); },
        [&](size_t i, const Value &v) {
            openGroup(c_.groups[size_t(s.groups[i])], v, i > 0 && c_.groups[size_t(s.groups[i - 1])].skipped);
        },
        [&] {
            // A row of a group left out prints nothing and counts nowhere.
            if (!s.groups.empty() && c_.groups[size_t(s.groups.back())].skipped)
                return;
            ++line_;
            placeData(*s.master);
            for (CBand *d : s.details)
                runDetail(*d);
        });
}

void Layout::runPage(CPage &p)
{
    page_ = &p;
    renderingBand_ = nullptr;
    if (!isVisible(p.visible))
        return;
    startPage(true);
    for (auto &s : p.sections)
        if (!failed())
            runSection(*s);
    for (CBand *b : p.summaries)
        if (!failed() && isVisible(b->visible))
            placeBody(*b, false);
    if (!failed())
        finishPage();
}

bool Layout::run(QString *err)
{
    for (auto &p : c_.pages) {
        try {
            runPage(*p);
        } catch (const MontanteForaDoIntervalo &e) {
            fail(QString::fromUtf8(e.what())); // a money field's value past the range, read from a row
        }
        if (failed())
            break;
    }
    if (failed()) {
        const QString what = renderingObject_ ? QStringLiteral("objecto %1").arg(renderingObject_->src->name) : QString();
        if (err)
            *err = placeOf(page_, renderingBand_, what) + error;
        return false;
    }
    return true;
}

// Back to the state before a pass: groups closed, totals empty.
void resetState(Compiled &c)
{
    for (CGroup &g : c.groups) {
        g.open = false;
        g.current = Value();
    }
    for (Slot &s : c.totals) {
        s.acc = Accumulator();
        s.pendingSet = false;
    }
}

} // namespace

} // namespace engine

bool prepareReport(const Report &report, PreparedReport &out, QString *error)
{
    using namespace engine;
    out.clear();
    out.title = report.title;
    Compiled c;
    if (!compile(report, c, out, error)) {
        out.clear();
        return false;
    }
    const QDateTime now = report.now.isValid() ? report.now : QDateTime::currentDateTime();
    int totalPages = 0;
    if (report.twoPasses || c.needsTwoPasses) {
        // A band shown only before the last page ("Page < TotalPages") changes the count it
        // depends on: measure again with the count found until it holds.
        constexpr int kMeasures = 4;
        bool settled = false;
        for (int measure = 0; measure < kMeasures && !settled; ++measure) {
            Layout first(report, c, out, false, totalPages, now);
            if (!first.run(error)) {
                out.clear();
                return false;
            }
            for (Slot &s : c.totals) {
                if (s.reset == Slot::Reset::All && !s.hasFirstPass) {
                    s.fromFirstPass = s.value(false, nullptr);
                    s.hasFirstPass = true;
                }
            }
            resetState(c);
            settled = first.pageCount() == totalPages;
            totalPages = first.pageCount();
        }
        if (!settled)
            out.warnings << QStringLiteral("O número de páginas não estabilizou em %1 medições: o total de páginas "
                                           "impresso pode estar errado.")
                                .arg(kMeasures);
    }
    Layout last(report, c, out, true, totalPages, now);
    if (!last.run(error)) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace report
