// Start-up of the client against a bare Qt window with one label (bare_window): each is run as a
// whole process until its first window has painted (ORDAVO_QUIT_WHEN_SHOWN), in interleaved
// rounds, and the medians of wall time and peak resident memory are compared.
//
//   bench_startup [rounds]          (default 9)
//
// The platform is the caller's: QT_QPA_PLATFORM=offscreen, or DISPLAY=:N for an X display (offscreen
// when neither is set). The client runs on a fresh data folder whose settings name no servers, so
// that no network wait is measured; with the environment of scripts/devdb (ORDAVO_TEST_DB_HOST and
// _PORT) they name that server instead, as an installed client's do, and the start-up includes the
// version check against it.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = v.size() / 2;
    return v.size() % 2 ? v[k] : (v[k - 1] + v[k]) / 2;
}

struct Sample {
    double ms = 0, mib = 0;
    bool ok = false;
};

Sample Run(const std::string& program) {
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const char* argv[] = {program.c_str(), nullptr};
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(program.c_str(), const_cast<char**>(argv));
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    Sample s;
    s.ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    s.mib = ru.ru_maxrss / 1024.0;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string bare = (bin / "bare_window").string(), client = (bin / "ordavo").string();

    // A data folder of its own, with the installation settings minus every server address.
    char dirTemplate[] = "/tmp/ordavo-startup-XXXXXX";
    const std::filesystem::path data = mkdtemp(dirTemplate);
    {
        std::ifstream in(bin / "config.ini");
        std::stringstream text;
        text << in.rdbuf();
        const char* host = getenv("ORDAVO_TEST_DB_HOST");
        const char* port = getenv("ORDAVO_TEST_DB_PORT");
        const bool server = host && *host && port && *port;
        std::string settings = std::regex_replace(text.str(), std::regex("^default_host=.*$", std::regex::multiline),
                                                  std::string("default_host=") + (server ? host : ""));
        if (server) {
            settings = std::regex_replace(settings, std::regex("^port=3306$", std::regex::multiline),
                                          std::string("port=") + port);
            printf("version check against %s:%s\n", host, port);
        }
        std::ofstream(data / "config.ini") << settings;
    }
    setenv("ORDAVO_DATA_DIR", data.c_str(), 1);
    setenv("ORDAVO_QUIT_WHEN_SHOWN", "1", 1);
    if (!getenv("QT_QPA_PLATFORM") && !getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* platform = getenv("QT_QPA_PLATFORM");
    printf("platform: %s%s%s, %d rounds\n", platform ? platform : "xcb", getenv("DISPLAY") ? " DISPLAY=" : "",
           getenv("DISPLAY") ? getenv("DISPLAY") : "", rounds);

    // One unmeasured run each fills the file cache and the client's data folder.
    Run(bare);
    Run(client);
    std::vector<double> bareMs, bareMib, clientMs, clientMib;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        // Alternate which goes first, so neither always runs right after the other.
        const bool clientFirst = i % 2;
        for (int k = 0; k < 2; ++k) {
            const bool isClient = (k == 0) == clientFirst;
            const Sample s = Run(isClient ? client : bare);
            if (!s.ok) ++failures;
            (isClient ? clientMs : bareMs).push_back(s.ms);
            (isClient ? clientMib : bareMib).push_back(s.mib);
        }
    }
    std::filesystem::remove_all(data);

    const double bt = Median(bareMs), bm = Median(bareMib), ct = Median(clientMs), cm = Median(clientMib);
    printf("%-12s %10s %14s\n", "", "time (ms)", "peak RSS (MiB)");
    printf("%-12s %10.1f %14.1f\n", "bare window", bt, bm);
    printf("%-12s %10.1f %14.1f\n", "client", ct, cm);
    printf("%-12s %9.2fx %13.2fx\n", "ratio", ct / bt, cm / bm);
    if (failures) printf("%d runs did not end cleanly\n", failures);
    return failures ? 1 : 0;
}
