// The database layer against plain prepared SQLite statements on the posting engine's hot path
// (find an account by code, add an amount to one period total, post), and the opening of a
// cursor over a year's journal of 1,000,000 lines.
#include "platform/db/db.h"
#include "bench_db_diario.h"
#include "residentmemory.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

// The empty company-year file that every copy starts from.
QString templatePath() { return QStringLiteral(CALV_PROGRAM_DIR "/System/Data/Std_SNC_Firma000.abs"); }

// A company-year file with 5,000 extra movement accounts, made once per run.
struct Fixture {
    // The folder is deleted when the Fixture is destroyed. As a function-local static, that
    // happens at program exit.
    QTemporaryDir dir;
    QString file;
    QStringList codes;
    Fixture()
    {
        file = dir.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        QFile::copy(templatePath(), file);
        // The copy is made owner-writable so the layer can open it for writing.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        TDatabase db(file);
        db.open();
        db.startTransaction();
        // The recursive CTE yields 1..5000, and each becomes a type-M account: '9' plus seven
        // zero-padded digits, e.g. i = 42 gives 90000042.
        db.execSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                  "INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) SELECT 'M', '9' || printf('%07d', i), 'Conta ' || i FROM n"),
                   DbValues{});
        db.commit();
        // Every seventh account: 1, 8, …, 4999, which is 715 codes. The width-7, '0'-filled format
        // matches printf('%07d'), so each listed code exists.
        for (int i = 1; i <= 5000; i += 7)
            codes << QStringLiteral("9%1").arg(i, 7, 10, QLatin1Char('0'));
    }
};

Fixture &fixture()
{
    // Built on the first call only and shared by every benchmark, so the 5,000 inserts run once
    // per process.
    static Fixture f;
    return f;
}

// One posting through the layer's table cursor.
struct LayerPosting {
    TDatabase db;
    TTable ger;
    TField *tip, *slot;
    // The ixPlaCon index lets findKey search by account code. The fields are looked up once. The
    // transaction opened here is rolled back by the destructor, so no posting persists and each
    // instance starts from the same totals.
    explicit LayerPosting(const QString &file) : db(file), ger(&db, QStringLiteral("PLA_GER"))
    {
        db.open();
        ger.setIndexName(QStringLiteral("ixPlaCon"));
        ger.open();
        tip = &ger.fieldByName(QStringLiteral("PlaTip"));
        slot = &ger.fieldByName(QStringLiteral("PLADEB3"));
        db.startTransaction();
    }
    ~LayerPosting() { db.rollback(); }
    // Returns false when the code is not found or the account is not type M. Otherwise it adds the
    // amount to PLADEB3 through edit and post.
    bool post(const QString &code, Montante amount)
    {
        if (!ger.findKey(code) || tip->asString() != QLatin1String("M"))
            return false;
        ger.edit();
        slot->setAsCurrency(slot->asCurrency() + amount);
        ger.post();
        return true;
    }
};

// The same with two prepared statements on a connection set up alike.
struct PlainPosting {
    TDatabase db;
    sqlite3_stmt *find = nullptr, *upd = nullptr;
    // The connection is set up by TDatabase exactly as in the layer. SQLITE_PREPARE_PERSISTENT
    // tells SQLite the statements will be reused many times.
    explicit PlainPosting(const QString &file) : db(file)
    {
        db.open();
        sqlite3_prepare_v3(db.handle(), "SELECT rowid, PlaTip, PLADEB3 FROM PLA_GER WHERE PlaCon = ?", -1,
                           SQLITE_PREPARE_PERSISTENT, &find, nullptr);
        sqlite3_prepare_v3(db.handle(), "UPDATE PLA_GER SET PLADEB3 = ? WHERE rowid = ?", -1, SQLITE_PREPARE_PERSISTENT, &upd,
                           nullptr);
        db.startTransaction();
    }
    ~PlainPosting()
    {
        db.rollback();
        sqlite3_finalize(find);
        sqlite3_finalize(upd);
    }
    bool post(const QString &code, Montante amount)
    {
        const QByteArray c = code.toUtf8();
        // SQLITE_STATIC makes SQLite read the caller's bytes without copying them, so c must live
        // until the step that uses it, which it does.
        sqlite3_bind_text(find, 1, c.constData(), int(c.size()), SQLITE_STATIC);
        // Column 1 is PlaTip. A missing row or a non-M account resets the statement so the next
        // call can bind again.
        if (sqlite3_step(find) != SQLITE_ROW || sqlite3_column_text(find, 1)[0] != 'M') {
            sqlite3_reset(find);
            return false;
        }
        const int64_t rowid = sqlite3_column_int64(find, 0);
        // The stored PLADEB3 integer plus the amount's units, the same sum the layer computes
        // through currency fields.
        const int64_t value = sqlite3_column_int64(find, 2) + amount.unidades();
        // The read is reset before the update runs on the row it found.
        sqlite3_reset(find);
        sqlite3_bind_int64(upd, 1, value);
        sqlite3_bind_int64(upd, 2, rowid);
        const bool ok = sqlite3_step(upd) == SQLITE_DONE;
        sqlite3_reset(upd);
        return ok;
    }
};

