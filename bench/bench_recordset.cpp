// Reading a large result: the connection class building a Recordset, against a bare client loop
// that only fetches and decodes the same rows, and against Qt's own MySQL driver.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_recordset
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <map>
#include <string>

#include "db/cMySQL.h"
#include "platform/Cp949.h"
#include "support/TestSupport.h"

using testing::TestServer;

namespace {

constexpr int kRows = 100000;
const char* kSelect = "SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9 FROM bench_rows";

bool prepareTable() {
    if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM ordavo_scratch.bench_rows")) ==
        QString::number(kRows))
        return true;
    TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.bench_rows"));
    QString cols;
    for (int i = 0; i < 10; ++i)
        cols += QStringLiteral("%1c%2 VARCHAR(40)").arg(i ? ", " : "").arg(i);
    if (!TestServer::Exec(
            QStringLiteral("CREATE TABLE ordavo_scratch.bench_rows (%1) CHARACTER SET euckr")
                .arg(cols)))
        return false;
    // Mixed columns: codes, Korean names, numbers, dates.
    return TestServer::Exec(QStringLiteral(
        "INSERT INTO ordavo_scratch.bench_rows SELECT LPAD(seq, 6, '0'), CONCAT('상품', seq, ' "
        "한글이름'), "
        "CONCAT('규격 ', seq MOD 100, 'mm'), seq * 10, CONCAT('거래처', seq MOD 97), '2026-12-14', "
        "CONCAT('비고 memo ', seq), seq MOD 7, 'EA', CONCAT('창고', seq MOD 5) FROM "
        "ordavo_scratch.seq_1_to_100000"));
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Resident memory now, in kB.
long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// How much memory one Recordset of the 100,000 rows holds, and the peak while it is built (the
// client's own copy of the result exists until the conversion ends).
void reportMemory() {
    db::cMySQL c;
    if (!c.real_connect(TestServer::Host(), QStringLiteral("hanbit_ord"),
                        QStringLiteral("zk391648"), QStringLiteral("ordavo_scratch"),
                        TestServer::Port(), QString(), 0, true, QStringLiteral("euckr")))
        return;
    const long before = residentKb();
    const long peakBefore = peakKb();
    db::RecordsetPtr rs = c.query(QString::fromLatin1(kSelect));
    const long held = residentKb() - before;
    std::printf(
        "Recordset of %d rows x 10 columns: holds %.1f MB; peak grew by %.1f MB while building\n",
        rs ? rs->RecordCount() : 0, held / 1024.0, (peakKb() - peakBefore) / 1024.0);
}

void BM_Recordset(benchmark::State& state) {
    db::cMySQL c;
    if (!c.real_connect(TestServer::Host(), QStringLiteral("hanbit_ord"),
                        QStringLiteral("zk391648"), QStringLiteral("ordavo_scratch"),
                        TestServer::Port(), QString(), 0, true, QStringLiteral("euckr"))) {
        state.SkipWithError("connect failed");
        return;
    }
    for (auto _ : state) {
        db::RecordsetPtr rs = c.query(QString::fromLatin1(kSelect));
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}

void BM_BareClientLoop(benchmark::State& state) {
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "euckr");
    const QByteArray host = TestServer::Host().toUtf8();
    if (!mysql_real_connect(m, host.constData(), "hanbit_ord", "zk391648", "ordavo_scratch",
                            TestServer::Port(), nullptr, CLIENT_COMPRESS)) {
        state.SkipWithError("connect failed");
        return;
    }
    for (auto _ : state) {
        mysql_query(m, kSelect);
        MYSQL_RES* res = mysql_store_result(m);
        const unsigned n = mysql_num_fields(res);
        size_t chars = 0;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* len = mysql_fetch_lengths(res);
            for (unsigned i = 0; i < n; ++i)
                chars += size_t(platform::FromAnsi(row[i], qsizetype(len[i])).size());
        }
        benchmark::DoNotOptimize(chars);
        mysql_free_result(res);
    }
    mysql_close(m);
}

void BM_QtMySqlDriver(benchmark::State& state) {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench"));
    d.setHostName(TestServer::Host());
    d.setPort(TestServer::Port());
    d.setUserName(QStringLiteral("hanbit_ord"));
    d.setPassword(QStringLiteral("zk391648"));
    d.setDatabaseName(QStringLiteral("ordavo_scratch"));
    d.setConnectOptions(QStringLiteral("CLIENT_COMPRESS"));
    if (!d.open()) {
        state.SkipWithError("QMYSQL driver not available or connect failed");
        return;
    }
    for (auto _ : state) {
        QSqlQuery q(d);
        q.setForwardOnly(false);
        q.exec(QString::fromLatin1(kSelect));
        size_t chars = 0;
        while (q.next())
            for (int i = 0; i < 10; ++i) chars += size_t(q.value(i).toString().size());
        benchmark::DoNotOptimize(chars);
    }
}

// Console output plus the ratios the benchmark exists for.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

BENCHMARK(BM_BareClientLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Recordset)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QtMySqlDriver)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!TestServer::Promised() || !prepareTable()) {
        std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
        return 1;
    }
    reportMemory();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& t = reporter.perIteration;
    auto at = [&](const char* name) {
        for (const auto& [k, v] : t)
            if (k.rfind(name, 0) == 0) return v;
        return 0.0;
    };
    const double rs = at("BM_Recordset"), bare = at("BM_BareClientLoop"),
                 qt = at("BM_QtMySqlDriver");
    if (rs > 0 && bare > 0)
        std::printf("Recordset / bare client loop: %.2f (aim: at most 1.3)\n", rs / bare);
    if (rs > 0 && qt > 0)
        std::printf("Recordset / Qt MySQL driver:  %.2f (aim: below 1)\n", rs / qt);
    return 0;
}
