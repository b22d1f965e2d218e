/*
 * Keeps the pages of a prepared report with a table of distinct styles, and reads pages back in
 * reading order. addStyle gives equal styles one index through a hash over every field, so items
 * store just an int. orderedIndices sorts a page's items by rounded top and then by left edge, and
 * readingOrder, pageTexts, findItem and find build on it.
 */
#include "platform/report/preparedreport.h"

#include <algorithm>

namespace report {

QFont ItemStyle::font(double scale) const
{
    QFont f(family);
    // Scale 2 turns a 10-point style into a 20-point font.
    f.setPointSizeF(size * scale);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

size_t qHash(const ItemStyle &s, size_t seed)
{
    // Covers exactly the fields the defaulted == compares, so equal styles hash alike.
    return qHashMulti(seed, s.family, s.size, s.bold, s.italic, s.underline, s.color.rgba(), s.fill.rgba(),
                      s.frame, s.frameWidth, s.frameColor.rgba(), int(s.align), s.wordWrap);
}

void PreparedReport::clear()
{
    title.clear();
    pages.clear();
    outline.clear();
    warnings.clear();
    // Styles and their index are cleared together, so indices restart at 0.
    styles_.clear();
    styleIndex_.clear();
}

int PreparedReport::addStyle(const ItemStyle &s)
{
    // Adding A, B, then A again returns 0, 1, 0.
    const auto it = styleIndex_.constFind(s);
    if (it != styleIndex_.constEnd())
        return it.value();
    styles_.push_back(s);
    const int i = int(styles_.size()) - 1;
    styleIndex_.insert(s, i);
    return i;
}

namespace {

// Item indices of a page top to bottom, then left to right; tops in one tenth of a millimetre
// count as one line.
std::vector<int> orderedIndices(const PreparedPage &page)
{
    const auto &items = page.items;
    std::vector<int> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = int(i);
    // Tops of 12.31 and 12.34 mm both give 123, so they share a line and sort by left edge;
    // stable_sort keeps the stored order on full ties.
    auto line = [](const PageItem &it) { return qRound64(it.rect.top() * 10.0); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const PageItem &ia = items[size_t(a)], &ib = items[size_t(b)];
        const qint64 la = line(ia), lb = line(ib);
        if (la != lb)
            return la < lb;
        return ia.rect.left() < ib.rect.left();
    });
    return order;
}

} // namespace

std::vector<const PageItem *> PreparedReport::readingOrder(int page) const
{
    std::vector<const PageItem *> items;
    // A page out of range gives an empty list; the pointers refer into the page's items and last
    // while those are unchanged.
    if (page < 0 || page >= pageCount())
        return items;
    const PreparedPage &pg = pages[size_t(page)];
    for (int i : orderedIndices(pg))
        items.push_back(&pg.items[size_t(i)]);
    return items;
}

QStringList PreparedReport::pageTexts(int page) const
{
    QStringList out;
    for (const PageItem *it : readingOrder(page))
        if (it->kind == PageItem::Kind::Text)
            out << it->text;
    return out;
}

const PageItem *PreparedReport::findItem(int page, const QString &text) const
{
    for (const PageItem *it : readingOrder(page))
        if (it->kind == PageItem::Kind::Text && it->text == text)
            return it;
    return nullptr;
}

QList<PreparedReport::Hit> PreparedReport::find(const QString &text, Qt::CaseSensitivity cs) const
{
    QList<Hit> hits;
    // An empty text would match every item; Hit.item indexes the stored items, though hits come in
    // reading order.
    if (text.isEmpty())
        return hits;
    for (int p = 0; p < pageCount(); ++p) {
        const auto &items = pages[size_t(p)].items;
        const std::vector<int> order = orderedIndices(pages[size_t(p)]);
        for (int i : order)
            if (items[size_t(i)].kind == PageItem::Kind::Text && items[size_t(i)].text.contains(text, cs))
                hits << Hit{p, i};
    }
    return hits;
}

} // namespace report
