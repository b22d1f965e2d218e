#pragma once
// The engine's compiled form of a template; private to the engine.
#include "platform/report/expression.h"
#include "platform/report/preparedreport.h"
#include "platform/report/reportmodel.h"

#include <memory>
#include <vector>

namespace report::engine {

struct CSection;

struct RowSnapshot {
    std::vector<std::vector<Value>> byDataset; // only the datasets a band keeps are filled
};

struct CObject {
    const ReportObject *src = nullptr;
    int style = 0;
    TextTemplate text;
    Expression visible;
    bool reachesBandBottom = false; // grows with a stretching band
};

struct CBand {
    const Band *src = nullptr;
    BandType type = BandType::MasterData;
    std::vector<CObject> objects;
    Expression visible;
    CBand *child = nullptr;
    CBand *parent = nullptr; // for a Child band: the band it follows
    CSection *section = nullptr;
    int group = -1;   // group header or footer: the group's index
    int dataset = -1; // data band: -1 prints rowCount rows
    Expression filter;
    std::vector<int> feeds; // aggregate totals fed by each row of this data band
    // A data band keeps the fields of its row: of its own dataset and, for a master band, of the
    // datasets no band walks (cursors bound to it), so group footers still see the group's last row.
    std::vector<int> snapshotDatasets;
    RowSnapshot current, next;
};

struct CGroup {
    CBand *header = nullptr;
    CBand *footer = nullptr;
    CSection *section = nullptr;
    Expression condition, outline;
    int level = 0;
    bool open = false;
    Value current;
    std::vector<int> resetTotals;
    // Groups printed only under a condition: its totals, and the verdict on each of the group's
    // runs in the order they come, worked out by a walk ahead of the printing.
    Expression keepWhen;
    std::vector<int> keepTotals;
    std::vector<bool> kept;
    size_t run = 0;
    bool skipped = false; // the open run is left out
};

struct CSection {
    CBand *master = nullptr;
    std::vector<int> groups; // outermost first
    std::vector<CBand *> details;
};

struct CPage {
    const ReportPage *src = nullptr;
    Expression visible;
    std::vector<std::unique_ptr<CBand>> bands;
    std::vector<CBand *> titles, headers, columnHeaders, footers, summaries;
    std::vector<std::unique_ptr<CSection>> sections;
};

struct Accumulator {
    Value sum = qint64(0);
    qint64 count = 0;
    Value min, max;
    void add(const Value &v, bool isCount, QString *error);
};

struct Slot {
    enum class Reset { Never, Page, Group, All };
    AggregateCall::Function function = AggregateCall::Function::Sum;
    Expression argument, condition;
    CBand *band = nullptr;
    Reset reset = Reset::Never;
    int group = -1;
    Accumulator acc;
    bool pendingSet = false, pendingCounts = false;
    Value pendingValue;
    Value fromFirstPass; // final value of the first pass, for mode 'all'
    bool hasFirstPass = false;

    Value value(bool withPending, QString *error) const;
};

struct Compiled {
    std::vector<std::unique_ptr<CPage>> pages;
    std::vector<CGroup> groups;
    std::vector<Slot> totals;
    std::vector<Expression> variables; // by index in Report::variables (categories stay empty)
    std::vector<std::vector<int>> usedFields; // by dataset
    bool needsTwoPasses = false;
};

// "Página P, banda B, objecto O: " for a message about that place; parts not known are left out.
QString placeOf(const CPage *page, const CBand *band, const QString &what);

// Builds the compiled form; styles of the objects go into `out`.
bool compile(const Report &report, Compiled &c, PreparedReport &out, QString *error);

} // namespace report::engine