void BM_Posting_Layer(benchmark::State &state)
{
    Fixture &f = fixture();
    LayerPosting p(f.file);
    qsizetype i = 0;
    // Cycles through the 715 codes. A failed posting marks the benchmark with an error instead of
    // stopping it.
    for (auto _ : state)
        if (!p.post(f.codes[i++ % f.codes.size()], Montante::fromUnidades(12345)))
            state.SkipWithError("posting failed");
}
BENCHMARK(BM_Posting_Layer);

void BM_Posting_PlainSqlite(benchmark::State &state)
{
    Fixture &f = fixture();
    PlainPosting p(f.file);
    qsizetype i = 0;
    for (auto _ : state)
        if (!p.post(f.codes[i++ % f.codes.size()], Montante::fromUnidades(12345)))
            state.SkipWithError("posting failed");
}
BENCHMARK(BM_Posting_PlainSqlite);

// Both, in alternating rounds, so that the machine's other work weighs on both alike: the best
// round of each, and their ratio (the layer may cost at most 2 times the plain statements).
void BM_Posting_Ratio(benchmark::State &state)
{
    Fixture &f = fixture();
    // Each round makes 2000 postings per side. The result is the best round's time divided by
    // 2000, in ns per posting.
    constexpr int kRound = 2000;
    // Starting values far above any real time, so the first round always replaces them.
    double bestLayer = 1e18, bestPlain = 1e18;
    // Shared by both sides, so they keep walking the same code list in turn.
    qsizetype i = 0;
    for (auto _ : state) {
        for (int r = 0; r < 15; ++r) {
            {
                // A new object each round starts a fresh transaction, and its rollback at scope
                // end undoes the round's postings before the other side runs.
                LayerPosting p(f.file);
                const auto t0 = std::chrono::steady_clock::now();
                for (int k = 0; k < kRound; ++k)
                    p.post(f.codes[i++ % f.codes.size()], Montante::fromUnidades(12345));
                bestLayer = std::min(bestLayer, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kRound);
            }
            {
                PlainPosting p(f.file);
                const auto t0 = std::chrono::steady_clock::now();
                for (int k = 0; k < kRound; ++k)
                    p.post(f.codes[i++ % f.codes.size()], Montante::fromUnidades(12345));
                bestPlain = std::min(bestPlain, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kRound);
            }
        }
    }
    state.counters["layer_ns"] = bestLayer;
    state.counters["plain_ns"] = bestPlain;
    state.counters["ratio"] = bestLayer / bestPlain;
    std::fprintf(stderr, "posting hot path, best rounds: layer %.0f ns, plain statements %.0f ns, ratio %.2f (before 1.80, limit 1.5)\n",
                 bestLayer, bestPlain, bestLayer / bestPlain);
}
// The one iteration runs all 15 rounds of each side itself.
BENCHMARK(BM_Posting_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenJournalCursor_1M(benchmark::State &state)
{
    const QString file = journalFile();
    TDatabase db(file);
    db.open();
    std::vector<double> openMs, allMs;
    long worstKb = 0;
    for (auto _ : state) {
        TTable mov(&db, QStringLiteral("PLA_MOV"));
        mov.setIndexName(QStringLiteral("ixMovMesNint"));
        // Argument 0 reads every row id at open. Argument 1 keeps the cursor's default piecewise
        // fetching.
        if (state.range(0) == 0)
            mov.setRowsPerFetch(0);   // every row id at open
        // Freed heap is handed back first, so memory left from the previous iteration does not
        // skew the baseline.
        malloc_trim(0);
        const long before = bench::residentKb();
        const size_t heapBefore = mallinfo2().uordblks;
        const auto t0 = std::chrono::steady_clock::now();
        mov.open();
        const auto t1 = std::chrono::steady_clock::now();
        // Every row id read, as a grid or the last row needs them.
        if (mov.recordCount() != 1000000)
            state.SkipWithError("wrong row count");
        const auto t2 = std::chrono::steady_clock::now();
        // Growth is the larger of resident-memory growth and in-use heap growth, in KB. Heap kept
        // by malloc but not resident, or the reverse, still counts.
        const long grew = std::max<long>(bench::residentKb() - before, long((mallinfo2().uordblks - heapBefore) / 1024));
        openMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        allMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        worstKb = std::max(worstKb, grew);
        // Moving to the last row and reading MovNint happens after the clock stops. DoNotOptimize
        // keeps the read from being dropped.
        mov.last();
        benchmark::DoNotOptimize(mov.fieldByName(QStringLiteral("MovNint")).asLargeInt());
    }
    // Medians: the machine's other work shows in single runs.
    auto median = [](std::vector<double> v) { std::sort(v.begin(), v.end()); return v[v.size() / 2]; };
    state.counters["open_ms"] = median(openMs);
    state.counters["all_ids_ms"] = median(allMs);
    state.counters["memory_MB"] = double(worstKb) / 1024.0;
    std::fprintf(stderr, "journal cursor over 1,000,000 lines, %s (median of %d): open %.2f ms; open and every row id %.1f ms "
                 "(best %.1f); memory at most %.1f MB (limits 100 ms, 64 MB)\n",
                 state.range(0) ? "piecewise" : "all at once", int(openMs.size()), median(openMs), median(allMs), *std::min_element(allMs.begin(), allMs.end()),
                 double(worstKb) / 1024.0);
}
// Eleven iterations per argument, so the median is the sixth sorted value.
BENCHMARK(BM_OpenJournalCursor_1M)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

// Runs every registered benchmark.
BENCHMARK_MAIN();
