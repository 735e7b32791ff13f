// The client program's memory after every window has been opened once, against a bare Qt window
// with one label (bare_window, the yardstick of bench_startup), which makes the version check every
// start of the client makes (--version-check: the client library loaded, one connection to the
// monitoring database and its one statement) before its window. The client side is the program
// itself, bin/ordavo, started as a user starts it on the demo's data; the driver loaded into it
// (libordavo_memory_drive.so, see memory_drive.cpp) signs in as the demo's customer on the sign-in
// window, waits for the order window and opens every other window once (shown, painted, closed
// again), then reports the process's memory. The bare window reports its own once it has painted.
// Figures per process: VmRSS, Pss and private (clean + dirty) memory from /proc, and the peak
// resident memory the kernel gives at its end. The yardstick is the resident memory (VmRSS). The two take turns for the rounds, after one run
// of the client that is not counted (it makes the data folder's layout files); each round
// prints the load average beside it, and the closing lines give the medians, each ratio the
// median of the rounds' own ratios (client over the bare window of the same round).
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*); the platform is offscreen unless the
// caller sets one. Run (a Release build):
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_memory [rounds]    (default 5)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "order/OrderRunKit.h"
#include "shell/EveryWindow.h"

namespace {

struct Figures {
    double rss = 0, pss = 0, priv = 0;
};

// Runs program with the extra environment and the argument, if any; its exit status and its peak
// resident memory in MiB.
int Run(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env, double* peakMib,
        const char* argument = nullptr) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        execl(program.c_str(), program.c_str(), argument, nullptr);
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    *peakMib = ru.ru_maxrss / 1024.0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The numbers a run wrote into its report file.
std::vector<double> ReadReport(const QString& path) {
    QFile f(path);
    std::vector<double> v;
    if (!f.open(QIODevice::ReadOnly)) return v;
    for (const QByteArray& n : f.readAll().simplified().split(' ')) {
        bool ok = false;
        const double d = n.toDouble(&ok);
        if (ok) v.push_back(d);
    }
    return v;
}

std::string LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toStdString() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QApplication app(argc, argv);
    // A data folder of the bench's own (ORDAVO_DATA_DIR, which the client inherits) pointed at
    // the test server, with the demo's orders dated from today and no options.
    if (!bench::ServerReady()) return 1;
    testing::PrepareOrderWindowRun();
    // As installed and as the demo runs: no address service to ask at start.
    platform::SetConfigValue(QStringLiteral("addressservice"), QStringLiteral("host"), QString());
    // The demo's orders are dated from the server's day they are loaded on: loaded again before a
    // round that starts on a later day, so that every client run sees them as the first did.
    QString loadedOn;
    auto demoDataOfToday = [&loadedOn] {
        const QString today = testing::TestServer::Scalar(QStringLiteral("SELECT CURDATE()"));
        if (today == loadedOn) return true;
        loadedOn = today;
        return testing::LoadDemoData();
    };
    if (!demoDataOfToday()) return 1;

    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string client = (bin / "ordavo").string(), bare = (bin / "bare_window").string(),
                      drive = (bin / "libordavo_memory_drive.so").string();
    QTemporaryDir reports;
    const std::string report = (reports.path() + QStringLiteral("/figures")).toStdString();

    std::vector<double> bareRss, barePss, barePriv, bareHwm, firstRss, signedRss, afterRss, afterPss, afterPriv,
        peak;
    for (int r = 0; r <= rounds; ++r) {
        if (!demoDataOfToday()) {
            std::fprintf(stderr, "loading the demo's data failed\n");
            return 1;
        }
        double mib = 0;
        std::remove(report.c_str());
        const int rc = Run(client, {{"LD_PRELOAD", drive}, {"ORDAVO_DRIVE_REPORT", report}}, &mib);
        // first shown: rss pss private; signed in: the same; after every window: the same; boxes
        const std::vector<double> c = ReadReport(QString::fromStdString(report));
        if (rc != 0 || c.size() != 10) {
            std::fprintf(stderr, "the client run failed (exit %d)\n", rc);
            return 1;
        }
        // The demo's notices open on their own after the sign-in; the driver closes them.
        if (r == 0 && c[9] > 0) std::fprintf(stderr, "the client opened %.0f modal window(s) on its own\n", c[9]);
        if (r == 0) continue;  // the run that made the data folder's files
        firstRss.push_back(c[0]);
        signedRss.push_back(c[3]);
        afterRss.push_back(c[6]);
        afterPss.push_back(c[7]);
        afterPriv.push_back(c[8]);
        peak.push_back(mib);

        std::remove(report.c_str());
        // The check reads the server and password of the data folder's config.ini, which the
        // client's check reads too.
        const int bareRc =
            Run(bare, {{"ORDAVO_QUIT_WHEN_SHOWN", "1"}, {"ORDAVO_MEMORY_REPORT", report}}, &mib, "--version-check");
        const std::vector<double> b = ReadReport(QString::fromStdString(report));
        if (bareRc != 0 || b.size() != 3) {
            std::fprintf(stderr, "the bare window run failed (exit %d%s)\n", bareRc,
                         bareRc == 2 ? ": its version check could not connect or was refused" : "");
            return 1;
        }
        bareRss.push_back(b[0]);
        barePss.push_back(b[1]);
        barePriv.push_back(b[2]);
        bareHwm.push_back(mib);
        std::printf("round %d: bare window rss %.1f pss %.1f private %.1f peak %.1f | client sign-in window rss %.1f, "
                    "signed in %.1f, after every window rss %.1f pss %.1f private %.1f, peak %.1f MiB | load %s\n",
                    r, b[0], b[1], b[2], mib, c[0], c[3], c[6], c[7], c[8], peak.back(), LoadAverage().c_str());
    }
    using bench::Median;
    using bench::MedianOfRatios;
    const auto line = [](const char* what, const std::vector<double>& v, const std::vector<double>& base) {
        std::printf("  %-46s %7.1f  (%.2fx)\n", what, Median(v), MedianOfRatios(v, base));
    };
    const double b = Median(bareRss);
    std::printf("\nMedians over %d rounds (MiB); load %s\n", rounds, LoadAverage().c_str());
    std::printf("  %-46s %7.1f\n", "bare window, resident (VmRSS):", b);
    std::printf("  %-46s %7.1f\n", "bare window, proportional (Pss):", Median(barePss));
    std::printf("  %-46s %7.1f\n", "bare window, private:", Median(barePriv));
    std::printf("  %-46s %7.1f\n", "bare window, peak resident:", Median(bareHwm));
    line("client, sign-in window shown (VmRSS):", firstRss, bareRss);
    line("client signed in, order window shown (VmRSS):", signedRss, bareRss);
    line("client after every window opened once (VmRSS):", afterRss, bareRss);
    // Pss and private memory count what the process shares with the others that map the same
    // files (this bench is a Qt program too): shown, but no yardstick.
    std::printf("  %-46s %7.1f\n", "client after every window, proportional (Pss):", Median(afterPss));
    std::printf("  %-46s %7.1f\n", "client after every window, private:", Median(afterPriv));
    line("client peak resident (vs bare peak):", peak, bareHwm);
    return 0;
}
