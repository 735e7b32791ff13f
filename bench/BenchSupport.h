#pragma once
// Helpers shared by the benchmark programs.
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/Recordset.h"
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

// Console output as usual, and each run's adjusted wall time kept by its full benchmark name,
// for medians over interleaved rounds.
class RoundReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) byName[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> byName;
};

// The statements the server has been sent on the session's connection (the asking one included).
inline long ServerQuestions() {
    db::RecordsetPtr rs;
    db::OpenRS(rs, QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    const long n = rs && !rs->EOF_() ? rs->Fields(1).Value().toLong() : 0;
    db::CloseRS(rs);
    return n;
}

// Prepares the benchmark program like a test program; false, after saying how to start one, when
// no test server was started.
inline bool ServerReady() {
    testing::Setup();
    if (testing::TestServer::Promised()) return true;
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

}  // namespace bench
