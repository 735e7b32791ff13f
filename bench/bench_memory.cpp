// The client's memory after every window has been opened once, against the bare window of
// bench_startup (a Qt window with one label). The client side runs in a process of its own (this
// program, started again with --windows): it signs in as the demo's customer through the sign-in
// window, opens the order window and then every other window once (shown, painted, closed
// again), and reports its resident and peak resident memory. The bare window runs until it has
// painted. The two take turns for the rounds, and the closing lines give the medians.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*); the platform is offscreen unless the
// caller sets one. Run (a Release build):
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_memory [rounds]    (default 5)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "order/OrderRunKit.h"
#include "shell/EveryWindow.h"

namespace {

// VmRSS and VmHWM of this process, in MiB.
std::pair<double, double> Resident() {
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2) continue;
            if (parts[0] == "VmRSS:") rss = parts[1].toDouble() / 1024;
            if (parts[0] == "VmHWM:") hwm = parts[1].toDouble() / 1024;
        }
    return {rss, hwm};
}

void Settle(QWidget* w) {
    w->show();
    (void)QTest::qWaitForWindowExposed(w);
    QTest::qWait(20);
}

// The client side: prints "signed-in RSS, after every window RSS, peak" on one line.
int RunWindows(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    testing::RegisterWindows();
    testing::PrepareOrderWindowRun();
    if (!testing::LoadDemoData()) return 1;
    order::FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
    if (!m) return 1;
    Settle(m);
    const double signedIn = Resident().first;
    // The sign-in window last: closing it ends the session the other windows read through.
    QStringList names = testing::WindowNames();
    names.move(names.indexOf(QStringLiteral("sign-in")), names.size() - 1);
    for (const QString& name : names) {
        QPointer<QWidget> w;
        try {
            w = testing::OpenWindow(m, name);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
            for (const auto& b : testing::Env().messages->boxes) std::fprintf(stderr, "  box: %s\n", qPrintable(b.text));
        }
        if (!w) {
            std::fprintf(stderr, "%s did not open\n", qPrintable(name));
            return 1;
        }
        Settle(w);
        if (w != m) {
            w->close();
            if (w) w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto [rss, hwm] = Resident();
    std::printf("%.1f %.1f %.1f\n", signedIn, rss, hwm);
    std::fflush(stdout);
    testing::CloseAllWindows();
    return 0;
}

// Runs program with args; its standard output, and its peak resident memory in MiB.
std::string Run(const std::string& program, std::vector<std::string> args, double* peakMib) {
    int out[2];
    if (pipe(out) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    *peakMib = ru.ru_maxrss / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string(argv[1]) == "--windows") return RunWindows(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string self = (bin / "bench_memory").string(), bare = (bin / "bare_window").string();
    setenv("ORDAVO_QUIT_WHEN_SHOWN", "1", 1);
    std::vector<double> bareMib, signedIn, after, peak;
    for (int r = 0; r < rounds; ++r) {
        double mib = 0;
        Run(bare, {}, &mib);
        bareMib.push_back(mib);
        unsetenv("ORDAVO_QUIT_WHEN_SHOWN");
        const std::string line = Run(self, {"--windows"}, &mib);
        setenv("ORDAVO_QUIT_WHEN_SHOWN", "1", 1);
        double s = 0, a = 0, h = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &s, &a, &h) != 3) {
            std::fprintf(stderr, "the client run failed\n");
            return 1;
        }
        signedIn.push_back(s);
        after.push_back(a);
        peak.push_back(h);
        std::printf("round %d: bare window %.1f MiB peak; client signed in %.1f, after every window %.1f, peak %.1f MiB\n",
                    r + 1, bareMib.back(), s, a, h);
    }
    const double b = bench::Median(bareMib);
    std::printf("\nMedians over %d rounds (MiB):\n", rounds);
    std::printf("  bare window, peak resident:                  %7.1f\n", b);
    std::printf("  client signed in, order window shown:        %7.1f  (%.2fx)\n", bench::Median(signedIn),
                bench::Median(signedIn) / b);
    std::printf("  client after every window opened once:       %7.1f  (%.2fx)\n", bench::Median(after),
                bench::Median(after) / b);
    std::printf("  client peak resident:                        %7.1f  (%.2fx)\n", bench::Median(peak),
                bench::Median(peak) / b);
    return 0;
}
