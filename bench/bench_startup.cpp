// Start-up of the client against a bare Qt window with one label that makes the same version check
// through the client library (bare_window --version-check): the work the start must do before its
// first window. Each is run as a whole process until its first window has painted
// (ORDAVO_QUIT_WHEN_SHOWN), in interleaved rounds; each round runs both once. The verdict is the
// median of the rounds' ratios (client over bare window) of processor time, user and system, of
// each process (from wait4): on a busy machine the wall time of a process of well under a second
// swings with the load, where the processor time it needs stays. The wall time and the peak
// resident memory are printed beside it, as medians of the same rounds' ratios, and each round's
// figures above them. The aims: the client needs at most 1.15 times the bare window's processor
// time, and at most 1.15 times its peak resident memory. Even processor time swings by a fifth from one process to the next on a machine busier
// than its processors (the kernel's share most), so the rounds are many.
// Beside the times, the instructions each start executes (user space, every thread, the loader
// included), counted under valgrind's callgrind in a few rounds of their own, again client and
// bare window alternating: a count that the machine's load does not move, where the processor
// time swings by a third either way on a busy machine. valgrind slows a start fifty-fold, so these
// rounds are few; without valgrind (and objcopy) on PATH, or with 0 of them, no count is made.
//
//   eval "$(scripts/devdb start /tmp/devdb)"; bench_startup [rounds] [counted rounds]   (31, 3)
//
// The client starts as an installed client does: on a fresh data folder seeded with the installed
// settings, so that it checks at start whether its version has been withdrawn. That check asks the
// monitoring database at the address list's entry or, without a list (a fresh data folder has
// none), at [directory] default_host, on [database] port; here both name the server of
// scripts/devdb (ORDAVO_TEST_DB_HOST and _PORT), which holds the monitoring database, so the check
// connects, signs in and reads as it does at a user's desk. Without that server the bench does not
// run: the installed default (127.0.0.1:3306) may answer or not, and either way it measures
// another start-up. The bare window reads the same settings.
// The platform is the caller's: QT_QPA_PLATFORM=offscreen, or DISPLAY=:N for an X display (offscreen
// when neither is set).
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

// The median of the per-round ratios a[i] / b[i].
double MedianOfRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    return Median(ratios);
}

// The first three figures of /proc/loadavg: on a shared machine they say how far to trust a run.
std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

constexpr double kAim = 1.15;        // client over bare window, processor time
constexpr double kMemoryAim = 1.15;  // client over bare window, peak resident memory

struct Sample {
    double ms = 0, cpuMs = 0, mib = 0;  // wall time, processor time (user + system), peak resident
    bool ok = false;
};

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// The program's path when it is found on PATH, else empty.
std::string OnPath(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return std::string();
}

