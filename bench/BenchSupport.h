#pragma once
// Helpers shared by the benchmark programs.
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

namespace bench {

// The median of the samples (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = v.size() / 2;
    return v.size() % 2 ? v[k] : (v[k - 1] + v[k]) / 2;
}

// Console output as usual, and each run's adjusted wall and processor times kept by its full
// benchmark name, for medians over interleaved rounds. The processor time is this process's own,
// which a busy machine disturbs less than the wall time.
class RoundReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) {
                byName[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
                cpuByName[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> byName, cpuByName;
};

// The statements the server has been sent on the session's connection (the asking one included).
inline long ServerQuestions() {
    db::RecordsetPtr rs;
    db::OpenRS(rs, QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    const long n = rs && !rs->EOF_() ? rs->Fields(1).Value().toLong() : 0;
    db::CloseRS(rs);
    return n;
}

// The program's clock (the test stand-in, fixed) set to the server's time now, so that the order
// window's check of its own date against the server's finds them equal on any day the benchmark
// runs, also after midnight UTC.
inline void FollowServerClock() {
    const QDateTime now =
        QDateTime::fromString(testing::TestServer::Scalar(QStringLiteral("SELECT NOW()")), Qt::ISODate);
    if (now.isValid()) testing::Env().clock->now = now;
}

// Prepares the benchmark program like a test program, with its clock on the server's time; false,
// after saying how to start one, when no test server was started.
inline bool ServerReady() {
    testing::Setup();
    if (testing::TestServer::Promised()) {
        FollowServerClock();
        return true;
    }
    std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
    return false;
}

// A connection of the bare client library to the database as the server's admin user, in euckr;
// nullptr, after saying so, when it cannot connect.
inline MYSQL* ConnectBare(const QString& database, unsigned long flags) {
    using testing::TestServer;
    MYSQL* bare = mysql_init(nullptr);
    mysql_options(bare, MYSQL_SET_CHARSET_NAME, "euckr");
    const QByteArray host = TestServer::Host().toUtf8(), user = TestServer::AdminUser().toUtf8(),
                     pwd = TestServer::AdminPassword().toUtf8(), dbName = database.toUtf8();
    if (!mysql_real_connect(bare, host.constData(), user.constData(), pwd.constData(), dbName.constData(),
                            TestServer::Port(), nullptr, flags)) {
        std::fprintf(stderr, "bare connect failed\n");
        return nullptr;
    }
    return bare;
}

// Runs the statements through a bare connection, reading every result in full; the rows read.
inline size_t RunBare(MYSQL* bare, const std::vector<QByteArray>& statements) {
    size_t rows = 0;
    for (const QByteArray& sql : statements) {
        mysql_real_query(bare, sql.constData(), (unsigned long)sql.size());
        MYSQL_RES* res = mysql_store_result(bare);
        if (!res) continue;
        while (mysql_fetch_row(res)) ++rows;
        mysql_free_result(res);
    }
    return rows;
}

// Creates the database anew with empty copies of the tables of tallyn_hanbit; false when a
// statement failed.
inline bool CreateScratchDb(const QString& database, std::initializer_list<const char*> tables) {
    using testing::TestServer;
    if (!TestServer::Exec("DROP DATABASE IF EXISTS " + database) ||
        !TestServer::Exec("CREATE DATABASE " + database + " CHARACTER SET euckr COLLATE euckr_korean_ci"))
        return false;
    for (const char* t : tables)
        if (!TestServer::Exec(QStringLiteral("CREATE TABLE %1.%2 LIKE tallyn_hanbit.%2").arg(database, QLatin1String(t))))
            return false;
    return true;
}

// Connects the session to the database at office 1 as the sign-in connects (euckr).
inline bool ConnectSession(const QString& database) {
    using testing::TestServer;
    db::gsDBName = database;
    db::giOCode = 1;
    return db::DBInit(TestServer::Host(), TestServer::AdminUser(), TestServer::AdminPassword(), database, QString(),
                      1, QStringLiteral("euckr"));
}

// Fills the scratch database with prepare and connects the session to it; false, after saying
// so, when either failed.
inline bool PrepareSession(const QString& database, bool (*prepare)()) {
    std::printf("Preparing %s ...\n", qPrintable(database));
    if (prepare() && ConnectSession(database)) return true;
    std::fprintf(stderr, "preparing the data failed\n");
    return false;
}

// The statements one run of f sends on the session's connection, in order.
template <class F>
std::vector<QString> SentStatements(F f) {
    std::vector<QString> sent;
    db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
        sent.push_back(sql);
        return 0u;
    });
    f();
    db::gConn[0]->SetFaultHook(nullptr);
    return sent;
}

// Runs the registered benchmarks, reporting to reporter.
inline void RunBenchmarks(int& argc, char** argv, RoundReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace bench
