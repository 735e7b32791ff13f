#pragma once
// Helpers shared by the benchmark programs.
#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"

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

}  // namespace bench
