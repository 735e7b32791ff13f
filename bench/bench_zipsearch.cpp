// The local post-code search on a province copy of 500,000 address records (generated Hangul
// road, dong and ri names): a road-name search, a road-name search with a building number, a
// parcel search by dong name and one with a parcel number, each as the window runs it (statement
// built, run with its bound values, every record read and its two address texts composed).
// The query plans are printed first: each search must use an index, not scan the table.
//
// The copy itself: no tool here writes Access files, so the Access side of the copy can only be
// run on the small test files; what grows with the rows is timed instead on the SQLite side as
// the copy does it (one prepared insert per record in one transaction, then the indexes), for
// 125,000, 250,000 and 500,000 records.
//
// Rounds are interleaved; medians over the rounds are printed at the end. Use a Release build:
//   build/bin/bench_zipsearch
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchSupport.h"
#include "services/ZipDb.h"
#include "support/TestSupport.h"

using namespace services;

namespace {

constexpr int kRecords = 500000;
constexpr int kRoads = 5000;   // 100 records a road
constexpr int kDongs = 2000;   // 250 records a dong
constexpr int kRounds = 5;

QTemporaryDir* gDir = nullptr;
std::unique_ptr<PostDb> gDb;
int gRows[4] = {0, 0, 0, 0};

// Distinct two-syllable Hangul stems from a number.
QString Stem(int n, int salt) {
    const int a = (n * 7 + salt) % 11172;
    const int b = (n / 97 * 13 + salt * 31 + n) % 11172;
    return QString(QChar(0xAC00 + a)) + QChar(0xAC00 + b);
}
QString Road(int i) { return Stem(i, 1) + (i % 2 ? QStringLiteral("로") : QStringLiteral("길")); }
QString Dong(int i) { return Stem(i, 5) + QStringLiteral("동"); }

// Loads the records as the copy of an Access file does: one transaction, the rows first, the
// indexes after them.
void Fill(sqlite3* db, int records) {
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536; BEGIN", nullptr,
                 nullptr, nullptr);
    CreatePostTables(db, false);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Post VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < records; ++i) {
        const int road = i % kRoads, dong = (i / 3) % kDongs;
        const QByteArray texts[] = {QStringLiteral("%1").arg(10000 + i % 50000, 5, 10, QLatin1Char('0')).toUtf8(),
                                    QStringLiteral("서울특별시").toUtf8(),
                                    (Stem(i % 25, 9) + QStringLiteral("구")).toUtf8(),
                                    (Dong(dong) + QStringLiteral("1")).toUtf8(),
                                    Dong(dong).toUtf8(),
                                    Road(road).toUtf8()};
        sqlite3_bind_text(st, 1, texts[0].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, texts[1].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, texts[2].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, texts[3].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, texts[4].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_null(st, 6);
        sqlite3_bind_null(st, 7);
        sqlite3_bind_int(st, 8, i % 50 == 0);
        sqlite3_bind_int(st, 9, 1 + i % 900);
        sqlite3_bind_int(st, 10, i % 4);
        sqlite3_bind_text(st, 11, texts[5].constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 12, i % 40 == 0);
        sqlite3_bind_int(st, 13, 1 + (i / kRoads) % 100);
        sqlite3_bind_int(st, 14, i % 3);
        sqlite3_bind_null(st, 15);
        sqlite3_bind_null(st, 16);
        if (sqlite3_step(st) != SQLITE_DONE) bench::RunFailures().Note(std::string("a record was not stored: ") + sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    CreatePostIndexes(db);
    if (sqlite3_exec(db, "INSERT INTO PostVer VALUES ('2024-01-01'); COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        bench::RunFailures().Note(std::string("the copy was not committed: ") + sqlite3_errmsg(db));
}

PostSearch RoadSearch(bool number) {
    PostSearch s;
    s.roadTab = true;
    s.text = Road(1234);
    if (number) s.number = QStringLiteral("7");
    return s;
}
PostSearch ParcelSearch(bool number) {
    PostSearch s;
    s.text = Dong(777).left(2);
    if (number) s.number = QStringLiteral("532");
    return s;
}

void RunSearch(benchmark::State& state, const PostSearch& s, int slot) {
    for (auto _ : state) {
        std::vector<PostRecord> recs;
        if (!RunPostQuery(gDb.get(), BuildPostQuery(s), &recs, nullptr)) {
            state.SkipWithError("the search failed");
            break;
        }
        size_t chars = 0;
        for (const PostRecord& r : recs) chars += RoadAddress(r).size() + ParcelAddress(r).size();
        benchmark::DoNotOptimize(chars);
        gRows[slot] = int(recs.size());
    }
}
void BM_Road(benchmark::State& st) { RunSearch(st, RoadSearch(false), 0); }
void BM_RoadNumber(benchmark::State& st) { RunSearch(st, RoadSearch(true), 1); }
void BM_Parcel(benchmark::State& st) { RunSearch(st, ParcelSearch(false), 2); }
void BM_ParcelNumber(benchmark::State& st) { RunSearch(st, ParcelSearch(true), 3); }

void BM_CopyLoad(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        const QString path = gDir->filePath(QStringLiteral("load.sqlite"));
        QFile::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        Fill(db, n);
        sqlite3_close(db);
    }
    state.counters["us_per_record"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PrintPlan(const char* name, const PostSearch& s) {
    const PostQuery q = BuildPostQuery(s);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ("EXPLAIN QUERY PLAN " + q.sql).toUtf8();
    sqlite3_prepare_v2(gDb->Handle(), sql.constData(), -1, &st, nullptr);
    for (int i = 0; i < q.binds.size(); ++i) {
        if (q.binds[i].typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, q.binds[i].toLongLong());
        else
            sqlite3_bind_text(st, i + 1, q.binds[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    std::printf("plan of %s:\n", name);
    while (sqlite3_step(st) == SQLITE_ROW) std::printf("   %s\n", sqlite3_column_text(st, 3));
    sqlite3_finalize(st);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::Setup();
    QTemporaryDir dir;
    gDir = &dir;
    const QString path = dir.filePath(QStringLiteral("province.sqlite"));
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        Fill(db, kRecords);
        sqlite3_close(db);
    }
    gDb = PostDb::OpenCopyOnly(path);
    if (!gDb) return 1;
    PrintPlan("road", RoadSearch(false));
    PrintPlan("parcel", ParcelSearch(false));

    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_Road", BM_Road)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
        benchmark::RegisterBenchmark("BM_RoadNumber", BM_RoadNumber)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
        benchmark::RegisterBenchmark("BM_Parcel", BM_Parcel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
        benchmark::RegisterBenchmark("BM_ParcelNumber", BM_ParcelNumber)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
        for (int n : {125000, 250000, 500000})
            benchmark::RegisterBenchmark("BM_CopyLoad", BM_CopyLoad)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    bench::RoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Medians by the benchmark's name (its arguments and options follow after a "/").
    auto Median = [&](const std::string& name) {
        for (const auto& [key, times] : reporter.byName)
            if (key == name || key.rfind(name + "/", 0) == 0) return bench::Median(times);
        return 0.0;
    };
    // A search that finds nothing has searched nothing worth timing.
    for (int slot = 0; slot < 4; ++slot) bench::RunFailures().Check(gRows[slot] > 0, "a search found no record");
    bench::CloseRun();
    std::printf("\nMedians over %d rounds, %d records in the copy (ms per search, aim under 50); cat /proc/loadavg at "
                "the end: %s\n", kRounds, kRecords, bench::LoadAverage().c_str());
    const char* titles[4] = {"road name:                 ", "road name, building number:", "dong name:                 ",
                             "dong name, parcel number:  "};
    const char* names[4] = {"BM_Road", "BM_RoadNumber", "BM_Parcel", "BM_ParcelNumber"};
    for (int slot = 0; slot < 4; ++slot) {
        const double ms = Median(names[slot]);
        std::printf("  %s %8.2f  (%d records; %s)\n", titles[slot], ms, gRows[slot], bench::Verdict(ms < 50));
    }
    // The sizes take turns in each round: the time per record against the smallest size's is the
    // median of the per-round ratios.
    std::printf("Copy, SQLite side (ms; linear when the time per record stays level):\n");
    auto Rounds = [&](int n) { return reporter.byName["BM_CopyLoad/" + std::to_string(n) + "/iterations:1/real_time"]; };
    for (int n : {125000, 250000, 500000}) {
        const double ms = Median("BM_CopyLoad/" + std::to_string(n));
        std::printf("  %7d records: %8.0f  (%.2f us per record, paired %.2fx the smallest's)\n", n, ms, ms * 1000.0 / n,
                    bench::MedianOfRatios(Rounds(n), Rounds(125000)) * 125000 / n);
    }
    gDb.reset();
    return 0;
}