// Runs the command (its output discarded) to its end; true when it exited with 0.
bool RunQuietly(const std::vector<std::string>& command) {
    std::vector<const char*> argv;
    for (const std::string& a : command) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], const_cast<char**>(argv.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The instructions one run of the program executes, as callgrind counts them (its "summary"
// line, all threads); 0 when the run failed or gave no count.
double Instructions(const std::string& valgrind, const std::filesystem::path& outFile, const std::string& program,
                    const char* argument = nullptr) {
    std::filesystem::remove(outFile);
    std::vector<std::string> command = {valgrind, "-q", "--tool=callgrind", "--callgrind-out-file=" + outFile.string(),
                                        program};
    if (argument) command.push_back(argument);
    if (!RunQuietly(command)) return 0;
    std::ifstream profile(outFile);
    for (std::string line; std::getline(profile, line);)
        if (line.rfind("summary:", 0) == 0) return atof(line.c_str() + 8);
    return 0;
}

Sample Run(const std::string& program, const char* argument = nullptr) {
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const char* argv[] = {program.c_str(), argument, nullptr};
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
    s.cpuMs = Ms(ru.ru_utime) + Ms(ru.ru_stime);
    s.mib = ru.ru_maxrss / 1024.0;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 31;
    const int countedRounds = argc > 2 ? std::max(0, atoi(argv[2])) : 3;
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string bare = (bin / "bare_window").string(), client = (bin / "ordavo").string();

    const char* host = getenv("ORDAVO_TEST_DB_HOST");
    const char* port = getenv("ORDAVO_TEST_DB_PORT");
    if (!host || !*host || !port || !*port) {
        fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
        return 1;
    }
    // A data folder of its own with the installed settings, the server's address in place of the
    // installed one.
    char dirTemplate[] = "/tmp/ordavo-startup-XXXXXX";
    const std::filesystem::path data = mkdtemp(dirTemplate);
    {
        std::ifstream in(bin / "config.ini");
        std::stringstream text;
        text << in.rdbuf();
        std::string settings = std::regex_replace(text.str(), std::regex("^default_host=.*$", std::regex::multiline),
                                                  std::string("default_host=") + host);
        settings = std::regex_replace(settings, std::regex("^port=.*$", std::regex::multiline),
                                      std::string("port=") + port);
        std::ofstream(data / "config.ini") << settings;
        printf("version check against %s:%s\n", host, port);
    }
    setenv("ORDAVO_DATA_DIR", data.c_str(), 1);
    setenv("ORDAVO_QUIT_WHEN_SHOWN", "1", 1);
    if (!getenv("QT_QPA_PLATFORM") && !getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* platform = getenv("QT_QPA_PLATFORM");
    printf("platform: %s%s%s, %d rounds\n", platform ? platform : "xcb", getenv("DISPLAY") ? " DISPLAY=" : "",
           getenv("DISPLAY") ? getenv("DISPLAY") : "", rounds);

    // One unmeasured run each fills the file cache and the client's data folder.
    const char* check = "--version-check";
    Run(bare, check);
    Run(client);
    std::vector<double> bareMs, bareCpu, bareMib, clientMs, clientCpu, clientMib;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        // Alternate which goes first, so neither always runs right after the other.
        const bool clientFirst = i % 2;
        for (int k = 0; k < 2; ++k) {
            const bool isClient = (k == 0) == clientFirst;
            const Sample s = isClient ? Run(client) : Run(bare, check);
            if (!s.ok) ++failures;
            (isClient ? clientMs : bareMs).push_back(s.ms);
            (isClient ? clientCpu : bareCpu).push_back(s.cpuMs);
            (isClient ? clientMib : bareMib).push_back(s.mib);
        }
        printf("round %2d: processor %6.1f / %6.1f ms (%.2fx), wall %6.1f / %6.1f ms\n", i + 1, clientCpu.back(),
               bareCpu.back(), clientCpu.back() / std::max(bareCpu.back(), 1e-3), clientMs.back(), bareMs.back());
    }
    // The instruction counts, in rounds of their own (valgrind's slowness would otherwise stretch
    // the timed rounds' spread over minutes of the machine's changing load).
    // valgrind cannot read the programs' split, compressed debug information: copies without it
    // (the symbol tables kept), with the installed settings beside them, run in their place.
    std::string valgrind = countedRounds > 0 ? OnPath("valgrind") : std::string();
    const std::string objcopy = OnPath("objcopy");
    std::vector<double> bareInstr, clientInstr;
    if (countedRounds > 0 && (valgrind.empty() || objcopy.empty())) {
        printf("valgrind or objcopy is not on PATH: no instruction counts\n");
        valgrind.clear();
    }
    const std::filesystem::path counted = data / "counted";
    if (!valgrind.empty()) {
        std::filesystem::create_directory(counted);
        std::filesystem::copy_file(bin / "config.ini", counted / "config.ini");
        for (const char* name : {"ordavo", "bare_window"})
            if (!RunQuietly({objcopy, "--strip-debug", (bin / name).string(), (counted / name).string()})) {
                printf("objcopy failed on %s: no instruction counts\n", name);
                valgrind.clear();
            }
    }
    for (int i = 0; i < countedRounds && !valgrind.empty(); ++i) {
        const bool clientFirst = i % 2;
        for (int k = 0; k < 2; ++k) {
            const bool isClient = (k == 0) == clientFirst;
            const std::filesystem::path out = data / "callgrind.out";
            const double n = isClient ? Instructions(valgrind, out, (counted / "ordavo").string())
                                      : Instructions(valgrind, out, (counted / "bare_window").string(), check);
            if (n <= 0) ++failures;
            (isClient ? clientInstr : bareInstr).push_back(n);
        }
        printf("counted round %d: instructions %.1f / %.1f M (%.3fx)\n", i + 1, clientInstr.back() / 1e6,
               bareInstr.back() / 1e6, clientInstr.back() / std::max(bareInstr.back(), 1.0));
    }

    // The check leaves its bookkeeping in the user's settings (the last version checked): a run
    // without it (a development build, which skips the check) measured another start-up.
    std::stringstream settings;
    settings << std::ifstream(data / "settings.ini").rdbuf();
    const bool checked = settings.str().find("%UCD5C%UC885%UBC84%UADF8%UD655%UC778%UBC84%UC804=") != std::string::npos;
    if (!checked) printf("the client did not check its version: its start-up is not an installed client's\n");
    std::filesystem::remove_all(data);

    const double cpuRatio = MedianOfRatios(clientCpu, bareCpu);
    printf("%-12s %16s %16s %14s\n", "medians", "processor (ms)", "wall time (ms)", "peak RSS (MiB)");
    printf("%-12s %16.1f %16.1f %14.1f\n", "bare window", Median(bareCpu), Median(bareMs), Median(bareMib));
    printf("%-12s %16.1f %16.1f %14.1f\n", "client", Median(clientCpu), Median(clientMs), Median(clientMib));
    printf("%-12s %15.2fx %15.2fx %13.2fx   (median of the %d rounds' ratios; load %s)\n", "ratio", cpuRatio,
           MedianOfRatios(clientMs, bareMs), MedianOfRatios(clientMib, bareMib), rounds, LoadAverage().c_str());
    const bool judged = !failures && checked;
    printf("processor time, client over bare window: %.3fx (aim: at most %.2fx): %s\n", cpuRatio, kAim,
           !judged ? "no verdict" : cpuRatio <= kAim ? "met" : "not met");
    if (!clientInstr.empty()) {
        const double instrRatio = MedianOfRatios(clientInstr, bareInstr);
        printf("instructions, client over bare window: %.1f / %.1f M, %.3fx (median of %d counted rounds' ratios; aim: "
               "at most %.2fx): %s\n",
               Median(clientInstr) / 1e6, Median(bareInstr) / 1e6, instrRatio, int(clientInstr.size()), kAim,
               !judged ? "no verdict" : instrRatio <= kAim ? "met" : "not met");
    }
    const double memoryRatio = MedianOfRatios(clientMib, bareMib);
    printf("peak resident memory, client over bare window: %.3fx (aim: at most %.2fx): %s\n", memoryRatio,
           kMemoryAim, !judged ? "no verdict" : memoryRatio <= kMemoryAim ? "met" : "not met");
    if (failures) printf("%d runs did not end cleanly\n", failures);
    return failures || !checked ? 1 : 0;
}
